#include "platform/module_path.h"

#include <QFileInfo>

namespace {
QString& Override() {
  static QString path;
  return path;
}
}  // namespace

QString ModuleFileName() {
  if (!Override().isEmpty()) return Override();
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

void OverrideModuleFileName(const QString& path) { Override() = path; }
