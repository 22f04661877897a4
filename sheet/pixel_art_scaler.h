// A 2x enlargement for pixel art that never mixes colours. Each pixel becomes four; each of them
// keeps the pixel's colour, or takes a neighbour's where the two neighbours beside its corner are
// alike and the edge they form runs across the corner, so that diagonal edges grow as smooth steps
// instead of doubled stairs. Alike means close in colour, so shades of one area count as one.
#pragma once

#include <QImage>

// Whether two colours (compared without their alpha bytes) count as one: both `key`, or both
// unlike `key` and close in red, green and blue.
bool ColoursAlike(QRgb a, QRgb b, QRgb key);

// `image` (Format_RGB32; pixels of colour `key` are transparent) at twice its width and height,
// every pixel one of its own colours. Outside the image counts as transparent.
QImage EnlargePixelArt2x(const QImage& image, QRgb key);
