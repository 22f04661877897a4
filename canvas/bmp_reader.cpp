/*
 * Checks a BMP file's headers by hand before Qt decodes it, so that an oversized or truncated
 * picture is refused with a reason. The leading bytes become a BmpLayout, which is tested against
 * the size cap and the file's length; Qt's reader then decodes from the same open file. Each
 * refusal yields a null image.
 */
#include "canvas/bmp_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <cstdint>
#include <cstdlib>

#include "canvas/canvas_engine.h"

namespace {

constexpr qint64 kFileHeaderBytes = 14;
constexpr qint64 kCoreHeaderBytes = 12;  // the oldest info header: 16-bit width and height
constexpr qint64 kLongestHeaderNeeded = kFileHeaderBytes + 40;
constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kRunLength8 = 1;
constexpr std::uint32_t kRunLength4 = 2;

// Goes from the highest byte down: bytes 10 02 (hex) give 0x02, then 0x0210 = 528. The unsigned
// cast stops bytes from 0x80 up being sign-extended. The caller checks the length first.
std::uint32_t ReadLittleEndian(const QByteArray& bytes, int offset, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes[offset + i]);
  return value;
}

// What the headers say about the picture and where its pixel data lies.
struct BmpLayout {
  long long width = 0;
  long long height = 0;  // rows, whatever their order
  long long bitsPerPixel = 0;
  std::uint32_t compression = kUncompressed;
  long long pixelOffset = 0;
  long long imageBytes = 0;  // as the header states it; 0 when unstated
};

bool ReadLayout(const QByteArray& header, BmpLayout& layout) {
  if (header.size() < kFileHeaderBytes + kCoreHeaderBytes || !header.startsWith("BM")) return false;
  layout.pixelOffset = ReadLittleEndian(header, 10, 4);
  const long long infoBytes = ReadLittleEndian(header, 14, 4);
  // This header has no compression or image size field, so the layout keeps its defaults for both.
  if (infoBytes == kCoreHeaderBytes) {
    layout.width = ReadLittleEndian(header, 18, 2);
    layout.height = ReadLittleEndian(header, 20, 2);
    layout.bitsPerPixel = ReadLittleEndian(header, 24, 2);
    return true;
  }
  if (infoBytes < 40 || header.size() < kLongestHeaderNeeded) return false;
  layout.width = static_cast<std::int32_t>(ReadLittleEndian(header, 18, 4));
  // A negative height marks rows stored top-down; only the count matters here. A negative width is
  // kept and fails the cap check.
  layout.height = std::llabs(static_cast<std::int32_t>(ReadLittleEndian(header, 22, 4)));
  layout.bitsPerPixel = ReadLittleEndian(header, 28, 2);
  layout.compression = ReadLittleEndian(header, 30, 4);
  layout.imageBytes = ReadLittleEndian(header, 34, 4);
  return true;
}

// Why the picture cannot be read from a file of `fileBytes` bytes: too large for the engine, or its
// pixel data cut short; empty when it can.
QString LayoutProblem(const BmpLayout& layout, qint64 fileBytes) {
  // Tested first because it also bounds the row arithmetic below, which then cannot overflow.
  if (!BitmapFitsCap(layout.width, layout.height)) {
    return QStringLiteral("the picture is %1 x %2 pixels, more than the canvas holds")
        .arg(layout.width)
        .arg(layout.height);
  }
  bool complete = false;
  if (layout.compression == kRunLength8 || layout.compression == kRunLength4) {
    // Run-length data has no size that follows from the dimensions, so the stated one is used;
    // when that is 0, at least one byte must follow the offset.
    complete = fileBytes > layout.pixelOffset && fileBytes - layout.pixelOffset >= layout.imageBytes;
  } else {
    // Rows are padded to 4 bytes: 5 pixels of 24 bits give (120 + 31) / 32 * 4 = 16.
    const long long rowBytes = (layout.width * layout.bitsPerPixel + 31) / 32 * 4;
    complete = fileBytes - layout.pixelOffset >= rowBytes * layout.height;
  }
  return complete ? QString() : QStringLiteral("the file is cut short");
}

QImage Refuse(QString* problem, const QString& reason) {
  if (problem) *problem = reason;
  return {};
}

}  // namespace

QImage LoadBmpFile(const QString& path, QString* problem) {
  if (!QFileInfo(path).isFile()) return Refuse(problem, QStringLiteral("it is not a regular file"));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return Refuse(problem, file.errorString());
  BmpLayout layout;
  // Peeking leaves the file position at the start, where the image reader has to begin.
  if (!ReadLayout(file.peek(kLongestHeaderNeeded), layout))
    return Refuse(problem, QStringLiteral("it is not a BMP file"));
  if (const QString reason = LayoutProblem(layout, file.size()); !reason.isEmpty()) return Refuse(problem, reason);
  QImageReader reader(&file, "bmp");
  reader.setAutoDetectImageFormat(false);
  const QImage image = reader.read();
  if (image.isNull()) return Refuse(problem, reader.errorString());
  return image.convertToFormat(QImage::Format_RGB32);
}
