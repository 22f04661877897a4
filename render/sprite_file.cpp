#include "render/sprite_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "canvas/canvas_engine.h"

namespace {

bool IsSpriteFormat(const QByteArray& format) {
  return format == "bmp" || format == "jpeg" || format == "gif" || format == "png";
}

// The decoders read JPEG and GIF data in large blocks, so a block that comes back short is normal
// for them and only a read that finds nothing left shows that the image went on past the end of
// the file. The BMP and PNG decoders ask for exactly the bytes they need next.
bool ReadsInBlocks(const QByteArray& format) { return format == "jpeg" || format == "gif"; }

// Decoding allocates at most as much as the largest bitmap holds (4 bytes a pixel).
constexpr int kDecodeLimitMiB = static_cast<int>(kMaxBitmapPixels * 4 / (1024 * 1024));

}  // namespace

void WatchedFile::ForgetReads() {
  readAtEnd_ = false;
  readCutShort_ = false;
}

qint64 WatchedFile::readData(char* data, qint64 maxSize) {
  const qint64 got = QFile::readData(data, maxSize);
  if (maxSize > 0 && got <= 0) readAtEnd_ = true;
  if (got < maxSize) readCutShort_ = true;
  return got;
}

SpriteFile::SpriteFile(const QString& path) {
  if (!OpenRegularFile(path)) return;
  reader_.setDevice(&file_);
  reader_.setAutoTransform(false);
  format_ = reader_.format();
  if (!IsSpriteFormat(format_)) return;
  const QSize size = reader_.size();
  if (size.isValid()) headerSize_ = size;
}

// Opens without blocking (a FIFO would otherwise wait for a writer) and keeps the file only when
// what was opened is a regular file, so no device or pipe is ever read.
bool SpriteFile::OpenRegularFile(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat status{};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
      !file_.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return false;
  }
  return true;
}

QImage SpriteFile::Decode() {
  if (headerSize_.isEmpty()) return {};
  QImageReader::setAllocationLimit(kDecodeLimitMiB);
  file_.ForgetReads();
  QImage image;
  if (!reader_.read(&image) || RanOutOfData()) return {};
  return image;
}

bool SpriteFile::RanOutOfData() const {
  return ReadsInBlocks(format_) ? file_.ReadAtEnd() : file_.ReadCutShort();
}
