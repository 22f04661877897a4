// The plain records a stamp is described by: canvas rectangles and points.
#pragma once

#include <cstdint>

// A rectangle in canvas pixels; right and bottom are inclusive (10 pixels wide at x = 0 has
// right = 9). May extend past the canvas and may be negative.
struct StampRect {
  std::int32_t left;
  std::int32_t top;
  std::int32_t right;
  std::int32_t bottom;
};

struct StampPoint {
  std::int32_t x;
  std::int32_t y;
};

constexpr bool operator==(const StampRect& a, const StampRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
constexpr bool operator==(const StampPoint& a, const StampPoint& b) { return a.x == b.x && a.y == b.y; }
