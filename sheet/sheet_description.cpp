#include "sheet/sheet_description.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "sheet/colour_text.h"

namespace {

QJsonObject Size(int w, int h) { return {{"w", w}, {"h", h}}; }
QJsonObject Point(QPoint p) { return {{"x", p.x()}, {"y", p.y()}}; }
QJsonObject Rect(const QRect& r) { return {{"x", r.x()}, {"y", r.y()}, {"w", r.width()}, {"h", r.height()}}; }
QString FileName(const QString& path) { return QFileInfo(path).fileName(); }

QJsonArray Frames(const SheetLayout& layout, const std::vector<FrameTurn>& turns, const ExportNames& names) {
  QJsonArray frames;
  for (int k = 0; k < static_cast<int>(turns.size()); ++k) {
    QJsonObject frame{{"frame", Rect(layout.FrameRect(k))},
                      {"angle", static_cast<double>(turns[static_cast<std::size_t>(k)].degrees)}};
    if (!names.frames.isEmpty()) frame.insert("filename", FileName(names.frames[k]));
    frames.append(frame);
  }
  return frames;
}

QJsonObject Meta(const SheetSource& source, const SheetLayout& layout, const ExportNames& names) {
  const QSize size = layout.SheetSize();
  QJsonObject meta{{"app", "rotamark"},
                   {"size", Size(size.width(), size.height())},
                   {"sprite", QFileInfo(source.spritePath).absoluteFilePath()},
                   {"zoom", source.zoomPercent},
                   {"key", ColourText(source.key)},
                   {"cell", Size(layout.cell, layout.cell)},
                   {"centre", Point(layout.centre)},
                   {"columns", layout.columns},
                   {"rows", layout.rows}};
  if (!names.sheet.isEmpty()) meta.insert("image", FileName(names.sheet));
  return meta;
}

}  // namespace

QByteArray DescribeSheet(const SheetSource& source, const SheetLayout& layout, const std::vector<FrameTurn>& turns,
                         const ExportNames& names) {
  const QJsonObject description{{"frames", Frames(layout, turns, names)}, {"meta", Meta(source, layout, names)}};
  return QJsonDocument(description).toJson(QJsonDocument::Indented);
}
