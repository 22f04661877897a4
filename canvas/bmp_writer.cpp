// SaveTargetBmp: a target's picture as an uncompressed, bottom-up 24-bit BMP file.
#include <QByteArray>
#include <cstdint>

#include "canvas/draw_target.h"
#include "platform/file_replace.h"

namespace {

constexpr std::uint32_t kHeaderBytes = 54;

void PutLittleEndian(QByteArray& bytes, qsizetype offset, std::uint32_t value, qsizetype size) {
  for (qsizetype i = 0; i < size; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The buffer starts zeroed, so row padding and the header fields not set here, compression among
// them, stay 0.
QByteArray EncodeBmp(const QImage& picture) {
  const auto width = static_cast<std::uint32_t>(picture.width());
  const auto height = static_cast<std::uint32_t>(picture.height());
  // Rounds the row up to a multiple of 4 bytes: width 5 gives 15 + 3 = 18, masked down to 16.
  const std::uint32_t stride = (width * 3 + 3) & ~3u;
  QByteArray bytes(static_cast<qsizetype>(kHeaderBytes + static_cast<std::uint64_t>(stride) * height), 0);
  bytes[0] = 'B';
  bytes[1] = 'M';
  PutLittleEndian(bytes, 2, kHeaderBytes + stride * height, 4);
  PutLittleEndian(bytes, 10, kHeaderBytes, 4);
  PutLittleEndian(bytes, 14, 40, 4);
  PutLittleEndian(bytes, 18, width, 4);
  PutLittleEndian(bytes, 22, height, 4);
  PutLittleEndian(bytes, 26, 1, 2);
  PutLittleEndian(bytes, 28, 24, 2);
  for (std::uint32_t y = 0; y < height; ++y) {
    // The positive height in the header declares the bottom row first, so file row 0 takes the
    // picture's last line. Reading QRgb values requires 32-bit pixels.
    const auto* source = reinterpret_cast<const QRgb*>(picture.constScanLine(static_cast<int>(height - 1 - y)));
    char* row = bytes.data() + kHeaderBytes + static_cast<std::size_t>(stride) * y;
    for (std::uint32_t x = 0; x < width; ++x) {
      row[3 * x] = static_cast<char>(qBlue(source[x]));
      row[3 * x + 1] = static_cast<char>(qGreen(source[x]));
      row[3 * x + 2] = static_cast<char>(qRed(source[x]));
    }
  }
  return bytes;
}

}  // namespace

void SaveTargetBmp(DrawTarget& target, const QString& path) {
  // Fitting may change the picture, so it precedes the null test and the encoding.
  FitToControl(target);
  if (target.picture.isNull()) return;
  // The whole file is encoded in memory before the path is handed over; an empty result means
  // success.
  const QString problem = ReplaceFileContents(path, EncodeBmp(target.picture));
  if (!problem.isEmpty()) ReportNotWritten(path, problem);
}
