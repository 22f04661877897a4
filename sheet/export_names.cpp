/*
 * Derives an export's names by adding endings to the output path without its ".png", so
 * descriptions and frames share the sheet's folder.
 */
#include "sheet/export_names.h"

#include <QFileInfo>

namespace {

QString NameStem(const QString& output) {
  return output.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) ? output.chopped(4) : output;
}

}  // namespace

ExportNames NamesForExport(const QString& output, int frames, bool writeSheet, bool writeFrames,
                           const std::vector<DescriptionFormat>& formats) {
  const QString stem = NameStem(output);
  ExportNames names;
  names.stem = QFileInfo(stem).fileName();
  if (writeSheet) names.sheet = output;
  for (DescriptionFormat format : formats) names.descriptions << stem + FormatSuffix(format);
  // The highest index sets the width: 100 frames end at 99 and keep two digits, 101 end at 100 and
  // take three.
  const int digits = std::max(2, static_cast<int>(QString::number(frames - 1).size()));
  for (int k = 0; k < frames; ++k) {
    const QString frame = QStringLiteral("%1_%2").arg(stem).arg(k, digits, 10, QLatin1Char('0'));
    if (writeFrames) names.frames << frame + QStringLiteral(".png");
    // Labels are filled even without separate frames, then lacking the ".png".
    names.frameLabels << QFileInfo(frame).fileName() + (writeFrames ? QStringLiteral(".png") : QString());
  }
  return names;
}

QString NamedBeside(const QString& path, const QString& ending) {
  const QFileInfo info(path);
  return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + ending;
}
