#include "platform/write_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/file_name_text.h"

namespace {

constexpr int kMostLinks = 40;  // as many as the kernel follows in one path

QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The folder part of a native path, up to and including its last '/'; empty for a bare name.
QByteArray FolderOf(const QByteArray& path) { return path.left(path.lastIndexOf('/') + 1); }

// What a link's text names, read relative to the folder holding the link.
QByteArray LinkDestination(const QByteArray& link, QString& problem) {
  QByteArray text(PATH_MAX, '\0');
  const ssize_t length = ::readlink(link.constData(), text.data(), static_cast<size_t>(text.size()));
  if (length < 0 || length >= text.size()) {
    problem = Reason(length < 0 ? errno : ENAMETOOLONG);
    return {};
  }
  text.truncate(length);
  return text.startsWith('/') ? text : FolderOf(link) + text;
}

}  // namespace

WriteTarget ResolveWriteTarget(const QString& path) { return ResolveWriteTarget(NativeFileName(path)); }

WriteTarget ResolveWriteTarget(QByteArray native) {
  WriteTarget target;
  if (native.isEmpty() || native.contains('\0')) {
    target.problem = Reason(ENOENT);
    return target;
  }
  for (int links = 0;; ++links) {
    struct stat entry {};
    if (::lstat(native.constData(), &entry) != 0) {
      if (errno != ENOENT) {
        target.problem = Reason(errno);
        return target;
      }
      target.path = native;
      return target;
    }
    if (S_ISREG(entry.st_mode)) {
      target.path = native;
      target.exists = true;
      target.mode = entry.st_mode & 07777;
      return target;
    }
    if (!S_ISLNK(entry.st_mode)) {
      target.problem = QLatin1String(S_ISDIR(entry.st_mode) ? "it is a folder" : "it is not a regular file");
      return target;
    }
    if (entry.st_uid != ::geteuid()) {
      target.problem = QStringLiteral("it is a link of another user");
      return target;
    }
    if (links == kMostLinks) {
      target.problem = Reason(ELOOP);
      return target;
    }
    native = LinkDestination(native, target.problem);
    if (native.isEmpty()) return target;
  }
}
