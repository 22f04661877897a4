/*
 * Turns the described sheet into a tree of Qt JSON values and prints it indented. Frames calls
 * Frame for each turn and adds what the chosen shape needs, the label going in as a key or as a
 * "filename"; Meta adds what holds for the whole sheet. Nothing is kept between calls.
 */
#include "sheet/json_description.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "sheet/colour_text.h"

namespace {

QJsonObject Size(QSize s) { return {{"w", s.width()}, {"h", s.height()}}; }
QJsonObject Point(QPointF p) { return {{"x", p.x()}, {"y", p.y()}}; }
QJsonObject Rect(const QRect& r) { return {{"x", r.x()}, {"y", r.y()}, {"w", r.width()}, {"h", r.height()}}; }

// Every frame is a whole square cell, untrimmed, so the source size is the cell and the sprite's
// rectangle in it starts at (0, 0).
QJsonObject Frame(const DescribedSheet& sheet, int k) {
  const QSize cell(sheet.layout.cell, sheet.layout.cell);
  return {{"frame", Rect(sheet.FrameArea(k))},
          {"rotated", false},
          {"trimmed", false},
          {"spriteSourceSize", Rect(QRect(QPoint(0, 0), cell))},
          {"sourceSize", Size(cell)},
          {"pivot", Point(sheet.Pivot())},
          {"angle", static_cast<double>(sheet.turns[static_cast<std::size_t>(k)].degrees)}};
}

// Only the array keeps the order of the turns: QJsonObject sorts its keys, and a label that came
// twice would replace the earlier frame.
QJsonValue Frames(const DescribedSheet& sheet, JsonFrames shape) {
  QJsonArray array;
  QJsonObject hash;
  for (int k = 0; k < static_cast<int>(sheet.turns.size()); ++k) {
    QJsonObject frame = Frame(sheet, k);
    if (shape == JsonFrames::kHash) {
      // PixiJS takes a frame's default anchor from "anchor", and ignores "pivot".
      frame.insert("anchor", Point(sheet.Pivot()));
      hash.insert(sheet.names.frameLabels[k], frame);
    } else {
      frame.insert("filename", sheet.names.frameLabels[k]);
      array.append(frame);
    }
  }
  // Both arms are wrapped in QJsonValue because an object and an array have no common type for the
  // conditional.
  return shape == JsonFrames::kHash ? QJsonValue(hash) : QJsonValue(array);
}

QJsonObject Meta(const DescribedSheet& sheet) {
  const SheetLayout& layout = sheet.layout;
  return {{"app", "rotamark"},
          {"version", "1.0"},
          {"image", sheet.hasSheet() ? sheet.ImageOf(0) : QString()},
          {"format", "RGBA8888"},
          {"size", Size(sheet.ImageSize())},
          {"scale", "1"},
          {"sprite", sheet.source.spritePath},
          {"zoom", sheet.source.zoomPercent},
          {"key", ColourText(sheet.source.key)},
          {"cell", Size(QSize(layout.cell, layout.cell))},
          {"centre", Point(layout.centre)},
          {"columns", layout.columns},
          {"rows", layout.rows}};
}

}  // namespace

QByteArray DescribeAsJson(const DescribedSheet& sheet, JsonFrames shape) {
  const QJsonObject description{{"frames", Frames(sheet, shape)}, {"meta", Meta(sheet)}};
  // toJson writes UTF-8, whatever the encoding of the file system's names.
  return QJsonDocument(description).toJson(QJsonDocument::Indented);
}
