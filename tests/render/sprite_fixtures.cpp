/*
 * Assembles image files in memory, byte by byte, and handles the plain file reading and writing
 * around them. Integers go through small append helpers in the byte order each format wants: low
 * byte first for GIF and BMP, high byte first for PNG. Both PNG builders frame their parts with
 * AppendPngChunk, and PngChunks undoes that framing. Header fields are written as passed, without
 * being checked against the pixel data, so the caller keeps the two consistent.
 */
#include "tests/render/sprite_fixtures.h"

#include <QColorSpace>
#include <QFile>
#include <QtEndian>

#include "platform/controls.h"

CanvasWindow::CanvasWindow(int width, int height) : window_(std::make_unique<QWidget>()) {
  window_->resize(width, height);
  // Created before show(): Qt leaves a child widget hidden if it is added to a parent that is
  // already visible.
  canvas_ = new CanvasControl(window_.get(), kCanvasId);
  canvas_->setGeometry(0, 0, width, height);
  window_->show();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  // A file that cannot be opened and an empty file both give an empty array.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::string Narrow(const QString& path) { return QFile::encodeName(path).toStdString(); }

namespace {

// Keeps the low 16 bits: 300 (0x012C) becomes 2C 01.
void AppendLittle16(QByteArray& bytes, int value) {
  bytes.append(static_cast<char>(value & 0xFF));
  bytes.append(static_cast<char>((value >> 8) & 0xFF));
}

void AppendBig32(QByteArray& bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.append(static_cast<char>((value >> shift) & 0xFF));
}

// LZW data with a minimum code size of 2 that sends a clear code before every pixel, so the code
// width stays at 3 bits and no string table is ever built.
QByteArray UncompressedLzw(const std::vector<int>& indices) {
  // With 2-bit indices the clear code is 1 << 2 and the end code follows it, so an index must stay
  // within 0 to 3 or it would be read as one of them.
  constexpr int kClear = 4, kEnd = 5, kBits = 3;
  QByteArray data;
  std::uint32_t pending = 0;
  int pendingBits = 0;
  auto put = [&](int code) {
    // Codes are packed from the lowest bit up. A single index 1 sends 4, 1, 5, which is 4 + (1 <<
    // 3) + (5 << 6) = 0x14C, stored as 4C 01.
    pending |= static_cast<std::uint32_t>(code) << pendingBits;
    pendingBits += kBits;
    while (pendingBits >= 8) {
      data.append(static_cast<char>(pending & 0xFF));
      pending >>= 8;
      pendingBits -= 8;
    }
  };
  for (int index : indices) {
    put(kClear);
    put(index);
  }
  put(kEnd);
  // The last partial byte goes out with its unused high bits zero.
  if (pendingBits > 0) data.append(static_cast<char>(pending & 0xFF));
  return data;
}

std::uint32_t Crc32(const QByteArray& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (char byte : bytes) {
    // The cast stops a negative char from being sign-extended into the upper 24 bits of the CRC.
    crc ^= static_cast<std::uint8_t>(byte);
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

}  // namespace

// The length counts the payload alone, while the CRC covers type and payload. The type must be a
// null-terminated string of four characters.
void AppendPngChunk(QByteArray& bytes, const char* type, const QByteArray& payload) {
  AppendBig32(bytes, static_cast<std::uint32_t>(payload.size()));
  const QByteArray typed = QByteArray(type) + payload;
  bytes.append(typed);
  AppendBig32(bytes, Crc32(typed));
}

std::vector<std::pair<QByteArray, QByteArray>> PngChunks(const QByteArray& png) {
  std::vector<std::pair<QByteArray, QByteArray>> chunks;
  // Starts after the 8-byte signature, which is not checked. The 12 bytes are length, type and
  // CRC, the least a chunk can take; the CRC is skipped unverified.
  for (qsizetype at = 8; at + 12 <= png.size();) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(png.constData() + at);
    const qsizetype length = qsizetype{b[0]} << 24 | qsizetype{b[1]} << 16 | qsizetype{b[2]} << 8 | b[3];
    // A chunk running past the end stops the walk, and those already found are still returned.
    if (at + 12 + length > png.size()) break;
    chunks.emplace_back(png.mid(at + 4, 4), png.mid(at + 8, length));
    at += 12 + length;
  }
  return chunks;
}

QByteArray GifBytes(int width, int height, const std::vector<QRgb>& palette, const std::vector<int>& indices,
                    int transparentIndex) {
  return GifFramesBytes(width, height, palette, {indices}, transparentIndex);
}

QByteArray GifFramesBytes(int width, int height, const std::vector<QRgb>& palette,
                          const std::vector<std::vector<int>>& frames, int transparentIndex) {
  QByteArray gif("GIF89a");
  AppendLittle16(gif, width);
  AppendLittle16(gif, height);
  // The high bit announces the table, and the low three bits hold 1, giving 2 << 1 = 4 entries.
  gif.append(static_cast<char>(0x81));  // global colour table of 4 entries
  gif.append('\0');                     // background index
  gif.append('\0');                     // no aspect ratio
  for (int i = 0; i < 4; ++i) {
    // Missing palette entries become black, and entries after the fourth are ignored.
    const QRgb colour = i < static_cast<int>(palette.size()) ? palette[i] : 0;
    gif.append(static_cast<char>(qRed(colour)));
    gif.append(static_cast<char>(qGreen(colour)));
    gif.append(static_cast<char>(qBlue(colour)));
  }
  for (const std::vector<int>& indices : frames) {
    if (transparentIndex >= 0) {
      gif.append("\x21\xF9\x04\x01", 4);  // graphic control extension with a transparent index
      AppendLittle16(gif, 0);
      gif.append(static_cast<char>(transparentIndex));
      gif.append('\0');
    }
    gif.append(',');  // image descriptor
    AppendLittle16(gif, 0);
    AppendLittle16(gif, 0);
    AppendLittle16(gif, width);
    AppendLittle16(gif, height);
    gif.append('\0');
    gif.append('\x02');  // minimum code size
    const QByteArray data = UncompressedLzw(indices);
    // A block's size must fit in one byte, so 300 bytes become blocks of 255 and 45. The data
    // always holds at least the end code, so no zero size appears before the terminator.
    for (qsizetype at = 0; at < data.size(); at += 255) {
      const QByteArray block = data.mid(at, 255);
      gif.append(static_cast<char>(block.size()));
      gif.append(block);
    }
    gif.append('\0');  // block terminator
  }
  gif.append(';');  // trailer
  return gif;
}

QByteArray PngWithoutPixels(std::uint32_t width, std::uint32_t height) {
  QByteArray png("\x89PNG\r\n\x1A\n", 8);
  QByteArray header;
  AppendBig32(header, width);
  AppendBig32(header, height);
  // The explicit length is needed because the zero bytes would otherwise end the string early.
  header.append("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
  AppendPngChunk(png, "IHDR", header);
  AppendPngChunk(png, "IDAT", QByteArray("\x78\x9C", 2));
  AppendPngChunk(png, "IEND", {});
  return png;
}

QByteArray PngBytes(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType, int interlace,
                    const QByteArray& filteredRows, const std::vector<std::pair<QByteArray, QByteArray>>& chunks) {
  QByteArray png("\x89PNG\r\n\x1A\n", 8);
  QByteArray header;
  AppendBig32(header, width);
  AppendBig32(header, height);
  header.append(static_cast<char>(bitDepth));
  header.append(static_cast<char>(colourType));
  header.append("\x00\x00", 2);  // deflate, adaptive filtering
  header.append(static_cast<char>(interlace));
  AppendPngChunk(png, "IHDR", header);
  for (const auto& [type, contents] : chunks) AppendPngChunk(png, type.constData(), contents);
  // qCompress puts a 4-byte uncompressed size before the zlib stream, and IDAT takes the stream
  // alone.
  AppendPngChunk(png, "IDAT", qCompress(filteredRows).mid(4));  // without Qt's length prefix
  AppendPngChunk(png, "IEND", {});
  return png;
}

QImage Untagged(QImage image) {
  image.setColorSpace(QColorSpace());
  return image;
}

QImage DistinctColours(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  // Red depends only on x and green only on y, so no two pixels match. The far corner (19, 9)
  // gives 211, 177, 78, still within a byte.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(40 + 9 * x, 60 + 13 * y, 200 - 5 * x - 3 * y));
  }
  return image;
}

namespace {

void PutLittle(QByteArray& bytes, std::uint32_t value, int count) {
  for (int i = 0; i < count; ++i) bytes.append(static_cast<char>(value >> (8 * i) & 0xFF));
}

}  // namespace

QByteArray BmpBytes(const QImage& image, int bitsPerPixel, bool topDown) {
  const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
  const int bytesPerPixel = bitsPerPixel / 8;
  // Rounds each row up to a multiple of 4 bytes: 5 pixels at 24 bits take 15 bytes, stored as 16.
  const int rowBytes = (pixels.width() * bytesPerPixel + 3) & ~3;
  const auto dataBytes = static_cast<std::uint32_t>(rowBytes * pixels.height());
  const int height = topDown ? -pixels.height() : pixels.height();
  QByteArray bytes("BM");
  // The pixel data starts at 54, after a 14-byte file header and a 40-byte info header.
  PutLittle(bytes, 54 + dataBytes, 4);
  PutLittle(bytes, 0, 4);
  PutLittle(bytes, 54, 4);
  PutLittle(bytes, 40, 4);
  PutLittle(bytes, static_cast<std::uint32_t>(pixels.width()), 4);
  // The cast keeps the two's complement bits, so a top-down height of -2 is stored as FE FF FF FF.
  PutLittle(bytes, static_cast<std::uint32_t>(height), 4);
  PutLittle(bytes, 1, 2);
  PutLittle(bytes, static_cast<std::uint32_t>(bitsPerPixel), 2);
  PutLittle(bytes, 0, 4);  // no compression
  PutLittle(bytes, dataBytes, 4);
  PutLittle(bytes, 2835, 4);
  PutLittle(bytes, 2835, 4);
  PutLittle(bytes, 0, 4);
  PutLittle(bytes, 0, 4);
  for (int row = 0; row < pixels.height(); ++row) {
    const int y = topDown ? row : pixels.height() - 1 - row;
    // Padding is counted from the row's own start, since the 54 header bytes are not a multiple of
    // 4.
    const qsizetype start = bytes.size();
    // Writing 0xRRGGBB low byte first gives the blue, green, red order of BMP; at 32 bits the
    // fourth byte is zero.
    for (int x = 0; x < pixels.width(); ++x) PutLittle(bytes, pixels.pixel(x, y) & 0xFFFFFF, bytesPerPixel);
    while (bytes.size() - start < rowBytes) bytes.append('\0');
  }
  return bytes;
}
