/*
 * Tells a description writer which image frame k lies in and where, then hands the whole
 * DescribedSheet to the writer of the chosen format. Every answer about images turns on
 * hasSheet(): with a sheet the frames are its cells, without one each frame is a file of its own,
 * one cell in size.
 */
#include "sheet/sheet_description.h"

#include <QFileInfo>

#include "sheet/godot_description.h"
#include "sheet/json_description.h"
#include "sheet/libgdx_description.h"

QSize DescribedSheet::ImageSize() const { return hasSheet() ? layout.SheetSize() : QSize(layout.cell, layout.cell); }

QRect DescribedSheet::FrameArea(int k) const {
  return hasSheet() ? layout.FrameRect(k) : QRect(0, 0, layout.cell, layout.cell);
}

// A centre of (12, 16) in a cell of 32 gives (0.375, 0.5).
QPointF DescribedSheet::Pivot() const {
  return {static_cast<double>(layout.centre.x()) / layout.cell, static_cast<double>(layout.centre.y()) / layout.cell};
}

QString DescribedSheet::ImageOf(int k) const {
  return QFileInfo(hasSheet() ? names.sheet : names.frames.value(k)).fileName();
}

QByteArray DescribeSheet(DescriptionFormat format, const DescribedSheet& sheet) {
  switch (format) {
    case DescriptionFormat::kJsonArray:
      return DescribeAsJson(sheet, JsonFrames::kArray);
    case DescriptionFormat::kJsonHash:
      return DescribeAsJson(sheet, JsonFrames::kHash);
    case DescriptionFormat::kGodot:
      return DescribeForGodot(sheet, GodotVersion::k4);
    case DescriptionFormat::kGodot3:
      return DescribeForGodot(sheet, GodotVersion::k3);
    case DescriptionFormat::kLibgdx:
      return DescribeForLibgdx(sheet);
  }
  return {};
}
