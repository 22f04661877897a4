#include "platform/file_system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool FileExists(const QString& path) {
  if (path.isEmpty() || path.contains(u'?') || path.contains(u'*') || path.endsWith(u':')) return false;
  const QFileInfo info(path);
  return info.exists() && !info.isDir();
}

bool FolderExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

void CreateFolder(const QString& path) { QDir().mkdir(path); }

void DeleteFileAt(const QString& path) { QFile::remove(path); }
