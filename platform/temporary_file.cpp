#include "platform/temporary_file.h"

#include <QRandomGenerator>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

constexpr char kTemporaryPrefix[] = ".rotamark-saving-";
constexpr char kKeptCopyPrefix[] = ".rotamark-kept-";
constexpr int kRandomLength = 10;
constexpr char kRandomCharacters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// How often a name is drawn anew when it is taken, or taken away by a clean-up before it is locked.
constexpr int kMostAttempts = 100;
// Older versions named their temporary files after the target: "<name>.saving.XXXXXX".
constexpr char kOlderTemporaryMark[] = ".saving.";
constexpr int kOlderRandomLength = 6;

bool IsRandomPart(QByteArrayView text, qsizetype length) {
  if (text.size() != length) return false;
  for (const char c : text) {
    if (!QByteArrayView(kRandomCharacters).contains(c)) return false;
  }
  return true;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the name still leads to the open file (no clean-up took it away in between).
bool NameLeadsTo(const QByteArray& name, int fd) {
  struct stat byName {};
  struct stat open {};
  return ::lstat(name.constData(), &byName) == 0 && ::fstat(fd, &open) == 0 && SameFile(byName, open);
}

bool IsLeftoverName(QByteArrayView name, QByteArrayView olderPrefix) {
  if (name.startsWith(kTemporaryPrefix)) return IsRandomPart(name.sliced(sizeof kTemporaryPrefix - 1), kRandomLength);
  return name.startsWith(olderPrefix) && IsRandomPart(name.sliced(olderPrefix.size()), kOlderRandomLength);
}

// Removes the entry when it is a regular file that nobody holds locked.
void RemoveIfUnheld(const QByteArray& path) {
  const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      NameLeadsTo(path, fd)) {
    ::unlink(path.constData());
  }
  ::close(fd);
}

}  // namespace

QByteArray FreshName(const QByteArray& folder, OwnFileKind kind) {
  for (;;) {
    QByteArray name = folder + (kind == OwnFileKind::kTemporary ? kTemporaryPrefix : kKeptCopyPrefix);
    for (int i = 0; i < kRandomLength; ++i) {
      name += kRandomCharacters[QRandomGenerator::global()->bounded(int{sizeof kRandomCharacters - 1})];
    }
    // A name that cannot be looked up is given as well: what is made under it then says why.
    struct stat entry {};
    if (::lstat(name.constData(), &entry) != 0) return name;
  }
}

TemporaryFile::TemporaryFile(const QByteArray& folder) {
  for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
    QByteArray name = FreshName(folder, OwnFileKind::kTemporary);
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return;
    // A clean-up may have locked and removed the file between its creation and this lock; then
    // the name leads nowhere, and another is made.
    if (::flock(fd, LOCK_EX) == 0 && NameLeadsTo(name, fd)) {
      fd_ = fd;
      path_ = std::move(name);
      return;
    }
    ::close(fd);
  }
  errno = EEXIST;
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), placed_(other.placed_) {}

TemporaryFile::~TemporaryFile() {
  if (fd_ < 0) return;
  if (!placed_) ::unlink(path_.constData());
  ::close(fd_);
}

bool TemporaryFile::fill(const QByteArray& bytes, mode_t mode) {
  return fill([&bytes](int fd) { return WriteAll(fd, bytes); }, mode);
}

bool TemporaryFile::fill(const ContentWriter& write, mode_t mode) {
  return ::fchmod(fd_, mode) == 0 && write(fd_) && ::fsync(fd_) == 0;
}

bool TemporaryFile::placeAt(const QByteArray& target) {
  placed_ = ::rename(path_.constData(), target.constData()) == 0;
  return placed_;
}

void RemoveLeftovers(const QByteArray& target) {
  const qsizetype slash = target.lastIndexOf('/');
  const QByteArray folder = target.left(slash + 1);
  const QByteArray olderPrefix = target.sliced(slash + 1) + kOlderTemporaryMark;
  DIR* entries = ::opendir(folder.isEmpty() ? "." : folder.constData());
  if (!entries) return;
  while (const dirent* entry = ::readdir(entries)) {
    if (IsLeftoverName(entry->d_name, olderPrefix)) RemoveIfUnheld(folder + entry->d_name);
  }
  ::closedir(entries);
}

bool WriteAll(int fd, const QByteArray& bytes) {
  qsizetype written = 0;
  while (written < bytes.size()) {
    const ssize_t got = ::write(fd, bytes.constData() + written, static_cast<std::size_t>(bytes.size() - written));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) {
      errno = ENOSPC;
      return false;
    }
    written += got;
  }
  return true;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}
