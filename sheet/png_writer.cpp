#include "sheet/png_writer.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <vector>

#include "sheet/deflate_blocks.h"
#include "sheet/parallel_jobs.h"

namespace {

// Memory holds a QRgb 0xAARRGGBB as B, G, R, A, and an RGBA pixel's bytes as the value 0xAABBGGRR,
// only on a little-endian machine.
static_assert(std::endian::native == std::endian::little);

// The fastest level: on a full-turn sheet of the default sprite at zoom 400 the next one makes the
// whole export a third slower for a file only 6% smaller.
constexpr int kDeflateLevel = 1;
constexpr std::uint8_t kSubFilter = 1;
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

// A row's bytes after its filter byte: each pixel less the one to its left, which turns a run of
// one colour into zeros and a smooth gradient into a few small numbers.
void FilterRowLeft(const QRgb* row, int width, std::uint8_t* out) {
  QRgb left = 0;
  for (int x = 0; x < width; ++x) {
    const std::uint32_t difference = RgbaOrder(ByteDifferences(row[x], left));
    std::memcpy(out + 4 * static_cast<std::size_t>(x), &difference, 4);
    left = row[x];
  }
}

// Rows `first` to `end` - 1 of `argb`, each with its filter byte in front (kUpFilter or
// kSubFilter), as PNG deflates them, into `out`, which has room for them.
void FilterRows(const QImage& argb, int first, int end, std::size_t rowBytes, std::uint8_t filter, std::uint8_t* out) {
  const std::vector<QRgb> zeros(first == 0 ? argb.width() : 0);  // the row above the first, as PNG counts it
  const QRgb* above = first == 0 ? zeros.data() : reinterpret_cast<const QRgb*>(argb.constScanLine(first - 1));
  for (int y = first; y < end; ++y, out += rowBytes) {
    const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    out[0] = filter;
    if (filter == kUpFilter) {
      FilterRow(row, above, argb.width(), out + 1);
    } else {
      FilterRowLeft(row, argb.width(), out + 1);
    }
    above = row;
  }
}

// Every row of `argb` filtered; null when memory runs out.
std::unique_ptr<std::uint8_t[]> FilteredRows(const QImage& argb, std::size_t rowBytes) {
  std::unique_ptr<std::uint8_t[]> rows(new (std::nothrow) std::uint8_t[rowBytes * argb.height()]);
  if (rows) FilterRows(argb, 0, argb.height(), rowBytes, kUpFilter, rows.get());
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

// A picture of more filtered bytes than this is deflated in stripes that threads compress side by
// side, each on its own, and joined into one zlib stream. Below it the rows are one stream.
constexpr std::size_t kStripedFromBytes = 8 << 20;
constexpr std::size_t kStripeBytes = 4 << 20;
// How the stripes are filtered and deflated, chosen once for the picture. On full-turn sheets the
// left neighbour at level 4 saves a smooth-shaded disc within 2% of the same pixels saved by zlib
// at level 6 with a filter chosen for each row, where the row above leaves its gradients 18%
// larger; the row above at level 2 deflates the turns of an enlarged sprite in three quarters of
// the time, into a file as small.
struct StripeCoding {
  std::uint8_t filter;
  int level;
};
constexpr StripeCoding kShadedCoding{kSubFilter, 4};
constexpr StripeCoding kBlockyCoding{kUpFilter, 2};
// The coding is the one that deflates bands of rows spread over the picture the smaller.
constexpr int kSampleBands = 8;
constexpr std::size_t kSampleBandBytes = 128 << 10;
constexpr char kStripedZlibHeader[] = "\x78\x5E";  // deflate, 32 KiB window, a fast level
constexpr char kEmptyStoredBlockLength[] = "\x00\x00\xFF\xFF";

struct DeflatedStripe {
  QByteArray bytes;  // raw deflate that ends on a byte boundary; empty when it failed
  uLong adler = 1;   // of the stripe's filtered bytes
};

// Makes the complete raw deflate stream in `stripe` one that more deflate data may follow: the
// last block is no longer marked the last, and an empty stored block, as a sync flush of zlib
// writes it, brings the end to a byte boundary. False when the stream is not well formed.
bool OpenTheEnd(QByteArray& stripe) {
  const std::optional<DeflateBlocks> blocks = FindDeflateBlocks(
      std::span(reinterpret_cast<const std::uint8_t*>(stripe.constData()), static_cast<std::size_t>(stripe.size())));
  if (!blocks || (blocks->endBit + 7) / 8 != static_cast<std::size_t>(stripe.size())) return false;
  stripe[static_cast<qsizetype>(blocks->lastBlockBit / 8)] &= static_cast<char>(~(1u << blocks->lastBlockBit % 8));
  const std::size_t unused = (8 - blocks->endBit % 8) % 8;  // bits after the stream in its last byte
  if (unused < 3) stripe.append('\0');                        // the stored block's three header bits do not fit
  stripe.append(kEmptyStoredBlockLength, 4);
  return true;
}

// Rows `first` to `end` - 1 of `argb` filtered and deflated as one stripe of the stream.
DeflatedStripe DeflateStripe(const QImage& argb, int first, int end, StripeCoding coding) {
  const std::size_t rowBytes = 1 + 4 * static_cast<std::size_t>(argb.width());
  const std::size_t size = (end - first) * rowBytes;
  const std::unique_ptr<std::uint8_t[]> rows(new (std::nothrow) std::uint8_t[size]);
  const std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(libdeflate_alloc_compressor(coding.level));
  if (!rows || !compressor) return {};
  FilterRows(argb, first, end, rowBytes, coding.filter, rows.get());
  DeflatedStripe stripe;
  QByteArray bytes = UnwrittenBytes(static_cast<qsizetype>(libdeflate_deflate_compress_bound(compressor.get(), size)));
  if (bytes.isEmpty()) return {};
  bytes.resize(static_cast<qsizetype>(
      libdeflate_deflate_compress(compressor.get(), rows.get(), size, bytes.data(), static_cast<std::size_t>(bytes.size()))));
  if (bytes.isEmpty() || (end < argb.height() && !OpenTheEnd(bytes))) return {};
  bytes.squeeze();
  stripe.bytes = std::move(bytes);
  stripe.adler = libdeflate_adler32(1, rows.get(), size);
  return stripe;
}

// The coding of the two that deflates the sample bands of `argb` the smaller, tried on two threads.
StripeCoding StripeCodingFor(const QImage& argb, int jobs) {
  const std::size_t rowBytes = 1 + 4 * static_cast<std::size_t>(argb.width());
  const std::size_t fitting = std::min<std::size_t>(kSampleBandBytes / rowBytes, argb.height() / kSampleBands);
  const int bandRows = static_cast<int>(std::max<std::size_t>(1, fitting));
  const std::array<StripeCoding, 2> codings = {kShadedCoding, kBlockyCoding};
  std::array<qsizetype, 2> sizes{};
  RunInParallel(2, jobs, [&](int k, int) {
    for (int band = 0; band < kSampleBands; ++band) {
      const int first = static_cast<int>(static_cast<long long>(argb.height()) * (2 * band + 1) / (2 * kSampleBands));
      sizes[k] += DeflateStripe(argb, first, std::min(argb.height(), first + bandRows), codings[k]).bytes.size();
    }
  });
  return sizes[1] <= sizes[0] ? kBlockyCoding : kShadedCoding;
}

// The zlib stream of the filtered rows of `argb`, deflated in stripes on `jobs` threads, in a new
// array after `before` bytes and with `after` bytes of room behind; sets `deflated` to its size.
QByteArray DeflateStripesWithRoom(const QImage& argb, int jobs, qsizetype before, qsizetype after,
                                  qsizetype& deflated) {
  const std::size_t rowBytes = 1 + 4 * static_cast<std::size_t>(argb.width());
  const int stripeRows = static_cast<int>(std::max<std::size_t>(1, kStripeBytes / rowBytes));
  const int count = (argb.height() + stripeRows - 1) / stripeRows;
  std::vector<DeflatedStripe> stripes(static_cast<std::size_t>(count));
  const StripeCoding coding = StripeCodingFor(argb, jobs);
  RunInParallel(count, jobs, [&](int k, int) {
    stripes[k] = DeflateStripe(argb, k * stripeRows, std::min(argb.height(), (k + 1) * stripeRows), coding);
  });
  std::vector<qsizetype> offsets(stripes.size() + 1, before + 2);  // where each stripe goes, after the header
  for (int k = 0; k < count; ++k) {
    if (stripes[k].bytes.isEmpty()) return {};
    offsets[k + 1] = offsets[k] + stripes[k].bytes.size();
  }
  const qsizetype total = offsets[count] + 4 - before;  // with the Adler-32 of the whole
  QByteArray out = UnwrittenBytes(before + total + after);
  if (out.isEmpty()) return {};
  std::memcpy(out.data() + before, kStripedZlibHeader, 2);
  // Copied side by side, so that the new array's memory is first touched on every thread; each
  // stripe is given back at once, so that the file and all stripes are not held together.
  RunInParallel(count, jobs, [&](int k, int) {
    QByteArray& bytes = stripes[k].bytes;
    std::memcpy(out.data() + offsets[k], bytes.constData(), static_cast<std::size_t>(bytes.size()));
    bytes = QByteArray();
  });
  uLong adler = 1;
  for (int k = 0; k < count; ++k) {
    const std::size_t size = (std::min(argb.height(), (k + 1) * stripeRows) - k * stripeRows) * rowBytes;
    adler = adler32_combine(adler, stripes[k].adler, static_cast<z_off_t>(size));
  }
  PutBig32(static_cast<std::uint32_t>(adler), out.data() + offsets[count]);
  deflated = total;
  return out;
}

// The zlib stream of the filtered rows: in stripes for a large picture, else in one step.
QByteArray DeflateWithRoom(const QImage& argb, int jobs, qsizetype before, qsizetype after, qsizetype& deflated) {
  const std::size_t rawBytes = (1 + 4 * static_cast<std::size_t>(argb.width())) * argb.height();
  if (rawBytes > kStripedFromBytes) return DeflateStripesWithRoom(argb, jobs, before, after, deflated);
  return DeflateRowsWithRoom(argb, before, after, deflated);
}

}  // namespace

QByteArray EncodePng(const QImage& image, int jobs) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  if (argb.isNull()) return {};
  qsizetype deflated = 0;
  QByteArray png = DeflateWithRoom(argb, jobs, kDataAt, kBytesAfterData, deflated);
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
  QByteArray rows = DeflateWithRoom(argb, 1, 0, 0, deflated);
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
