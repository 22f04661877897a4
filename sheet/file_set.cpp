#include "sheet/file_set.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// What a newly made file of the program gets: read and write for its owner, read for all others.
constexpr QFileDevice::Permissions kPermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                  QFileDevice::ReadGroup | QFileDevice::ReadOther;

QString CannotWrite(const QString& path, int error) {
  return QStringLiteral("cannot write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
}

// Writes one file to a new temporary file beside it; returns the temporary path, or an empty one
// with `problem` set.
QString WriteTemporary(const FileToWrite& file, QString& problem) {
  if (QFileInfo(file.path).isDir()) {
    problem = QStringLiteral("cannot write %1: it is a folder").arg(file.path);
    return {};
  }
  QTemporaryFile temporary(file.path + QStringLiteral(".XXXXXX"));
  temporary.setAutoRemove(false);
  if (!temporary.open() || !temporary.setPermissions(kPermissions)) {
    problem = QStringLiteral("cannot write %1: %2").arg(file.path, temporary.errorString());
    return {};
  }
  errno = 0;
  const bool written =
      temporary.write(file.bytes) == file.bytes.size() && temporary.flush() && ::fsync(temporary.handle()) == 0;
  if (!written) {
    problem = CannotWrite(file.path, errno);
    temporary.remove();
    return {};
  }
  temporary.close();
  return temporary.fileName();
}

void RemoveAll(const QStringList& paths) {
  for (const QString& path : paths) QFile::remove(path);
}

}  // namespace

QString WriteFileSet(const std::vector<FileToWrite>& files) {
  QStringList temporaries;
  QString problem;
  for (const FileToWrite& file : files) {
    const QString temporary = WriteTemporary(file, problem);
    if (temporary.isEmpty()) {
      RemoveAll(temporaries);
      return problem;
    }
    temporaries << temporary;
  }
  QStringList placed;
  for (std::size_t k = 0; k < files.size(); ++k) {
    const QString& target = files[k].path;
    if (std::rename(QFile::encodeName(temporaries[k]).constData(), QFile::encodeName(target).constData()) != 0) {
      problem = CannotWrite(target, errno);
      RemoveAll(temporaries.mid(static_cast<qsizetype>(k)));
      RemoveAll(placed);
      return problem;
    }
    placed << target;
  }
  return {};
}
