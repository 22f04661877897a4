// Where the frames of a rotation sheet go: equal square cells in rows of ceil(sqrt(N)), each cell
// cut from the same place of every frame's turning square, so that the sprite's centre sits at
// one point of every cell. Optional padding puts transparent pixels between the cells and around
// the sheet, and the sheet's sides may be rounded up to powers of two; neither moves a cell's
// pixels within the cell.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

struct SheetLayout {
  int frames = 0;
  int columns = 0;
  int rows = 0;
  int cell = 0;       // side of a cell
  QPoint cellOrigin;  // the cell's top-left corner in the turning square
  QPoint centre;      // the point the sprite turns about, within a cell
  int padding = 0;    // transparent pixels between cells and around the sheet
  bool powerOfTwo = false;

  // The sheet's size, or an empty size when a side would pass the largest int.
  QSize SheetSize() const;
  // Frame k's cell in the sheet, left to right and top to bottom.
  QRect FrameRect(int k) const {
    return QRect(padding + (k % columns) * (cell + padding), padding + (k / columns) * (cell + padding), cell, cell);
  }
};

// The layout for `frames` frames (at least 1) whose drawn pixels lie within `drawn` (not empty) of
// a turning square of side `side` that turns about `pivot`. The cell is as wide as the larger side
// of `drawn`, which sits in its middle, moved only as far as keeps the cell inside the square.
SheetLayout LayOutSheet(int frames, const QRect& drawn, int side, QPoint pivot, int padding = 0,
                        bool powerOfTwo = false);
