#include "render/sprite_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#include "canvas/canvas_engine.h"
#include "platform/file_name_text.h"
#include "render/sprite_file_jpeg.h"
#include "render/sprite_file_png.h"

namespace {

constexpr qint64 kReadAheadBytes = 64 * 1024;
constexpr qint64 kLargestCheckedFile = 256 * 1024 * 1024;

// Decoding allocates at most as much as the largest bitmap holds (4 bytes a pixel).
constexpr int kDecodeLimitMiB = static_cast<int>(kMaxBitmapPixels * 4 / (1024 * 1024));

// The format a file's first bytes announce, of the four we decode; empty for anything else.
QByteArray SniffFormat(const QByteArray& start) {
  if (start.startsWith("\x89PNG\r\n\x1A\n")) return "png";
  if (start.startsWith("\xFF\xD8\xFF")) return "jpeg";
  if (start.startsWith("GIF87a") || start.startsWith("GIF89a")) return "gif";
  if (start.startsWith("BM")) return "bmp";
  return {};
}

// The decoders read JPEG and GIF data in large blocks, so a block that comes back short is normal
// for them and only a read that finds nothing left shows that the image went on past the end of
// the file. The BMP and PNG decoders ask for exactly the bytes they need next.
bool ReadsInBlocks(const QByteArray& format) { return format == "jpeg" || format == "gif"; }

// The size Qt's reader states for a header. For a BMP file that stores its rows from the top
// down it gives the header's negative height, although it decodes the image upright.
QSize TrueSize(QSize stated, const QByteArray& format) {
  const bool topDown = stated.height() < 0 && stated.height() > std::numeric_limits<int>::min();
  if (format == "bmp" && stated.width() > 0 && topDown) return {stated.width(), -stated.height()};
  return stated;
}

// Qt's image readers pass the complaints of libpng and libjpeg on as warnings of their own
// ("libpng error: Read Error"). A sprite that does not decode is told to the user in one line
// of the programs' own, so while a sprite decodes on this thread those warnings are left out.
thread_local bool decodingSprite = false;
QtMessageHandler passOn = nullptr;

void LeaveOutReaderMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const bool fromReader = context.category != nullptr && QByteArrayView(context.category).startsWith("qt.gui.imageio");
  if (!(decodingSprite && fromReader)) passOn(type, context, message);
}

class ReaderMessagesLeftOut {
 public:
  ReaderMessagesLeftOut() {
    static const bool installed = (passOn = qInstallMessageHandler(LeaveOutReaderMessages), true);
    (void)installed;
    decodingSprite = true;
  }
  ReaderMessagesLeftOut(const ReaderMessagesLeftOut&) = delete;
  ReaderMessagesLeftOut& operator=(const ReaderMessagesLeftOut&) = delete;
  ~ReaderMessagesLeftOut() { decodingSprite = false; }
};

}  // namespace

SpriteFileDevice::~SpriteFileDevice() {
  if (fd_ >= 0) ::close(fd_);
}

bool SpriteFileDevice::OpenRegularFile(const QByteArray& nativePath) {
  const int fd = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  size_ = status.st_size;
  return open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

QByteArray SpriteFileDevice::TakeWhole(qint64 limit) {
  if (blockStart_ == 0 && block_.size() == size_) {
    blockStart_ = 0;
    return std::exchange(block_, QByteArray());
  }
  QByteArray whole;
  whole.resize(std::min(size_, limit + 1));
  ssize_t got;
  do {
    got = ::pread(fd_, whole.data(), static_cast<std::size_t>(whole.size()), 0);
  } while (got < 0 && errno == EINTR);
  whole.resize(std::max<qsizetype>(got, 0));
  return whole;
}

void SpriteFileDevice::ForgetReads() {
  readAtEnd_ = false;
  readCutShort_ = false;
}

qint64 SpriteFileDevice::readData(char* data, qint64 maxSize) {
  const qint64 start = pos();
  qint64 copied = 0;
  while (copied < maxSize && start + copied < size_) {
    const qint64 offset = start + copied;
    const bool inBlock = offset >= blockStart_ && offset < blockStart_ + block_.size();
    if (!inBlock && !ReadAhead(offset)) break;
    const qint64 count = std::min(maxSize - copied, blockStart_ + block_.size() - offset);
    std::memcpy(data + copied, block_.constData() + (offset - blockStart_), static_cast<std::size_t>(count));
    copied += count;
  }
  if (maxSize > 0 && copied == 0) readAtEnd_ = true;
  if (copied < maxSize) readCutShort_ = true;
  return copied;
}

qint64 SpriteFileDevice::writeData(const char* /*data*/, qint64 /*maxSize*/) { return -1; }

// Fills the block with the file's bytes from `offset` on; false when there are none (the file
// may have shrunk since it was opened).
bool SpriteFileDevice::ReadAhead(qint64 offset) {
  block_.resize(std::min(kReadAheadBytes, size_ - offset));
  ssize_t got;
  do {
    got = ::pread(fd_, block_.data(), static_cast<std::size_t>(block_.size()), offset);
  } while (got < 0 && errno == EINTR);
  block_.resize(std::max<qsizetype>(got, 0));
  blockStart_ = offset;
  return got > 0;
}

SpriteFile::SpriteFile(const QString& path) : SpriteFile(NativeFileName(path)) {}

SpriteFile::SpriteFile(const QByteArray& nativePath) {
  if (!file_.OpenRegularFile(nativePath)) return;
  format_ = SniffFormat(file_.peek(8));
  if (format_ == "png") fast_ = OpenPngSprite(file_);
  if (format_ == "jpeg") fast_ = OpenJpegSprite(file_);
  if (fast_) {
    headerSize_ = fast_->Size();
  } else if (!format_.isEmpty()) {
    OpenWithQt();
  }
}

// Reads the header again from the file's start, through Qt.
void SpriteFile::OpenWithQt() {
  fast_.reset();
  file_.seek(0);
  file_.ForgetReads();
  reader_ = std::make_unique<QImageReader>(&file_, format_);
  reader_->setAutoDetectImageFormat(false);
  reader_->setAutoTransform(false);
  headerSize_ = QSize(0, 0);
  if (!QtReadsSoundly(false)) return;
  const ReaderMessagesLeftOut quiet;
  const QSize size = TrueSize(reader_->size(), format_);
  headerSize_ = size.isValid() ? size : QSize(0, 0);
}

QImage SpriteFile::Decode() {
  if (fast_) {
    QImage image = fast_->Decode();
    if (!image.isNull()) return image;
  }
  return DecodeWithQt();
}

bool SpriteFile::DecodesParts() const { return fast_ && fast_->DecodesParts(); }

// A fast decoder that fails is done with: Decode goes to Qt afterwards.
QImage SpriteFile::DecodePart(const QRect& part) {
  if (!DecodesParts()) return {};
  QImage image = fast_->DecodePart(part);
  if (image.isNull()) fast_.reset();
  return image;
}

QImage SpriteFile::DecodeWithQt() {
  if (!reader_ && !format_.isEmpty()) OpenWithQt();
  if (headerSize_.isEmpty() || !QtReadsSoundly(true)) return {};
  QImageReader::setAllocationLimit(kDecodeLimitMiB);
  file_.ForgetReads();
  const ReaderMessagesLeftOut quiet;
  QImage image;
  if (!reader_->read(&image) || (RanOutOfData() && !ImageDataComplete())) return {};
  return image;
}

bool SpriteFile::RanOutOfData() const { return ReadsInBlocks(format_) ? file_.ReadAtEnd() : file_.ReadCutShort(); }

// libpng, under Qt's PNG reader, writes its errors to standard error itself, so a PNG file it
// would fail on (up to its header, or `withRows` through every row) is not given to it, nor one
// that Qt misreads.
bool SpriteFile::QtReadsSoundly(bool withRows) {
  if (format_ != "png") return true;
  const QByteArray bytes = file_.TakeWhole(kLargestCheckedFile);
  if (bytes.size() > kLargestCheckedFile) return true;
  return LibpngReadsWhole(bytes, withRows) && !QtMisreadsPng(bytes);
}

// Qt's JPEG reader reads past the end of a file that lacks only its end marker as well as of one
// cut inside its image data; the image data themselves tell the two apart.
bool SpriteFile::ImageDataComplete() {
  if (format_ != "jpeg") return false;
  file_.seek(0);
  return JpegImageDataComplete(file_);
}
