// The turn and the colour-keyed copy of a stamp, done in one pass straight onto the canvas picture.
//
// The visible result is that of two steps: the scaled image copied without smoothing onto the
// parallelogram P0, P1, P2 of an S x S work square that starts filled with `squareFill` (every
// square pixel whose centre maps inside the image takes the image pixel it falls on), then the
// square copied 1:1 onto the canvas at the stamp rectangle's corner, skipping every pixel whose
// colour equals `key`, clipped to the canvas. Only the canvas pixels the square covers are
// visited, and no work square is made.
#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>

#include "platform/messages.h"
#include "render/sprite_scale.h"
#include "render/stamp_geometry.h"

// The largest work square side the turn takes: up to it the exact integer arithmetic of the turn
// stays within 64 bits. The square is never made, so no bitmap limit bounds it; a larger square
// draws nothing.
constexpr std::int64_t kLargestTurnedSide = std::int64_t{1} << 19;

// The part of the g.W x g.H scaled image that a stamp on a canvas of that size reads: the image
// pixels under the centres of the square's pixels that lie on the canvas. Empty when none do, or
// when the square is larger than kLargestTurnedSide.
QRect SampledImagePart(const StampGeometry& g, QSize canvasSize);

// How the turn walks a row of the square: four pixels at a time in vector lanes where the
// processor has AVX2, else one at a time. Both give the same pixels.
enum class TurnWalk { kOneAtATime, kFourAtATime };
TurnWalk BestTurnWalk();

// Stamps the scaled image onto `canvas` (Format_RGB32). An image that is null or lacks part of
// SampledImagePart leaves the square holding only its fill; a square larger than
// kLargestTurnedSide changes nothing. Returns the canvas area it changed.
QRect StampTurned(QImage& canvas, const ScaledSprite& image, const StampGeometry& g, QRgb key, QRgb squareFill,
                  TurnWalk walk = BestTurnWalk());

// The colour a work square starts with for a transparent colour: the background that
// SetTargetColors(transparentColor, transparentColor) leaves on a new bitmap, for which the
// special values -1, -2 and -3 all mean the system button-face colour.
QRgb WorkSquareFill(COLORREF transparentColor);
