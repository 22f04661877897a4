/*
 * Makes a file or folder refuse writing for the life of an object and restores access afterwards.
 * ProtectedFolder first takes the write permission away and then tries to write; where that still
 * succeeds, as it does for root, an ImmutableEntry sets the file system's immutable flag as well.
 */
#include "tests/support/protected_folder.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

ImmutableEntry::ImmutableEntry(const QString& path) : native_(QFile::encodeName(path)) { held_ = set(true); }

ImmutableEntry::~ImmutableEntry() {
  if (held_) set(false);
}

bool ImmutableEntry::set(bool on) const {
  const int fd = ::open(native_.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  // The current flags are read first and a single bit is changed, so the entry's other flags
  // survive.
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return done;
}

ProtectedFolder::ProtectedFolder(const QString& path)
    : native_(QFile::encodeName(path)), folder_(QFileInfo(path).isDir()) {
  ::chmod(native_.constData(), folder_ ? 0555 : 0444);
  if (!isProtected()) immutable_ = std::make_unique<ImmutableEntry>(path);
}

ProtectedFolder::~ProtectedFolder() {
  // The flag must go before the mode is changed, because an immutable entry refuses chmod.
  immutable_.reset();
  ::chmod(native_.constData(), folder_ ? 0700 : 0600);
}

bool ProtectedFolder::isProtected() const {
  if (!folder_) {
    const int fd = ::open(native_.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return true;
    ::close(fd);
    return false;
  }
  // A folder is tested by creating a file in it, which is removed again if that succeeds.
  const QByteArray probe = native_ + "/.probe";
  const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return true;
  ::close(fd);
  ::unlink(probe.constData());
  return false;
}
