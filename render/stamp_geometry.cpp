/*
 * Works out, from image size, zoom, angle and target, the scaled image's size, the square it turns
 * in, and the rectangles and marks around both. The scaled size comes first, since the square's
 * side, the half sizes and the turned corners build on it. Corners are relative to the square,
 * rectangles are relative to the target's origin. Nothing is kept between calls.
 */
#include "render/stamp_geometry.h"

#include <cmath>

namespace {

// Follows the current rounding mode, by default ties to even: 5 pixels at 50% give 2, 7 give 4.
std::int64_t Round(long double value) { return llrintl(value); }

// Where the image point (x, y) lands in the work square when the image turns about its centre.
StampPoint TurnedCorner(const StampGeometry& g, long double c, long double s, std::int64_t x, std::int64_t y) {
  const long double dx = static_cast<long double>(x - g.hw);
  const long double dy = static_cast<long double>(y - g.hh);
  const long double centre = static_cast<long double>(g.C);
  return {Wrap32(Round(centre + c * dx - s * dy)), Wrap32(Round(centre + s * dx + c * dy))};
}

// The rectangle of `width` x `height` pixels at (left, top), right and bottom inclusive.
StampRect RectFrom(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height) {
  const std::int32_t l = Wrap32(left);
  const std::int32_t t = Wrap32(top);
  // Right and bottom count from the wrapped left and top; a width of 0 gives right = left - 1.
  return {l, t, Wrap32(std::int64_t{l} + width - 1), Wrap32(std::int64_t{t} + height - 1)};
}

// A box one pixel outside `rect` on every side, shifted by (ox, oy).
StampRect OutlineAround(const StampRect& rect, int ox, int oy) {
  return {Wrap32(std::int64_t{rect.left} - 1 + ox), Wrap32(std::int64_t{rect.top} - 1 + oy),
          Wrap32(std::int64_t{rect.right} + 1 + ox), Wrap32(std::int64_t{rect.bottom} + 1 + oy)};
}

StampRect CentreMarkOf(const StampRect& image, int ox, int oy) {
  const std::int64_t cx = (std::int64_t{image.right} - image.left) / 2 + image.left + ox;
  const std::int64_t cy = (std::int64_t{image.bottom} - image.top) / 2 + image.top + oy;
  return {Wrap32(cx - 3), Wrap32(cy - 3), Wrap32(cx + 3), Wrap32(cy + 3)};
}

}  // namespace

StampGeometry ComputeStampGeometry(std::int32_t imageWidth, std::int32_t imageHeight, float angle, StampPoint target,
                                   std::int32_t centered, std::int32_t zoomPercent) {
  StampGeometry g{};
  const long double scale = static_cast<long double>(zoomPercent) / 100.0L;
  g.W = Round(static_cast<long double>(imageWidth) * scale);
  g.H = Round(static_cast<long double>(imageHeight) * scale);
  g.ox = centered == 0 && g.W % 2 != 0 ? 1 : 0;
  g.oy = centered == 0 && g.H % 2 != 0 ? 1 : 0;
  const long double w = static_cast<long double>(g.W);
  const long double h = static_cast<long double>(g.H);
  // The diagonal makes the square hold the image at any angle, so the side doesn't depend on
  // `angle`: 30 x 40 gives 50 + 6 = 56.
  g.S = Round(6.0L + sqrtl(w * w + h * h));
  g.hw = g.W / 2;
  g.hh = g.H / 2;
  g.C = g.S / 2;

  const long double c = cosl(static_cast<long double>(angle));
  const long double s = sinl(static_cast<long double>(angle));
  // Three corners fix the turned parallelogram; W and H, not W - 1 and H - 1, put them on the
  // outer edges.
  g.P0 = TurnedCorner(g, c, s, 0, 0);
  g.P1 = TurnedCorner(g, c, s, g.W, 0);
  g.P2 = TurnedCorner(g, c, s, 0, g.H);

  const std::int64_t tx = target.x;
  const std::int64_t ty = target.y;
  if (centered != 0) {
    g.stampRect = RectFrom(tx - g.S / 2, ty - g.S / 2, g.S, g.S);
    g.imageRect = RectFrom(tx - g.W / 2, ty - g.H / 2, g.W, g.H);
  } else {
    // The target is the image's top left here, so the square starts half the spare width and
    // height before it: for 30 x 40, 13 left and 8 up.
    g.stampRect = RectFrom(tx - (g.S - g.W) / 2, ty - (g.S - g.H) / 2, g.S, g.S);
    g.imageRect = RectFrom(tx, ty, g.W, g.H);
  }
  g.squareOutline = OutlineAround(g.stampRect, g.ox, g.oy);
  g.imageOutline = OutlineAround(g.imageRect, g.ox, g.oy);
  g.centreMark = CentreMarkOf(g.imageRect, g.ox, g.oy);
  return g;
}
