#include "render/turned_stamp.h"

#include <algorithm>
#include <cstdint>

#include "canvas/canvas_engine.h"

namespace {

using i64 = std::int64_t;

constexpr QRgb kColourBits = 0x00FFFFFF;
constexpr QRgb kOpaque = 0xFF000000;

bool SameColour(QRgb a, QRgb b) { return ((a ^ b) & kColourBits) == 0; }

// Rounding divisions for a positive divisor.
i64 FloorDiv(i64 value, i64 divisor) {
  const i64 quotient = value / divisor;
  return value % divisor < 0 ? quotient - 1 : quotient;
}
i64 CeilDiv(i64 value, i64 divisor) { return -FloorDiv(-value, divisor); }

// A linear function f(u) = start + step * u whose values 0 <= f < den lie inside the image.
struct Across {
  i64 start;
  i64 step;
};

// The inverse of the map that takes the image rectangle onto the parallelogram P0, P1, P2, exact
// in integers. For the centre (u + 1/2, v + 1/2) of a work-square pixel, fu/den and fv/den are
// its position across the image's width and height, each in [0, 1) when it lies inside.
struct InverseMap {
  i64 den = 0;  // 0 when the parallelogram is flat and covers nothing
  i64 fu0 = 0, fuPerU = 0, fuPerV = 0;
  i64 fv0 = 0, fvPerU = 0, fvPerV = 0;

  Across RowU(i64 v) const { return {fu0 + fuPerV * v, fuPerU}; }
  Across RowV(i64 v) const { return {fv0 + fvPerV * v, fvPerU}; }
};

// With a = P1 - P0, b = P2 - P0 and the doubled centre offset r = (2u + 1 - 2 P0.x, 2v + 1 - 2 P0.y),
// r / 2 = (fu / den) a + (fv / den) b, solved by Cramer's rule with den = 2 |a x b|.
InverseMap InvertParallelogram(const StampPoint& p0, const StampPoint& p1, const StampPoint& p2) {
  const i64 ax = i64{p1.x} - p0.x, ay = i64{p1.y} - p0.y;
  const i64 bx = i64{p2.x} - p0.x, by = i64{p2.y} - p0.y;
  const i64 cross = ax * by - ay * bx;
  InverseMap map;
  if (cross == 0) return map;
  const i64 sign = cross < 0 ? -1 : 1;
  const i64 rx = 1 - 2 * i64{p0.x}, ry = 1 - 2 * i64{p0.y};
  map.den = 2 * sign * cross;
  map.fu0 = sign * (rx * by - ry * bx);
  map.fuPerU = sign * 2 * by;
  map.fuPerV = -sign * 2 * bx;
  map.fv0 = sign * (ax * ry - ay * rx);
  map.fvPerU = -sign * 2 * ay;
  map.fvPerV = sign * 2 * ax;
  return map;
}

// Narrows [lo, hi) to the u for which 0 <= f(u) < den.
void KeepInside(const Across& f, i64 den, i64& lo, i64& hi) {
  if (f.step > 0) {
    lo = std::max(lo, CeilDiv(-f.start, f.step));
    hi = std::min(hi, CeilDiv(den - f.start, f.step));
  } else if (f.step < 0) {
    lo = std::max(lo, FloorDiv(f.start - den, -f.step) + 1);
    hi = std::min(hi, FloorDiv(f.start, -f.step) + 1);
  } else if (f.start < 0 || f.start >= den) {
    hi = lo;
  }
}

// floor((start + step * n) / den) for n = 0, 1, 2, ..., one n at a time without dividing.
class FloorStepper {
 public:
  FloorStepper(i64 start, i64 step, i64 den)
      : quotient_(FloorDiv(start, den)), remainder_(start - quotient_ * den), quotientStep_(FloorDiv(step, den)),
        remainderStep_(step - quotientStep_ * den), den_(den) {}

  i64 value() const { return quotient_; }
  void Advance() {
    quotient_ += quotientStep_;
    remainder_ += remainderStep_;
    if (remainder_ >= den_) {
      remainder_ -= den_;
      ++quotient_;
    }
  }

 private:
  i64 quotient_;
  i64 remainder_;  // 0 <= remainder_ < den_
  i64 quotientStep_;
  i64 remainderStep_;  // 0 <= remainderStep_ < den_
  i64 den_;
};

// The image pixels for work-square row v, columns [lo, hi), all inside the image, onto `out`.
void CopyTurnedSpan(const QImage& image, const InverseMap& map, i64 v, i64 lo, i64 hi, QRgb key, QRgb* out) {
  const Across u = map.RowU(v);
  const Across w = map.RowV(v);
  FloorStepper column(image.width() * (u.start + u.step * lo), image.width() * u.step, map.den);
  FloorStepper row(image.height() * (w.start + w.step * lo), image.height() * w.step, map.den);
  const uchar* bits = image.constBits();
  const qsizetype pitch = image.bytesPerLine();
  for (i64 n = hi - lo; n > 0; --n, ++out) {
    const QRgb pixel = reinterpret_cast<const QRgb*>(bits + row.value() * pitch)[column.value()];
    if (!SameColour(pixel, key)) *out = pixel | kOpaque;
    column.Advance();
    row.Advance();
  }
}

}  // namespace

QRect StampTurned(QImage& canvas, const QImage& image, const StampGeometry& g, QRgb key, QRgb squareFill) {
  const i64 left = g.stampRect.left;
  const i64 top = g.stampRect.top;
  // The square's columns and rows that lie on the canvas, in square coordinates.
  const i64 uFirst = std::max<i64>(0, -left), uEnd = std::min<i64>(g.S, canvas.width() - left);
  const i64 vFirst = std::max<i64>(0, -top), vEnd = std::min<i64>(g.S, canvas.height() - top);
  if (uFirst >= uEnd || vFirst >= vEnd) return {};

  const bool hasImage = !image.isNull() && image.width() == g.W && image.height() == g.H;
  const InverseMap map = hasImage ? InvertParallelogram(g.P0, g.P1, g.P2) : InverseMap{};
  const bool fillShows = !SameColour(squareFill, key);
  const QRgb fill = squareFill | kOpaque;
  uchar* const bits = canvas.bits();
  const qsizetype pitch = canvas.bytesPerLine();
  QRect changed;
  for (i64 v = vFirst; v < vEnd; ++v) {
    QRgb* const canvasRow = reinterpret_cast<QRgb*>(bits + (top + v) * pitch);
    // The row's pixels inside the parallelogram, [lo, hi) in square coordinates.
    i64 lo = uFirst, hi = map.den != 0 ? uEnd : uFirst;
    if (map.den != 0) {
      KeepInside(map.RowU(v), map.den, lo, hi);
      KeepInside(map.RowV(v), map.den, lo, hi);
    }
    if (lo >= hi) lo = hi = uEnd;
    if (fillShows) {
      std::fill(canvasRow + (left + uFirst), canvasRow + (left + lo), fill);
      std::fill(canvasRow + (left + hi), canvasRow + (left + uEnd), fill);
    }
    if (lo < hi) CopyTurnedSpan(image, map, v, lo, hi, key, canvasRow + (left + lo));
    const i64 changedLo = fillShows ? uFirst : lo;
    const i64 changedHi = fillShows ? uEnd : hi;
    if (changedLo < changedHi) {
      changed |= QRect(static_cast<int>(left + changedLo), static_cast<int>(top + v),
                       static_cast<int>(changedHi - changedLo), 1);
    }
  }
  return changed;
}

QRgb WorkSquareFill(COLORREF transparentColor) {
  const int requested = static_cast<int>(transparentColor);
  const bool special = requested == kDefaultColor || requested == kTransparentText || requested == kKeepColor;
  return ToQRgb(special ? SystemButtonFaceColor() : transparentColor);
}
