#include "platform/file_system.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <cstdio>

#include "platform/file_name_text.h"

bool FileExists(const QString& path) { return NativeFileExists(NativeFileName(path)); }

bool NativeNameMayExist(const QByteArray& native) {
  return !native.isEmpty() && !native.contains('?') && !native.contains('*') && !native.endsWith(':');
}

bool NativeFileExists(const QByteArray& native) {
  if (!NativeNameMayExist(native)) return false;
  // Only the entry's status is read, never its contents, so a FIFO or device cannot block. A
  // symbolic link is an entry of its own even when it leads nowhere, unless it leads to a folder.
  struct stat entry {};
  if (lstat(native.constData(), &entry) != 0) return false;
  if (!S_ISLNK(entry.st_mode)) return !S_ISDIR(entry.st_mode);
  struct stat target {};
  return stat(native.constData(), &target) != 0 || !S_ISDIR(target.st_mode);
}

bool FolderExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

void CreateFolder(const QString& path) {
  if (!path.isEmpty()) QDir().mkdir(path);
}

void DeleteFileAt(const QString& path) {
  if (!path.isEmpty()) QFile::remove(path);
}

void ReportFileProblem(const QString& text) {
  const QString line = QCoreApplication::applicationName() + QStringLiteral(": ") + text + QLatin1Char('\n');
  std::fputs(line.toLocal8Bit().constData(), stderr);
}
