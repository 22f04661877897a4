// The JSON description written beside a rotation sheet, in the shape sprite-sheet loaders read:
//
//   { "frames": [ { "frame": { "x", "y", "w", "h" }, "angle": degrees, "filename": frame file }, ... ],
//     "meta": { "app", "image": sheet file, "size": { "w", "h" }, "sprite", "zoom", "key": "#RRGGBB",
//               "cell": { "w", "h" }, "centre": { "x", "y" }, "columns", "rows" } }
//
// Each frame's "frame" is its cell in the sheet; "filename" appears when the frames are also
// written as files of their own, "image" when the sheet is. File names are given without folder,
// as the files lie beside the description; the sprite's path is absolute.
#pragma once

#include <QByteArray>
#include <vector>

#include "platform/messages.h"
#include "sheet/export_names.h"
#include "sheet/rotation_sheet.h"
#include "sheet/sheet_layout.h"

struct SheetSource {
  QString spritePath;
  int zoomPercent;
  COLORREF key;
};

QByteArray DescribeSheet(const SheetSource& source, const SheetLayout& layout, const std::vector<FrameTurn>& turns,
                         const ExportNames& names);
