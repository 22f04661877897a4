// The decoded sprite scaled to its stamp size and laid over black.
#pragma once

#include <QImage>

// `decoded` scaled to exactly width x height with smooth filtering, its transparent and
// half-transparent pixels blended over black. The result's red, green and blue bytes are the
// picture; its alpha byte means nothing (premultiplied colour is colour over black). Null when
// the image is null or the scaled copy cannot be allocated.
QImage ScaleOverBlack(const QImage& decoded, int width, int height);
