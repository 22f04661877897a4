// The decoded sprite scaled to its stamp size and laid over black.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

// Pixels of the width x height scaled image, from `origin` on. Their red, green and blue bytes are
// the picture; the alpha byte means nothing (premultiplied colour is colour over black).
struct ScaledSprite {
  QImage pixels;  // null when there is nothing to draw
  QPoint origin;
};

// `image` in the format scaling reads: Format_ARGB32_Premultiplied when it has an alpha channel,
// else Format_RGB32. A null image stays null.
QImage ConvertedForScaling(const QImage& image);

// The size of the image ScaleOverBlack makes for these arguments: the needed part of an
// enlargement, else the whole width x height.
QSize ScaledImageSize(QSize decoded, int width, int height, const QRect& needed);

// `decoded` scaled to exactly width x height with smooth filtering, its transparent and
// half-transparent pixels blended over black. Only the `needed` part of the scaled image is sure
// to be present: enlargements (bilinear) are computed for that part alone, with the same pixels
// a whole enlargement would have there; other sizes come whole (reductions average areas).
ScaledSprite ScaleOverBlack(const QImage& decoded, int width, int height, const QRect& needed);

// The pixels of a decoded image of that size that ScaleOverBlack reads for the `needed` part:
// that part itself for an image of the scaled size, the source rows and columns the enlargement
// of that part mixes, and the whole image for a reduction.
QRect SourcePartRead(QSize decoded, int width, int height, const QRect& needed);

// The same from only part of the decoded image: `source` holds the pixels of a decoded image of
// size `decoded` from `origin` on, at least those of SourcePartRead. The needed part comes out
// as from the whole image.
ScaledSprite ScaleOverBlack(const QImage& source, QPoint origin, QSize decoded, int width, int height,
                            const QRect& needed);
