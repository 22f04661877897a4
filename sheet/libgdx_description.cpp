/*
 * Writes the atlas in one pass over the turns, a page's header always ahead of the regions that
 * lie on it, since a region belongs to the page last begun.
 */
#include "sheet/libgdx_description.h"

#include "platform/file_name_text.h"

namespace {

QString Page(const QString& image, QSize size) {
  return QStringLiteral("%1\nsize:%2,%3\nformat:RGBA8888\nfilter:Nearest,Nearest\nrepeat:none\n")
      .arg(image)
      .arg(size.width())
      .arg(size.height());
}

QString Region(const QString& name, const QRect& bounds, int index) {
  return QStringLiteral("%1\nbounds:%2,%3,%4,%5\nindex:%6\n")
      .arg(name)
      .arg(bounds.x())
      .arg(bounds.y())
      .arg(bounds.width())
      .arg(bounds.height())
      .arg(index);
}

}  // namespace

QByteArray DescribeForLibgdx(const DescribedSheet& sheet) {
  QString atlas;
  for (int k = 0; k < static_cast<int>(sheet.turns.size()); ++k) {
    // Pages are set apart by a blank line.
    if (k == 0 || !sheet.hasSheet()) {
      // With a sheet this runs for frame 0 alone. Without one, two frames give page, region 0,
      // blank line, page, region 1.
      atlas += (k == 0 ? QString() : QStringLiteral("\n")) + Page(sheet.ImageOf(k), sheet.ImageSize());
    }
    atlas += Region(sheet.names.stem, sheet.FrameArea(k), k);
  }
  return NativeFileName(atlas);
}
