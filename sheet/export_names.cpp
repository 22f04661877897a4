#include "sheet/export_names.h"

namespace {

QString NameStem(const QString& output) {
  return output.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) ? output.chopped(4) : output;
}

}  // namespace

ExportNames NamesForExport(const QString& output, int frames, bool writeSheet, bool writeFrames) {
  const QString stem = NameStem(output);
  ExportNames names;
  if (writeSheet) names.sheet = output;
  names.description = stem + QStringLiteral(".json");
  if (writeFrames) {
    const int digits = std::max(2, static_cast<int>(QString::number(frames - 1).size()));
    for (int k = 0; k < frames; ++k) {
      names.frames << QStringLiteral("%1_%2.png").arg(stem).arg(k, digits, 10, QLatin1Char('0'));
    }
  }
  return names;
}
