// The nearest-neighbour stretched copy of a picture onto another, clipped to the destination.
#pragma once

#include <QImage>
#include <QRect>

// Where a stretched copy lands: its top-left corner and its size in destination pixels. The size
// may reach far beyond any picture, so it is kept in 64 bits.
struct StretchArea {
  long long left;
  long long top;
  long long width;
  long long height;
};

// Copies `source` (Format_RGB32) stretched to `area` onto `destination` (Format_RGB32). Each
// destination pixel takes the source pixel under its centre. Returns the destination pixels
// written, empty when the area misses the destination or is empty.
QRect StretchNearest(const QImage& source, QImage& destination, const StretchArea& area);
