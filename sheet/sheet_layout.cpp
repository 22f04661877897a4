#include "sheet/sheet_layout.h"

#include <algorithm>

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

}  // namespace

SheetLayout LayOutSheet(int frames, const QRect& drawn, int side, QPoint pivot) {
  SheetLayout layout;
  layout.frames = frames;
  layout.columns = ColumnsFor(frames);
  layout.rows = (frames + layout.columns - 1) / layout.columns;
  layout.cell = std::max(drawn.width(), drawn.height());
  layout.cellOrigin = QPoint(CellStart(drawn.left(), drawn.width(), layout.cell, side),
                             CellStart(drawn.top(), drawn.height(), layout.cell, side));
  layout.centre = pivot - layout.cellOrigin;
  return layout;
}
