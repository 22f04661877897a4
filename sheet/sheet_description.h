// The descriptions written beside a rotation sheet, each in the shape one family of engines reads
// (see DescriptionFormat). Frame names, cell rectangles and pivots are the same numbers in all of
// them. File names are given without folder, as the files lie beside the description; the
// sprite's path is given as the export was given it.
#pragma once

#include <QByteArray>
#include <QPointF>
#include <vector>

#include "platform/messages.h"
#include "sheet/description_format.h"
#include "sheet/export_names.h"
#include "sheet/rotation_sheet.h"
#include "sheet/sheet_layout.h"

struct SheetSource {
  QString spritePath;
  int zoomPercent;
  COLORREF key;
};

struct DescribedSheet {
  SheetSource source;
  SheetLayout layout;
  std::vector<FrameTurn> turns;
  ExportNames names;

  bool hasSheet() const { return !names.sheet.isEmpty(); }
  // The sheet's size, or a frame's when no sheet is made.
  QSize ImageSize() const;
  // Where frame k lies in its image: its cell in the sheet, or the whole frame file.
  QRect FrameArea(int k) const;
  // The sprite's centre within a cell, from 0 to 1 each way.
  QPointF Pivot() const;
  // The file name, without folder, of the image frame k lies in.
  QString ImageOf(int k) const;
};

QByteArray DescribeSheet(DescriptionFormat format, const DescribedSheet& sheet);
