// The turn and the keyed copy done the plain way, in two steps through a real work bitmap, as the
// yardstick for the one-pass StampTurned.
#pragma once

#include <QImage>

#include "platform/messages.h"
#include "render/stamp_geometry.h"

// Makes an S x S bitmap, gives it `transparentColor` as both colours and clears it, copies `image`
// onto the parallelogram P0, P1, P2 pixel by pixel (each pixel whose centre maps inside the image
// takes the pixel it falls on, found by exact division), then copies the square onto `canvas` at
// the stamp rectangle's corner, pixel by pixel, leaving out the key colour. A null image copies
// nothing onto the square. Leaves no current drawing target.
void ReferenceStamp(QImage& canvas, const QImage& image, const StampGeometry& g, COLORREF transparentColor);
