#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_system.h"
#include "platform/temporary_file.h"
#include "platform/write_target.h"

namespace {

QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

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

// Writes the bytes to a temporary file beside the target and renames it over the target.
// Sets `folderRefused` when the folder takes no new file.
bool ReplaceThroughTemporaryFile(const WriteTarget& target, const QByteArray& bytes, bool& folderRefused) {
  TemporaryFile file(target.path.left(target.path.lastIndexOf('/') + 1));
  if (!file.valid()) {
    folderRefused = errno == EACCES || errno == EPERM || errno == EROFS;
    return false;
  }
  return file.fill(bytes, target.exists ? target.mode : NewFileMode()) && file.placeAt(target.path);
}

// Makes the open file at least `size` bytes long without touching its first `oldSize` bytes.
// Where the file system cannot reserve room, the bytes past the old end are written instead; a
// failure cuts the file back to its old length.
bool ClaimRoom(int fd, const QByteArray& bytes, off_t oldSize) {
  if (bytes.size() <= oldSize) return true;
  if (::fallocate(fd, 0, 0, bytes.size()) == 0) return true;
  if (errno != EOPNOTSUPP && errno != ENOSYS) return false;
  if (::lseek(fd, oldSize, SEEK_SET) == oldSize && WriteAll(fd, bytes.sliced(oldSize)) && ::fsync(fd) == 0) return true;
  const int reason = errno;
  // Best effort: the write has failed already, and its reason is the one to report.
  [[maybe_unused]] const int cut = ::ftruncate(fd, oldSize);
  errno = reason;
  return false;
}

// Rewrites an existing file in place: the room for the new bytes is claimed before the old bytes
// are overwritten, and the file is cut to the new length afterwards.
bool RewriteInPlace(const WriteTarget& target, const QByteArray& bytes) {
  const Descriptor file(::open(target.path.constData(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  if (!file.valid() || ::fstat(file.get(), &status) != 0) return false;
  if (!S_ISREG(status.st_mode)) {
    errno = EINVAL;
    return false;
  }
  return ClaimRoom(file.get(), bytes, status.st_size) && ::lseek(file.get(), 0, SEEK_SET) == 0 &&
         WriteAll(file.get(), bytes) && ::ftruncate(file.get(), bytes.size()) == 0 && ::fsync(file.get()) == 0;
}

}  // namespace

QString ReplaceFileContents(const QString& path, const QByteArray& bytes) {
  const WriteTarget target = ResolveWriteTarget(path);
  if (target.path.isEmpty()) return target.problem;
  RemoveLeftovers(target.path);
  bool folderRefused = false;
  if (ReplaceThroughTemporaryFile(target, bytes, folderRefused)) return {};
  if (!folderRefused || !target.exists) return Reason(errno);
  const int refusal = errno;
  if (RewriteInPlace(target, bytes)) return {};
  return Reason(errno == ENOENT ? refusal : errno);  // no file to rewrite: the folder's refusal says why
}

void ReportNotWritten(const QString& path, const QString& problem) {
  ReportFileProblem(QStringLiteral("cannot write %1: %2").arg(path, problem));
}
