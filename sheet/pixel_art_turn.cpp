#include "sheet/pixel_art_turn.h"

#include <algorithm>

#include "canvas/pixel_bits.h"
#include "sheet/pixel_art_scaler.h"
#include "sheet/pixel_art_zoom.h"

namespace {

using i64 = std::int64_t;

constexpr int kEnlargement = 8;
constexpr int kCentre = kEnlargement / 2;  // where a pixel's centre falls in its enlarged block
// The sample shifts tried reach this far, in eighths of a pixel.
constexpr int kShiftReach = 2;

i64 FloorDiv(i64 value, i64 divisor) {
  const i64 quotient = value / divisor;
  return value % divisor < 0 ? quotient - 1 : quotient;
}

QRgb PixelOf(const QImage& image, int x, int y) { return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]; }

QRgb PixelOr(const QImage& image, int x, int y, QRgb outside) {
  const bool inside = x >= 0 && y >= 0 && x < image.width() && y < image.height();
  return inside ? PixelOf(image, x, y) : outside;
}

// The sample shifts, nearest first: of those with the fewest samples on edges the first wins.
std::vector<QPoint> ShiftsNearestFirst() {
  std::vector<QPoint> shifts;
  for (int dy = -kShiftReach; dy <= kShiftReach; ++dy) {
    for (int dx = -kShiftReach; dx <= kShiftReach; ++dx) shifts.emplace_back(dx, dy);
  }
  std::stable_sort(shifts.begin(), shifts.end(),
                   [](QPoint a, QPoint b) { return a.manhattanLength() < b.manhattanLength(); });
  return shifts;
}

// 1 for each pixel of `image` unlike one of its four neighbours, the key beyond its edges.
std::vector<std::uint8_t> EdgesOf(const QImage& image, QRgb key) {
  std::vector<std::uint8_t> edges;
  edges.reserve(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()));
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb colour = PixelOf(image, x, y);
      edges.push_back(!ColoursAlike(colour, PixelOr(image, x - 1, y, key), key) ||
                      !ColoursAlike(colour, PixelOr(image, x + 1, y, key), key) ||
                      !ColoursAlike(colour, PixelOr(image, x, y - 1, key), key) ||
                      !ColoursAlike(colour, PixelOr(image, x, y + 1, key), key));
    }
  }
  return edges;
}

// The pixels of `image` other than the key that are unlike all eight neighbours.
std::vector<QPoint> LoneDetails(const QImage& image, QRgb key) {
  std::vector<QPoint> details;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb colour = PixelOf(image, x, y);
      bool alone = colour != key;
      for (int dy = -1; dy <= 1 && alone; ++dy) {
        for (int dx = -1; dx <= 1 && alone; ++dx) {
          alone = (dx == 0 && dy == 0) || !ColoursAlike(colour, PixelOr(image, x + dx, y + dy, key), key);
        }
      }
      if (alone) details.emplace_back(x, y);
    }
  }
  return details;
}

}  // namespace

// One square pixel whose centre lies inside the parallelogram: the pixel of the enlargement its
// block's centre falls on, and the zoomed pixel under its own centre in eighths.
struct PixelArtTurn::Sample {
  int u, v;
  int x, y;
  int zoomedX, zoomedY;
};

// The parallelogram's map, exact in integers. A point (X / 2, Y / 2) of the square lies at fu / den
// across the sprite's width and fv / den down its height, inside when both are in [0, 1); with
// a = P1 - P0, b = P2 - P0 and r = (X, Y) - 2 P0, r / 2 = (fu / den) a + (fv / den) b by Cramer's
// rule.
struct PixelArtTurn::Mapping {
  i64 p0x, p0y, ax, ay, bx, by;
  i64 sign, den;

  Mapping(StampPoint p0, StampPoint p1, StampPoint p2)
      : p0x(p0.x), p0y(p0.y), ax(i64{p1.x} - p0.x), ay(i64{p1.y} - p0.y), bx(i64{p2.x} - p0.x), by(i64{p2.y} - p0.y) {
    const i64 cross = ax * by - ay * bx;
    sign = cross < 0 ? -1 : 1;
    den = 2 * sign * cross;
  }

  void Across(i64 doubledX, i64 doubledY, i64& fu, i64& fv) const {
    const i64 rx = doubledX - 2 * p0x, ry = doubledY - 2 * p0y;
    fu = sign * (rx * by - ry * bx);
    fv = sign * (ax * ry - ay * rx);
  }
  bool Inside(i64 fu, i64 fv) const { return fu >= 0 && fu < den && fv >= 0 && fv < den; }
  bool PixelInside(i64 u, i64 v) const {
    i64 fu = 0, fv = 0;
    Across(2 * u + 1, 2 * v + 1, fu, fv);
    return Inside(fu, fv);
  }

  // The square pixel that the centre of pixel (x, y) of a width x height picture of the sprite
  // lands in.
  QPoint Forward(int x, int y, i64 width, i64 height) const {
    const i64 scale = 2 * width * height;
    const auto along = [&](i64 start, i64 acrossWidth, i64 acrossHeight) {
      return static_cast<int>(
          FloorDiv(scale * start + (2 * x + 1) * height * acrossWidth + (2 * y + 1) * width * acrossHeight, scale));
    };
    return QPoint(along(p0x, ax, bx), along(p0y, ay, by));
  }
};

PixelArtTurn::PixelArtTurn(const QImage& decoded, QSize zoomed, QRgb key)
    : zoomed_(ZoomByWholePixels(decoded, zoomed.width(), zoomed.height())), key_(key | kOpaque) {
  const bool enlarging = zoomed.width() >= decoded.width() && zoomed.height() >= decoded.height();
  pixels_ = enlarging ? ZoomByWholePixels(decoded, decoded.width(), decoded.height()) : zoomed_;
  block_ = enlarging ? std::max(1, std::min(zoomed.width() / decoded.width(), zoomed.height() / decoded.height())) : 1;
  large_ = pixels_;
  for (int step = 1; step < kEnlargement; step *= 2) large_ = EnlargePixelArt2x(large_, key_);
  edge_ = EdgesOf(large_, key_);
  details_ = LoneDetails(pixels_, key_);
}

// Blocks are counted from the square's centre, about which the sprite turns, so that they stay
// put from frame to frame.
std::vector<PixelArtTurn::Sample> PixelArtTurn::SamplesOf(const Mapping& map, int side, bool& wholePixels) const {
  std::vector<Sample> samples;
  wholePixels = true;
  const i64 largeWidth = large_.width(), largeHeight = large_.height();
  const i64 zoomedWidth = kEnlargement * i64{zoomed_.width()}, zoomedHeight = kEnlargement * i64{zoomed_.height()};
  const i64 centre = side / 2;
  const auto blockCentre = [&](i64 at) { return 2 * (centre + block_ * FloorDiv(at - centre, block_)) + block_; };
  for (int v = 0; v < side; ++v) {
    for (int u = 0; u < side; ++u) {
      i64 fu = 0, fv = 0;
      map.Across(2 * i64{u} + 1, 2 * i64{v} + 1, fu, fv);
      if (!map.Inside(fu, fv)) continue;
      const auto zoomedX = static_cast<int>(zoomedWidth * fu / map.den);
      const auto zoomedY = static_cast<int>(zoomedHeight * fv / map.den);
      wholePixels = wholePixels && zoomedX % kEnlargement == kCentre && zoomedY % kEnlargement == kCentre;
      map.Across(blockCentre(u), blockCentre(v), fu, fv);
      samples.push_back({u, v, static_cast<int>(FloorDiv(largeWidth * fu, map.den)),
                         static_cast<int>(FloorDiv(largeHeight * fv, map.den)), zoomedX / kEnlargement,
                         zoomedY / kEnlargement});
    }
  }
  return samples;
}

QRgb PixelArtTurn::LargeAt(int x, int y) const { return PixelOr(large_, x, y, key_); }

QPoint PixelArtTurn::LeastOnEdges(const std::vector<Sample>& samples) const {
  static const std::vector<QPoint> shifts = ShiftsNearestFirst();
  const int width = large_.width(), height = large_.height();
  QPoint best;
  std::size_t fewest = samples.size() + 1;
  for (const QPoint shift : shifts) {
    std::size_t onEdges = 0;
    for (const Sample& s : samples) {
      const int x = s.x + shift.x(), y = s.y + shift.y();
      const bool inside = x >= 0 && y >= 0 && x < width && y < height;
      onEdges += !inside || edge_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                  static_cast<std::size_t>(x)];
    }
    if (onEdges < fewest) {
      fewest = onEdges;
      best = shift;
    }
  }
  return best;
}

// A detail missing from the block it lands in and the blocks around is drawn over that block.
void PixelArtTurn::RestoreDetails(const Mapping& map, QImage& square) const {
  const QRect bounds = square.rect();
  const int centre = square.width() / 2;
  const auto blockStart = [&](int at) { return centre + block_ * static_cast<int>(FloorDiv(at - centre, block_)); };
  for (const QPoint detail : details_) {
    const QRgb colour = PixelOf(pixels_, detail.x(), detail.y());
    const QPoint at = map.Forward(detail.x(), detail.y(), pixels_.width(), pixels_.height());
    const QRect block(blockStart(at.x()), blockStart(at.y()), block_, block_);
    const QRect around = block.adjusted(-block_, -block_, block_, block_) & bounds;
    bool shown = false;
    for (int y = around.top(); y <= around.bottom() && !shown; ++y) {
      for (int x = around.left(); x <= around.right() && !shown; ++x) shown = PixelOf(square, x, y) == colour;
    }
    if (shown) continue;
    const QRect drawn = block & bounds;
    for (int y = drawn.top(); y <= drawn.bottom(); ++y) {
      for (int x = drawn.left(); x <= drawn.right(); ++x) {
        if (map.PixelInside(x, y)) reinterpret_cast<QRgb*>(square.scanLine(y))[x] = colour;
      }
    }
  }
}

void PixelArtTurn::Draw(StampPoint p0, StampPoint p1, StampPoint p2, QImage& square) const {
  const Mapping map(p0, p1, p2);
  if (map.den == 0) return;
  bool wholePixels = true;
  const std::vector<Sample> samples = SamplesOf(map, square.width(), wholePixels);
  // A quarter turn puts every sample on a zoomed pixel's centre: it moves whole pixels, and the
  // zoomed sprite's own pixels are the exact turn.
  if (wholePixels) {
    for (const Sample& s : samples) {
      const QRgb colour = PixelOf(zoomed_, s.zoomedX, s.zoomedY);
      if (colour != key_) reinterpret_cast<QRgb*>(square.scanLine(s.v))[s.u] = colour;
    }
    return;
  }
  const QPoint shift = LeastOnEdges(samples);
  for (const Sample& s : samples) {
    const QRgb colour = LargeAt(s.x + shift.x(), s.y + shift.y());
    if (colour != key_) reinterpret_cast<QRgb*>(square.scanLine(s.v))[s.u] = colour;
  }
  RestoreDetails(map, square);
}
