#include "platform/file_replace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

constexpr char kTemporaryMark[] = ".saving.";
constexpr int kRandomLength = 6;  // the XXXXXX that mkstemp replaces

// Closes a file descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

// The file that a save of `path` writes: the end of a chain of symbolic links, or `path` itself.
QString SaveTarget(const QString& path) {
  const QFileInfo info(path);
  if (!info.isSymLink()) return path;
  const QString target = info.canonicalFilePath();
  return target.isEmpty() ? info.symLinkTarget() : target;
}

bool WriteAll(int fd, const QByteArray& bytes) {
  qsizetype written = 0;
  while (written < bytes.size()) {
    const ssize_t got = ::write(fd, bytes.constData() + written, static_cast<std::size_t>(bytes.size() - written));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    written += got;
  }
  return true;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Removes the temporary files that interrupted saves of `target` left: entries named after it
// with the temporary mark and a random part, regular files whose lock no running save holds.
void RemoveLeftovers(const QString& target) {
  const QFileInfo info(target);
  const QString prefix = info.fileName() + QLatin1String(kTemporaryMark);
  const QDir folder = info.dir();
  for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    if (!name.startsWith(prefix) || name.size() != prefix.size() + kRandomLength) continue;
    const QByteArray native = QFile::encodeName(folder.filePath(name));
    const Descriptor leftover(::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (!leftover.valid() || ::fstat(leftover.get(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
    if (::flock(leftover.get(), LOCK_EX | LOCK_NB) == 0) ::unlink(native.constData());
  }
}

// Writes the bytes to a locked temporary file beside the target and renames it over the target.
// Sets `folderRefused` when the folder takes no new file.
bool ReplaceThroughTemporaryFile(const QByteArray& target, const QByteArray& bytes, bool& folderRefused) {
  QByteArray name = target + kTemporaryMark + QByteArray(kRandomLength, 'X');
  const Descriptor file(::mkostemp(name.data(), O_CLOEXEC));
  if (!file.valid()) {
    folderRefused = errno == EACCES || errno == EPERM;
    return false;
  }
  // Held until the file is closed: a save that sees the file unlocked knows its writer is gone.
  ::flock(file.get(), LOCK_EX);
  struct stat old {};
  const mode_t mode = ::stat(target.constData(), &old) == 0 ? old.st_mode & 07777 : NewFileMode();
  const bool replaced = ::fchmod(file.get(), mode) == 0 && WriteAll(file.get(), bytes) && ::fsync(file.get()) == 0 &&
                        ::rename(name.constData(), target.constData()) == 0;
  if (replaced) return true;
  const int reason = errno;
  ::unlink(name.constData());
  errno = reason;
  return false;
}

// Rewrites an existing file in place: the room for the new bytes is claimed before the old bytes
// are overwritten, and the file is cut to the new length afterwards.
bool RewriteInPlace(const QByteArray& target, const QByteArray& bytes) {
  const Descriptor file(::open(target.constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  if (!file.valid() || ::fstat(file.get(), &status) != 0) return false;
  if (!S_ISREG(status.st_mode)) {
    errno = EINVAL;
    return false;
  }
  if (const int refused = bytes.isEmpty() ? 0 : ::posix_fallocate(file.get(), 0, bytes.size()); refused != 0) {
    errno = refused;
    return false;
  }
  return WriteAll(file.get(), bytes) && ::ftruncate(file.get(), bytes.size()) == 0 && ::fsync(file.get()) == 0;
}

}  // namespace

bool ReplaceFileContents(const QString& path, const QByteArray& bytes) {
  if (path.isEmpty() || path.contains(QChar(u'\0'))) {
    errno = ENOENT;
    return false;
  }
  const QString target = SaveTarget(path);
  RemoveLeftovers(target);
  const QByteArray native = QFile::encodeName(target);
  bool folderRefused = false;
  if (ReplaceThroughTemporaryFile(native, bytes, folderRefused)) return true;
  if (!folderRefused) return false;
  const int refusal = errno;
  if (RewriteInPlace(native, bytes)) return true;
  if (errno == ENOENT) errno = refusal;  // no file to rewrite: the folder's refusal is the reason
  return false;
}
