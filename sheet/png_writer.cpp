#include "sheet/png_writer.h"

#include <libdeflate.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// Memory holds a QRgb 0xAARRGGBB as B, G, R, A, and an RGBA pixel's bytes as the value 0xAABBGGRR,
// only on a little-endian machine.
static_assert(std::endian::native == std::endian::little);

// The fastest level: on a full-turn sheet of the default sprite at zoom 400 the next one makes the
// whole export a third slower for a file only 6% smaller.
constexpr int kDeflateLevel = 1;
constexpr std::uint8_t kUpFilter = 2;

// The file's parts: the signature, IHDR, then IDAT's data, which IDAT's CRC and IEND follow.
constexpr char kSignature[] = "\x89PNG\r\n\x1A\n";
constexpr qsizetype kSignatureBytes = 8;
constexpr qsizetype kHeaderBytes = 13;
constexpr qsizetype kChunkFrameBytes = 12;  // length, type and CRC around a chunk's data
constexpr qsizetype kDataChunkAt = kSignatureBytes + kChunkFrameBytes + kHeaderBytes;
constexpr qsizetype kDataAt = kDataChunkAt + 8;
constexpr qsizetype kBytesAfterData = 4 + kChunkFrameBytes;

struct CompressorFree {
  void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

// An ARGB32 pixel's bytes in PNG's order: red and blue change places.
std::uint32_t RgbaOrder(QRgb pixel) { return (pixel & 0xFF00FF00u) | (pixel >> 16 & 0xFFu) | (pixel & 0xFFu) << 16; }

// Each byte of `pixel` less the same byte of `above`, modulo 256, all four at once.
std::uint32_t ByteDifferences(std::uint32_t pixel, std::uint32_t above) {
  constexpr std::uint32_t kHighBits = 0x80808080u;
  return ((pixel | kHighBits) - (above & ~kHighBits)) ^ ((pixel ^ ~above) & kHighBits);
}

// A row's bytes after its filter byte: each pixel less the one above it, which turns the rows that
// a zoomed sprite repeats into zeros. On a full-turn sheet this deflates faster than no filter or
// the left neighbour's, into a file a sixth smaller than without one.
void FilterRow(const QRgb* row, const QRgb* above, int width, std::uint8_t* out) {
  for (int x = 0; x < width; ++x) {
    const std::uint32_t difference = RgbaOrder(ByteDifferences(row[x], above[x]));
    std::memcpy(out + 4 * static_cast<std::size_t>(x), &difference, 4);
  }
}

// Every row of `argb` with its filter byte in front, as PNG deflates them; null when memory runs
// out.
std::unique_ptr<std::uint8_t[]> FilteredRows(const QImage& argb, std::size_t rowBytes) {
  std::unique_ptr<std::uint8_t[]> rows(new (std::nothrow) std::uint8_t[rowBytes * argb.height()]);
  if (!rows) return rows;
  const std::vector<QRgb> zeros(argb.width());  // the row above the first, as PNG counts it
  const QRgb* above = zeros.data();
  for (int y = 0; y < argb.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    rows[y * rowBytes] = kUpFilter;
    FilterRow(row, above, argb.width(), &rows[y * rowBytes + 1]);
    above = row;
  }
  return rows;
}

// `size` bytes still to be written; empty when memory runs out, which Qt reports by throwing.
QByteArray UnwrittenBytes(qsizetype size) {
  try {
    return QByteArray(size, Qt::Uninitialized);
  } catch (const std::bad_alloc&) {
    return {};
  }
}

void PutBig32(std::uint32_t value, char* out) {
  for (int k = 0; k < 4; ++k) out[k] = static_cast<char>(value >> (24 - 8 * k));
}

// Puts the chunk at `chunk`, whose type and `length` bytes of data are in place, into its frame:
// the length before, the CRC after.
void FrameChunk(char* chunk, qsizetype length) {
  PutBig32(static_cast<std::uint32_t>(length), chunk);
  const auto crc = static_cast<std::uint32_t>(libdeflate_crc32(0, chunk + 4, static_cast<std::size_t>(4 + length)));
  PutBig32(crc, chunk + 8 + length);
}

// The signature and the IHDR chunk of an 8-bit RGBA, non-interlaced picture of that size.
void WriteHead(QSize size, char* out) {
  std::memcpy(out, kSignature, kSignatureBytes);
  char* header = out + kSignatureBytes;
  std::memcpy(header + 4, "IHDRwwwwhhhh\x08\x06\x00\x00\x00", 4 + kHeaderBytes);
  PutBig32(static_cast<std::uint32_t>(size.width()), header + 8);
  PutBig32(static_cast<std::uint32_t>(size.height()), header + 12);
  FrameChunk(header, kHeaderBytes);
}

// IDAT's type and frame around the `deflated` bytes at kDataAt, then IEND; returns the file's size.
qsizetype WriteTail(qsizetype deflated, char* out) {
  std::memcpy(out + kDataChunkAt + 4, "IDAT", 4);
  FrameChunk(out + kDataChunkAt, deflated);
  char* end = out + kDataAt + deflated + 4;
  std::memcpy(end + 4, "IEND", 4);
  FrameChunk(end, 0);
  return kDataAt + deflated + kBytesAfterData;
}

// The deflated rows of `argb` in a new array, after `before` bytes left for what goes in front
// of them and with `after` bytes of room behind; sets `deflated` to their number. Empty when
// memory runs out.
QByteArray DeflateRowsWithRoom(const QImage& argb, qsizetype before, qsizetype after, qsizetype& deflated) {
  const std::size_t rowBytes = 1 + 4 * static_cast<std::size_t>(argb.width());
  const std::size_t rawBytes = rowBytes * argb.height();
  const std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(libdeflate_alloc_compressor(kDeflateLevel));
  const std::unique_ptr<std::uint8_t[]> rows = FilteredRows(argb, rowBytes);
  if (!compressor || !rows) return {};
  const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), rawBytes);
  QByteArray out = UnwrittenBytes(before + static_cast<qsizetype>(bound) + after);
  if (out.isEmpty()) return {};
  deflated = static_cast<qsizetype>(
      libdeflate_zlib_compress(compressor.get(), rows.get(), rawBytes, out.data() + before, bound));
  if (deflated == 0) return {};
  return out;
}

}  // namespace

QByteArray EncodePng(const QImage& image) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  if (argb.isNull()) return {};
  qsizetype deflated = 0;
  QByteArray png = DeflateRowsWithRoom(argb, kDataAt, kBytesAfterData, deflated);
  if (png.isEmpty()) return {};
  WriteHead(argb.size(), png.data());
  png.resize(WriteTail(deflated, png.data()));
  png.squeeze();
  return png;
}

QByteArray PngHead(QSize size) {
  QByteArray head(kDataChunkAt, Qt::Uninitialized);
  WriteHead(size, head.data());
  return head;
}

QByteArray DeflatedPngRows(const QImage& image) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  if (argb.isNull()) return {};
  qsizetype deflated = 0;
  QByteArray rows = DeflateRowsWithRoom(argb, 0, 0, deflated);
  rows.resize(deflated);
  return rows;
}

void AppendPngChunk(QByteArray& file, const char* type, const QByteArray& data) {
  const qsizetype at = file.size();
  file.resize(at + kChunkFrameBytes + data.size());
  char* chunk = file.data() + at;
  std::memcpy(chunk + 4, type, 4);
  std::memcpy(chunk + 8, data.constData(), static_cast<std::size_t>(data.size()));
  FrameChunk(chunk, data.size());
}
