/*
 * Clips the target area to the destination, then fills each remaining pixel from the source pixel
 * that SourceIndex picks for its column and row.
 */
#include "canvas/stretch_copy.h"

#include <algorithm>
#include <vector>

namespace {

// The source index under the centre of destination pixel `offset` of a span of `span` pixels
// that shows `sourceSpan` source pixels.
int SourceIndex(long long offset, long long span, long long sourceSpan) {
  // Doubling keeps the half-pixel centre in whole numbers: 3 source pixels over a span of 2 give 3
  // / 4 = 0 and 9 / 4 = 2. An offset below the span always lands inside the source.
  return static_cast<int>((2 * offset + 1) * sourceSpan / (2 * span));
}

}  // namespace

QRect StretchNearest(const QImage& source, QImage& destination, const StretchArea& area) {
  const long long left = std::max(area.left, 0LL);
  const long long top = std::max(area.top, 0LL);
  const long long right = std::min(area.left + area.width, static_cast<long long>(destination.width()));
  const long long bottom = std::min(area.top + area.height, static_cast<long long>(destination.height()));
  if (source.isNull() || left >= right || top >= bottom) return {};
  // Columns map alike in every row, so they are worked out once, still measured from the unclipped
  // left edge.
  std::vector<int> sourceColumns(static_cast<std::size_t>(right - left));
  for (long long x = left; x < right; ++x) {
    sourceColumns[static_cast<std::size_t>(x - left)] = SourceIndex(x - area.left, area.width, source.width());
  }
  for (long long y = top; y < bottom; ++y) {
    const auto* from =
        reinterpret_cast<const QRgb*>(source.constScanLine(SourceIndex(y - area.top, area.height, source.height())));
    auto* to = reinterpret_cast<QRgb*>(destination.scanLine(static_cast<int>(y))) + left;
    for (const int column : sourceColumns) *to++ = from[column];
  }
  return {QPoint(static_cast<int>(left), static_cast<int>(top)),
          QPoint(static_cast<int>(right - 1), static_cast<int>(bottom - 1))};
}
