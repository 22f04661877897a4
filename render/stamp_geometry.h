// The numbers of one stamp: the scaled image size, the work square, where the image corners land
// in the square, where square and image lie on the canvas, and the outline boxes. A pure function
// of the image size and the stamp parameters; the pixel work consumes its result.
#pragma once

#include <cstdint>

#include "render/stamp_types.h"

// Keeps the low 32 bits, two's complement (defined for every value since C++20): coordinates are
// 32-bit and wrap around.
constexpr std::int32_t Wrap32(std::int64_t value) { return static_cast<std::int32_t>(value); }

struct StampGeometry {
  std::int64_t W;           // scaled image width (zero or negative for such zooms)
  std::int64_t H;           // scaled image height
  std::int64_t S;           // side of the work square, the image diagonal plus about 6
  std::int64_t C;           // centre of the work square: S div 2
  std::int64_t hw;          // centre of the scaled image: W div 2
  std::int64_t hh;          // H div 2
  int ox;                   // 1 when the outlines of an uncentred odd-width image shift right
  int oy;                   // 1 when the outlines of an uncentred odd-height image shift down
  StampPoint P0;            // where the image's upper-left corner lands in the work square
  StampPoint P1;            // upper-right corner
  StampPoint P2;            // lower-left corner
  StampRect stampRect;      // the work square on the canvas
  StampRect imageRect;      // the unturned scaled image on the canvas
  StampRect squareOutline;  // red box around the square
  StampRect imageOutline;   // red box around the unturned image
  StampRect centreMark;     // blue 7 x 7 box at the image centre
};

// `centered` non-zero places the image centre at `target`, zero its top-left corner. Real
// arithmetic is extended precision, conversions round half to even, divisions truncate toward
// zero, and values stored as 32 bits wrap around rather than overflow.
StampGeometry ComputeStampGeometry(std::int32_t imageWidth, std::int32_t imageHeight, float angle, StampPoint target,
                                   std::int32_t centered, std::int32_t zoomPercent);
