#include "sheet/sheet_layout.h"

#include <algorithm>
#include <limits>

namespace {

// The smallest count of columns whose square holds every frame.
int ColumnsFor(int frames) {
  int columns = 1;
  while (columns * columns < frames) ++columns;
  return columns;
}

// Start of a cell of `cell` pixels around the span [first, first + length) of a side of `side`.
int CellStart(int first, int length, int cell, int side) {
  return std::clamp(first - (cell - length) / 2, 0, side - cell);
}

// `count` cells with padding before, between and after them; -1 when that passes the largest int.
long long SpanOf(int count, int cell, int padding) {
  return static_cast<long long>(count) * cell + static_cast<long long>(count + 1) * padding;
}

long long RoundUpToPowerOfTwo(long long length) {
  long long power = 1;
  while (power < length) power *= 2;
  return power;
}

}  // namespace

QSize SheetLayout::SheetSize() const {
  long long width = SpanOf(columns, cell, padding), height = SpanOf(rows, cell, padding);
  if (powerOfTwo) {
    width = RoundUpToPowerOfTwo(width);
    height = RoundUpToPowerOfTwo(height);
  }
  constexpr long long kLargest = std::numeric_limits<int>::max();
  if (width > kLargest || height > kLargest) return {};
  return QSize(static_cast<int>(width), static_cast<int>(height));
}

SheetLayout LayOutSheet(int frames, const QRect& drawn, int side, QPoint pivot, int padding, bool powerOfTwo) {
  SheetLayout layout;
  layout.frames = frames;
  layout.columns = ColumnsFor(frames);
  layout.rows = (frames + layout.columns - 1) / layout.columns;
  layout.cell = std::max(drawn.width(), drawn.height());
  layout.cellOrigin = QPoint(CellStart(drawn.left(), drawn.width(), layout.cell, side),
                             CellStart(drawn.top(), drawn.height(), layout.cell, side));
  layout.centre = pivot - layout.cellOrigin;
  layout.padding = padding;
  layout.powerOfTwo = powerOfTwo;
  return layout;
}
