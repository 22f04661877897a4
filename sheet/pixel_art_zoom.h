// Zoom by whole pixels: every pixel of the zoomed sprite is a pixel of the decoded one.
#pragma once

#include <QImage>

// `decoded` scaled to width x height (both positive) without mixing colours: each new pixel takes
// the decoded pixel under its centre, its transparent and half-transparent colours laid over black.
// Format_RGB32. At a zoom of a whole number each pixel becomes an equal square; at any other zoom
// the squares differ by at most one pixel in width and height.
QImage ZoomByWholePixels(const QImage& decoded, int width, int height);
