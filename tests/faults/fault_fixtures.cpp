/*
 * Makes the faults and the test data for the fault tests, mostly through direct Linux calls. The
 * scoped types change process or mount state in the constructor and put it back in the destructor,
 * so their lifetime bounds the fault; the system call filter has no such end. Helpers assert
 * nothing themselves, and several report failure only through their result. The BMP builders share
 * BmpStride, which keeps the size in the header equal to the rows that follow it.
 */
#include "tests/faults/fault_fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

TinyDisk::TinyDisk(const QString& folder, int bytes) : native_(QFile::encodeName(folder)) {
  const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
  mounted_ = ::mount("tmpfs", native_.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0;
  if (!mounted_) error_ = QString::fromLocal8Bit(std::strerror(errno));
}

TinyDisk::~TinyDisk() {
  // Unmounts only what this object mounted. MNT_DETACH lets that succeed even while a file in it
  // is still open.
  if (mounted_) ::umount2(native_.constData(), MNT_DETACH);
}

qint64 FillDisk(const QString& path) {
  QFile file(path);
  // Unbuffered, so each write meets the full disk at once instead of at a later flush.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return 0;
  const QByteArray block(4096, '\0');
  qint64 written = 0;
  // A short write still counts; the loop ends at the first write that stores nothing or fails.
  for (qint64 got; (got = file.write(block)) > 0;) written += got;
  return written;
}

bool DenyFallocate() {
  // Loads the system call number and compares it: on SYS_fallocate it falls through to the error
  // return, otherwise it jumps over that one instruction to the allow.
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_fallocate, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EOPNOTSUPP & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  // The first prctl must come first: without it the kernel refuses a filter from an unprivileged
  // process.
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) == 0;
}

int StartChildProcess(const std::function<int()>& body) {
  const pid_t child = ::fork();
  // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
  // otherwise run or be written twice. Only the low 8 bits of the status reach the parent.
  if (child == 0) ::_exit(body());
  return child;
}

int InChildProcess(const std::function<int()>& body) { return WaitForChildProcess(StartChildProcess(body)); }

int WaitForChildProcess(int child) {
  // Passing -1 on to waitpid would wait for any child at all.
  if (child < 0) return -1;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool PlantLinkOfAnotherUser(const QString& target, const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  // lchown changes the link itself, where chown would follow it to the target.
  return ::symlink(QFile::encodeName(target).constData(), native.constData()) == 0 &&
         ::lchown(native.constData(), kOtherUser, kOtherUser) == 0;
}

StderrCapture::StderrCapture() {
  // Text buffered earlier must go to the old destination before the descriptor is switched.
  std::fflush(stderr);
  file_ = ::open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  saved_ = ::dup(STDERR_FILENO);
  if (file_ >= 0) ::dup2(file_, STDERR_FILENO);
}

StderrCapture::~StderrCapture() {
  // Flushed while standard error still leads to the file, so captured text does not spill into the
  // restored stream.
  std::fflush(stderr);
  if (saved_ >= 0) ::dup2(saved_, STDERR_FILENO);
  if (saved_ >= 0) ::close(saved_);
  if (file_ >= 0) ::close(file_);
}

QByteArray StderrCapture::text() const {
  std::fflush(stderr);
  QByteArray text;
  char block[4096];
  for (off_t at = 0;;) {
    // pread leaves the file offset alone. Standard error shares that offset, so moving it would
    // misplace later output.
    const ssize_t got = ::pread(file_, block, sizeof block, at);
    if (got <= 0) return text;
    text.append(block, got);
    at += got;
  }
}

// A process has one alarm: a second Watchdog replaces the first, and destroying either cancels it.
// Forked children do not inherit it.
Watchdog::Watchdog(unsigned seconds) { ::alarm(seconds); }
Watchdog::~Watchdog() { ::alarm(0); }

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QStringList EntriesOf(const QString& folder) {
  // System makes QDir list broken links and special files as well.
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString LinkTarget(const QString& path) {
  const QFileInfo info(path);
  return info.isSymLink() ? info.symLinkTarget() : QStringLiteral("<no link>");
}

// Adding 3 before the integer division rounds up: width 5 gives 15 bytes, (15 + 3) / 4 * 4 = 16.
int BmpStride(int width) { return (width * 3 + 3) / 4 * 4; }

namespace {

// Lowest byte first: 0x1234 in two bytes becomes 34 12. The field must lie inside `bytes`.
void PutLittleEndian(QByteArray& bytes, int offset, quint32 value, int size) {
  for (int i = 0; i < size; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

QByteArray BmpHeader(int width, int height) {
  // Computed in 64 bits; 2 x 2 pixels give 54 + 8 * 2 = 70. The header field keeps only the low 32
  // bits.
  const qint64 size = kBmpHeaderBytes + qint64{BmpStride(width)} * height;
  QByteArray bytes(kBmpHeaderBytes, '\0');
  bytes[0] = 'B';
  bytes[1] = 'M';
  PutLittleEndian(bytes, 2, static_cast<quint32>(size), 4);
  PutLittleEndian(bytes, 10, kBmpHeaderBytes, 4);
  PutLittleEndian(bytes, 14, 40, 4);
  PutLittleEndian(bytes, 18, static_cast<quint32>(width), 4);
  // A positive height means that the bottom row comes first.
  PutLittleEndian(bytes, 22, static_cast<quint32>(height), 4);
  PutLittleEndian(bytes, 26, 1, 2);
  PutLittleEndian(bytes, 28, 24, 2);
  return bytes;
}

QByteArray SolidBmp(int width, int height, QRgb color) {
  // BMP stores blue, green, red; the padding stays zero. One row serves for all, since they are
  // equal.
  QByteArray row(BmpStride(width), '\0');
  for (int x = 0; x < width; ++x) {
    row[x * 3] = static_cast<char>(qBlue(color));
    row[x * 3 + 1] = static_cast<char>(qGreen(color));
    row[x * 3 + 2] = static_cast<char>(qRed(color));
  }
  QByteArray bytes = BmpHeader(width, height);
  bytes.reserve(bytes.size() + qsizetype{row.size()} * height);
  for (int y = 0; y < height; ++y) bytes += row;
  return bytes;
}
