#include "render/turned_stamp.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "canvas/canvas_engine.h"
#include "canvas/pixel_bits.h"
#include "render/avx2_paths.h"

namespace {

using i64 = std::int64_t;

bool SameColour(QRgb a, QRgb b) { return ((a ^ b) & kColourBits) == 0; }

// Division rounding down, for a positive divisor.
i64 FloorDiv(i64 value, i64 divisor) {
  const i64 quotient = value / divisor;
  return value % divisor < 0 ? quotient - 1 : quotient;
}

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

// floor(value / den) as quotient and remainder, for a value that changes by a fixed step.
struct FloorParts {
  i64 quotient;
  i64 remainder;  // 0 <= remainder < den

  FloorParts(i64 value, i64 den) : quotient(FloorDiv(value, den)), remainder(value - quotient * den) {}
};

// floor((first + perRow n) / divisor) for rows n = 0, 1, 2, ...: divided once, then stepped by the
// quotient and remainder of one row's change.
class SteppedFloor {
 public:
  SteppedFloor(i64 first, i64 perRow, i64 divisor) : now_(first, divisor), step_(perRow, divisor), divisor_(divisor) {}
  i64 value() const { return now_.quotient; }
  void Next() {
    now_.quotient += step_.quotient;
    now_.remainder += step_.remainder;
    if (now_.remainder >= divisor_) {
      now_.remainder -= divisor_;
      ++now_.quotient;
    }
  }

 private:
  FloorParts now_, step_;
  i64 divisor_;
};

// Row after row from `firstRow` on, the u of a square row for which 0 <= f(u) < den, where f is
// the row's Across. With s = f.start, a rising f is inside from ceil(-s / step) up to
// ceil((den - s) / step), a falling one from floor((s - den) / -step) + 1 up to
// floor(s / -step) + 1, and a constant one everywhere or nowhere. s grows by the same amount every
// row, so each bound is a floor stepped from row to row, without a division.
class InsideRows {
 public:
  InsideRows(const InverseMap& map, Across (InverseMap::*rowAt)(i64) const, i64 firstRow)
      : start_((map.*rowAt)(firstRow).start),
        perRow_((map.*rowAt)(firstRow + 1).start - start_),
        step_((map.*rowAt)(firstRow).step),
        den_(map.den),
        low_(start_ - (step_ > 0 ? 0 : den_), perRow_, std::abs(step_) + (step_ == 0)),
        high_(start_ - (step_ > 0 ? den_ : 0), perRow_, std::abs(step_) + (step_ == 0)) {}

  // Narrows [lo, hi) to this row's u inside.
  void Keep(i64& lo, i64& hi) const {
    if (step_ > 0) {
      lo = std::max(lo, -low_.value());
      hi = std::min(hi, -high_.value());
    } else if (step_ < 0) {
      lo = std::max(lo, low_.value() + 1);
      hi = std::min(hi, high_.value() + 1);
    } else if (start_ < 0 || start_ >= den_) {
      hi = lo;
    }
  }

  void NextRow() {
    start_ += perRow_;
    low_.Next();
    high_.Next();
  }

 private:
  i64 start_, perRow_, step_, den_;
  SteppedFloor low_, high_;  // unused for a zero step, which divides them by 1
};

// The scaled image as the turn reads it. Image column and row are floor(W fu / den) and
// floor(H fv / den); along a square row both are stepped exactly, their quotients folded into one
// byte offset into the image and their remainders carried. What is the same for every row is
// worked out once.
class TurnedSource {
 public:
  TurnedSource(const ScaledSprite& image, const StampGeometry& g, const InverseMap& map)
      : map_(map),
        width_(g.W),
        height_(g.H),
        pitch_(image.pixels.bytesPerLine()),
        pixelStep_(StepOf(g.W * map.fuPerU, g.H * map.fvPerU)),
        fourPixelStep_(StepOf(4 * g.W * map.fuPerU, 4 * g.H * map.fvPerU)),
        bits_(image.pixels.constBits()),
        originOffset_(image.origin.y() * pitch_ + image.origin.x() * 4) {}

  // The image pixels for square row v, columns [lo, hi), all inside the image, onto `out`.
  void CopySpan(i64 v, i64 lo, i64 hi, QRgb key, QRgb* out, TurnWalk walk) const {
    Walk at = WalkFrom(v, lo);
    QRgb* const end = out + (hi - lo);
#ifdef ROTAMARK_AVX2_PATHS
    if (walk == TurnWalk::kFourAtATime) out = CopyFourAtATime(at, key, out, end);
#else
    (void)walk;
#endif
    for (; out != end; ++out) {
      CopyPixel(at.offset, key, out);
      at = Stepped(at);
    }
  }

 private:
  // Where a walk along a square row is: the image pixel's byte offset, and the remainders of its
  // column and row.
  struct Walk {
    i64 offset, columnRest, rowRest;
  };
  // A step along a square row: the byte offset of its quotients, and its remainders.
  struct Step {
    i64 jump, columnRest, rowRest;
  };

  Step StepOf(i64 columnValue, i64 rowValue) const {
    const FloorParts column(columnValue, map_.den), row(rowValue, map_.den);
    return {row.quotient * pitch_ + column.quotient * 4, column.remainder, row.remainder};
  }

  Walk WalkFrom(i64 v, i64 u) const {
    const FloorParts column(width_ * (map_.RowU(v).start + map_.fuPerU * u), map_.den);
    const FloorParts row(height_ * (map_.RowV(v).start + map_.fvPerU * u), map_.den);
    return {row.quotient * pitch_ + column.quotient * 4 - originOffset_, column.remainder, row.remainder};
  }

  // The walk one pixel further.
  Walk Stepped(Walk walk) const {
    const i64 den = map_.den;
    walk.offset += pixelStep_.jump;
    walk.columnRest += pixelStep_.columnRest;
    walk.rowRest += pixelStep_.rowRest;
    if (walk.columnRest >= den) {
      walk.columnRest -= den;
      walk.offset += 4;
    }
    if (walk.rowRest >= den) {
      walk.rowRest -= den;
      walk.offset += pitch_;
    }
    return walk;
  }

  int PixelAt(i64 offset) const {
    int pixel;
    std::memcpy(&pixel, bits_ + offset, sizeof pixel);
    return pixel;
  }

  void CopyPixel(i64 offset, QRgb key, QRgb* out) const {
    const auto pixel = static_cast<QRgb>(PixelAt(offset));
    if (!SameColour(pixel, key)) *out = pixel | kOpaque;
  }

#ifdef ROTAMARK_AVX2_PATHS
  // Four walks side by side in vector lanes, each four pixels a step, for as many whole steps as
  // fit before `end`, without a branch: whether the next pixel lies a column or a row further
  // changes with every angle, in a pattern no branch predictor learns in time. A keyed pixel keeps
  // the canvas pixel under it. Leaves `at` at the first pixel not copied and returns where it goes.
  __attribute__((target("avx2"))) QRgb* CopyFourAtATime(Walk& at, QRgb key, QRgb* out, QRgb* end) const {
    if (end - out < 4) return out;
    std::array<Walk, 4> lanes{at};
    for (std::size_t lane = 1; lane < lanes.size(); ++lane) lanes[lane] = Stepped(lanes[lane - 1]);
    __m256i offset = _mm256_setr_epi64x(lanes[0].offset, lanes[1].offset, lanes[2].offset, lanes[3].offset);
    __m256i columnRest =
        _mm256_setr_epi64x(lanes[0].columnRest, lanes[1].columnRest, lanes[2].columnRest, lanes[3].columnRest);
    __m256i rowRest = _mm256_setr_epi64x(lanes[0].rowRest, lanes[1].rowRest, lanes[2].rowRest, lanes[3].rowRest);
    const __m256i den = _mm256_set1_epi64x(map_.den), lastRest = _mm256_set1_epi64x(map_.den - 1);
    const __m256i jump = _mm256_set1_epi64x(fourPixelStep_.jump), pitch = _mm256_set1_epi64x(pitch_);
    const __m256i columnStep = _mm256_set1_epi64x(fourPixelStep_.columnRest);
    const __m256i rowStep = _mm256_set1_epi64x(fourPixelStep_.rowRest), pixelBytes = _mm256_set1_epi64x(4);
    const __m128i colourBits = _mm_set1_epi32(static_cast<int>(kColourBits));
    const __m128i keyColour = _mm_set1_epi32(static_cast<int>(key & kColourBits));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
    for (; end - out >= 4; out += 4) {
      // Four loads of their own: a gather instruction is slower than they are on some processors.
      alignas(32) i64 offsets[4];
      _mm256_store_si256(reinterpret_cast<__m256i*>(offsets), offset);
      const __m128i pixels =
          _mm_setr_epi32(PixelAt(offsets[0]), PixelAt(offsets[1]), PixelAt(offsets[2]), PixelAt(offsets[3]));
      const __m128i keyed = _mm_cmpeq_epi32(_mm_and_si128(pixels, colourBits), keyColour);
      const __m128i kept = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_blendv_epi8(_mm_or_si128(pixels, opaque), kept, keyed));
      columnRest = _mm256_add_epi64(columnRest, columnStep);
      rowRest = _mm256_add_epi64(rowRest, rowStep);
      const __m256i columnCrossed = _mm256_cmpgt_epi64(columnRest, lastRest);
      const __m256i rowCrossed = _mm256_cmpgt_epi64(rowRest, lastRest);
      columnRest = _mm256_sub_epi64(columnRest, _mm256_and_si256(den, columnCrossed));
      rowRest = _mm256_sub_epi64(rowRest, _mm256_and_si256(den, rowCrossed));
      const __m256i carries =
          _mm256_add_epi64(_mm256_and_si256(pixelBytes, columnCrossed), _mm256_and_si256(pitch, rowCrossed));
      offset = _mm256_add_epi64(offset, _mm256_add_epi64(jump, carries));
    }
    at = {_mm256_extract_epi64(offset, 0), _mm256_extract_epi64(columnRest, 0), _mm256_extract_epi64(rowRest, 0)};
    return out;
  }
#endif

  const InverseMap& map_;
  i64 width_, height_;
  i64 pitch_;
  Step pixelStep_, fourPixelStep_;
  const uchar* bits_;
  i64 originOffset_;
};

// The square's columns [uFirst, uEnd) and rows [vFirst, vEnd) that lie on the canvas, in square
// coordinates.
struct VisibleSquare {
  i64 uFirst, uEnd, vFirst, vEnd;

  VisibleSquare(const StampGeometry& g, QSize canvas)
      : uFirst(std::max<i64>(0, -i64{g.stampRect.left})),
        uEnd(std::min<i64>(g.S, canvas.width() - i64{g.stampRect.left})),
        vFirst(std::max<i64>(0, -i64{g.stampRect.top})),
        vEnd(std::min<i64>(g.S, canvas.height() - i64{g.stampRect.top})) {}
  bool empty() const { return uFirst >= uEnd || vFirst >= vEnd; }
};

}  // namespace

// Image column and row are floor(W fu / den) and floor(H fv / den), linear inside the floor, so
// over the visible square they run between their values at its corners.
QRect SampledImagePart(const StampGeometry& g, QSize canvasSize) {
  const VisibleSquare visible(g, canvasSize);
  if (visible.empty() || g.W <= 0 || g.H <= 0 || g.S > kLargestTurnedSide) return {};
  const InverseMap map = InvertParallelogram(g.P0, g.P1, g.P2);
  if (map.den == 0) return {};
  i64 columns[2] = {g.W, -1}, rows[2] = {g.H, -1};  // lowest and highest seen
  for (const i64 u : {visible.uFirst, visible.uEnd - 1}) {
    for (const i64 v : {visible.vFirst, visible.vEnd - 1}) {
      const i64 column = FloorDiv(g.W * (map.RowU(v).start + map.fuPerU * u), map.den);
      const i64 row = FloorDiv(g.H * (map.RowV(v).start + map.fvPerU * u), map.den);
      columns[0] = std::min(columns[0], column);
      columns[1] = std::max(columns[1], column);
      rows[0] = std::min(rows[0], row);
      rows[1] = std::max(rows[1], row);
    }
  }
  const auto at = [](i64 value) { return static_cast<int>(value); };
  const QRect part(QPoint(at(std::max<i64>(columns[0], 0)), at(std::max<i64>(rows[0], 0))),
                   QPoint(at(std::min(columns[1], g.W - 1)), at(std::min(rows[1], g.H - 1))));
  return part.isValid() ? part : QRect();
}

TurnWalk BestTurnWalk() { return Avx2PathsRun() ? TurnWalk::kFourAtATime : TurnWalk::kOneAtATime; }

QRect StampTurned(QImage& canvas, const ScaledSprite& image, const StampGeometry& g, QRgb key, QRgb squareFill,
                  TurnWalk walk) {
  const VisibleSquare visible(g, canvas.size());
  if (visible.empty() || g.S > kLargestTurnedSide) return {};
  const i64 left = g.stampRect.left;
  const i64 top = g.stampRect.top;
  const i64 uFirst = visible.uFirst, uEnd = visible.uEnd;

  const QRect sampled = SampledImagePart(g, canvas.size());
  const bool hasImage =
      !sampled.isEmpty() && !image.pixels.isNull() && QRect(image.origin, image.pixels.size()).contains(sampled);
  const InverseMap map = hasImage ? InvertParallelogram(g.P0, g.P1, g.P2) : InverseMap{};
  std::optional<TurnedSource> source;
  if (map.den != 0) source.emplace(image, g, map);
  const bool fillShows = !SameColour(squareFill, key);
  const QRgb fill = squareFill | kOpaque;
  uchar* const bits = canvas.bits();
  const qsizetype pitch = canvas.bytesPerLine();
  std::optional<InsideRows> insideU, insideV;
  if (source) {
    insideU.emplace(map, &InverseMap::RowU, visible.vFirst);
    insideV.emplace(map, &InverseMap::RowV, visible.vFirst);
  }
  // The rows' changed spans, gathered into the rectangle that bounds them.
  i64 changedLeft = uEnd, changedRight = uFirst, changedTop = -1, changedBottom = -1;
  for (i64 v = visible.vFirst; v < visible.vEnd; ++v) {
    QRgb* const canvasRow = reinterpret_cast<QRgb*>(bits + (top + v) * pitch);
    // The row's pixels inside the parallelogram, [lo, hi) in square coordinates.
    i64 lo = uFirst, hi = source ? uEnd : uFirst;
    if (source) {
      insideU->Keep(lo, hi);
      insideV->Keep(lo, hi);
      insideU->NextRow();
      insideV->NextRow();
    }
    if (lo >= hi) lo = hi = uEnd;
    if (fillShows) {
      std::fill(canvasRow + (left + uFirst), canvasRow + (left + lo), fill);
      std::fill(canvasRow + (left + hi), canvasRow + (left + uEnd), fill);
    }
    if (lo < hi) source->CopySpan(v, lo, hi, key, canvasRow + (left + lo), walk);
    const i64 changedLo = fillShows ? uFirst : lo;
    const i64 changedHi = fillShows ? uEnd : hi;
    if (changedLo < changedHi) {
      changedLeft = std::min(changedLeft, changedLo);
      changedRight = std::max(changedRight, changedHi);
      if (changedTop < 0) changedTop = v;
      changedBottom = v;
    }
  }
  if (changedTop < 0) return {};
  return QRect(static_cast<int>(left + changedLeft), static_cast<int>(top + changedTop),
               static_cast<int>(changedRight - changedLeft), static_cast<int>(changedBottom - changedTop + 1));
}

QRgb WorkSquareFill(COLORREF transparentColor) {
  const int requested = static_cast<int>(transparentColor);
  const bool special = requested == kDefaultColor || requested == kTransparentText || requested == kKeepColor;
  return ToQRgb(special ? SystemButtonFaceColor() : transparentColor);
}
