#include "sheet/png_writer.h"

#include <libdeflate.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <numeric>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/temporary_file.h"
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

// Appends `size` bytes to `out`; false when memory runs out, which Qt reports by throwing.
bool AppendTo(QByteArray& out, const char* bytes, std::size_t size) {
  try {
    out.append(bytes, static_cast<qsizetype>(size));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Takes the bytes of a zlib stream, or of a file, in order as they are made.
using ByteTaker = std::function<bool(const char* bytes, std::size_t size)>;

// Where the bytes of a PNG file go: appended in order, and the data chunk's length, known only at
// the end, put back at its place.
class PngSink {
 public:
  virtual ~PngSink() = default;
  virtual bool Append(const char* bytes, std::size_t size) = 0;
  virtual bool PutAt(qsizetype offset, const char* bytes, std::size_t size) = 0;
};

class MemorySink : public PngSink {
 public:
  bool Append(const char* bytes, std::size_t size) override { return AppendTo(bytes_, bytes, size); }
  bool PutAt(qsizetype offset, const char* bytes, std::size_t size) override {
    std::memcpy(bytes_.data() + offset, bytes, size);
    return true;
  }
  QByteArray& bytes() { return bytes_; }

 private:
  QByteArray bytes_;
};

// A file open for writing at its start. Stripes may be written from any thread, so the reason a
// write failed is kept for the caller's thread.
class FileSink : public PngSink {
 public:
  explicit FileSink(int fd) : fd_(fd) {}
  bool Append(const char* bytes, std::size_t size) override {
    return Kept(WriteAll(fd_, QByteArray::fromRawData(bytes, static_cast<qsizetype>(size))));
  }
  bool PutAt(qsizetype offset, const char* bytes, std::size_t size) override {
    ssize_t put = -1;
    do {
      put = ::pwrite(fd_, bytes, size, offset);
    } while (put < 0 && errno == EINTR);
    if (put >= 0 && put != static_cast<ssize_t>(size)) errno = ENOSPC;
    return Kept(put == static_cast<ssize_t>(size));
  }
  // errno of the write that failed, 0 when none did.
  int error() const { return error_; }

 private:
  bool Kept(bool written) {
    if (!written) error_ = errno;
    return written;
  }

  int fd_;
  int error_ = 0;
};

// The IDAT chunk's data as it goes out to the sink, after the head that leaves its length open.
class DataChunkOut {
 public:
  explicit DataChunkOut(PngSink& sink) : sink_(sink) {}

  bool Append(const char* bytes, std::size_t size) {
    crc_ = static_cast<std::uint32_t>(libdeflate_crc32(crc_, bytes, size));
    length_ += size;
    return sink_.Append(bytes, size);
  }
  // The chunk's CRC and IEND after the data, and the data's length in its place.
  bool Finish() {
    char tail[kBytesAfterData];
    PutBig32(crc_, tail);
    std::memcpy(tail + 8, "IEND", 4);
    FrameChunk(tail + 4, 0);
    char length[4];
    PutBig32(static_cast<std::uint32_t>(length_), length);
    return sink_.Append(tail, kBytesAfterData) && sink_.PutAt(kDataChunkAt, length, 4);
  }

 private:
  PngSink& sink_;
  std::uint32_t crc_ = static_cast<std::uint32_t>(libdeflate_crc32(0, "IDAT", 4));
  std::size_t length_ = 0;
};

// The zlib stream of the filtered rows of `argb` in one step, in a new array of room to spare; sets
// `deflated` to its size. Empty when memory runs out.
QByteArray DeflateRows(const QImage& argb, qsizetype& deflated) {
  const std::size_t rowBytes = 1 + 4 * static_cast<std::size_t>(argb.width());
  const std::size_t rawBytes = rowBytes * argb.height();
  const std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(libdeflate_alloc_compressor(kDeflateLevel));
  const std::unique_ptr<std::uint8_t[]> rows = FilteredRows(argb, rowBytes);
  if (!compressor || !rows) return {};
  const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), rawBytes);
  QByteArray out = UnwrittenBytes(static_cast<qsizetype>(bound));
  if (out.isEmpty()) return {};
  deflated = static_cast<qsizetype>(libdeflate_zlib_compress(compressor.get(), rows.get(), rawBytes, out.data(), bound));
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

// What a thread keeps from one stripe to the next: memory it has touched already, which a new
// block of a stripe's size would cost a page fault every 4 KiB of, and a compressor.
struct StripeScratch {
  std::vector<std::uint8_t> rows;  // the stripe's filtered rows
  std::vector<char> deflated;      // room for the most its rows deflate to
  std::unique_ptr<libdeflate_compressor, CompressorFree> compressor;
  int level = 0;
};

// Rows `first` to `end` - 1 of `argb` filtered and deflated as one stripe of the stream, in the
// memory of `scratch`.
DeflatedStripe DeflateStripe(const QImage& argb, int first, int end, StripeCoding coding, StripeScratch& scratch) {
  const std::size_t rowBytes = 1 + 4 * static_cast<std::size_t>(argb.width());
  const std::size_t size = (end - first) * rowBytes;
  try {
    if (!scratch.compressor || scratch.level != coding.level) {
      scratch.compressor.reset(libdeflate_alloc_compressor(coding.level));
      scratch.level = coding.level;
    }
    if (!scratch.compressor) return {};
    scratch.rows.resize(size);
    scratch.deflated.resize(libdeflate_deflate_compress_bound(scratch.compressor.get(), size));
  } catch (const std::bad_alloc&) {
    return {};
  }
  FilterRows(argb, first, end, rowBytes, coding.filter, scratch.rows.data());
  const auto deflated = static_cast<qsizetype>(libdeflate_deflate_compress(
      scratch.compressor.get(), scratch.rows.data(), size, scratch.deflated.data(), scratch.deflated.size()));
  QByteArray bytes = deflated == 0 ? QByteArray() : UnwrittenBytes(deflated + 5);  // with room for OpenTheEnd
  if (bytes.isEmpty()) return {};
  std::memcpy(bytes.data(), scratch.deflated.data(), static_cast<std::size_t>(deflated));
  bytes.resize(deflated);
  if (end < argb.height() && !OpenTheEnd(bytes)) return {};
  return {std::move(bytes), libdeflate_adler32(1, scratch.rows.data(), size)};
}

// The coding of the two that deflates the sample bands of `argb` the smaller, each band and
// coding tried on one of `jobs` threads.
StripeCoding StripeCodingFor(const QImage& argb, int jobs) {
  const std::size_t rowBytes = 1 + 4 * static_cast<std::size_t>(argb.width());
  const std::size_t fitting = std::min<std::size_t>(kSampleBandBytes / rowBytes, argb.height() / kSampleBands);
  const int bandRows = static_cast<int>(std::max<std::size_t>(1, fitting));
  const std::array<StripeCoding, 2> codings = {kShadedCoding, kBlockyCoding};
  std::array<qsizetype, 2 * kSampleBands> sizes{};  // each band's, for one coding then the other
  std::vector<StripeScratch> scratches(static_cast<std::size_t>(std::max(1, jobs)));
  RunInParallel(2 * kSampleBands, jobs, [&](int k, int worker) {
    const int band = k % kSampleBands;
    const int first = static_cast<int>(static_cast<long long>(argb.height()) * (2 * band + 1) / (2 * kSampleBands));
    const int end = std::min(argb.height(), first + bandRows);
    sizes[k] = DeflateStripe(argb, first, end, codings[k / kSampleBands], scratches[worker]).bytes.size();
  });
  const auto shaded = std::accumulate(sizes.begin(), sizes.begin() + kSampleBands, qsizetype{0});
  const auto blocky = std::accumulate(sizes.begin() + kSampleBands, sizes.end(), qsizetype{0});
  return blocky <= shaded ? kBlockyCoding : kShadedCoding;
}

// The zlib stream of the filtered rows of `argb`, deflated in stripes on `jobs` threads, to
// `take`: each stripe as soon as it and those before it are done, from whichever thread is free
// to pass it on, so that what `take` does with it overlaps the deflating of the others. False
// when memory runs out or `take` fails.
bool DeflateStripesTo(const QImage& argb, int jobs, const ByteTaker& take) {
  const std::size_t rowBytes = 1 + 4 * static_cast<std::size_t>(argb.width());
  const int stripeRows = static_cast<int>(std::max<std::size_t>(1, kStripeBytes / rowBytes));
  const int count = (argb.height() + stripeRows - 1) / stripeRows;
  const StripeCoding coding = StripeCodingFor(argb, jobs);
  std::vector<std::optional<DeflatedStripe>> finished(static_cast<std::size_t>(count));
  std::mutex mutex;
  int nextToTake = 0;
  bool taking = false;  // whether a thread is passing stripes on
  std::atomic<bool> failed{false};
  uLong adler = 1;
  // Passes on, in order, the finished stripes that are next; called with `lock` held.
  const auto passOn = [&](std::unique_lock<std::mutex>& lock) {
    for (taking = true; nextToTake < count && finished[nextToTake]; ++nextToTake) {
      const DeflatedStripe stripe = *std::exchange(finished[nextToTake], std::nullopt);
      const int first = nextToTake * stripeRows;
      const std::size_t size = (std::min(argb.height(), first + stripeRows) - first) * rowBytes;
      lock.unlock();
      if (stripe.bytes.isEmpty() || !take(stripe.bytes.constData(), static_cast<std::size_t>(stripe.bytes.size()))) {
        failed = true;
      }
      adler = adler32_combine(adler, stripe.adler, static_cast<z_off_t>(size));
      lock.lock();
    }
    taking = false;
  };
  if (!take(kStripedZlibHeader, 2)) return false;
  std::vector<StripeScratch> scratches(static_cast<std::size_t>(std::max(1, jobs)));
  RunInParallel(count, jobs, [&](int k, int worker) {
    const int first = k * stripeRows;
    const int end = std::min(argb.height(), first + stripeRows);
    DeflatedStripe stripe = failed ? DeflatedStripe{} : DeflateStripe(argb, first, end, coding, scratches[worker]);
    std::unique_lock lock(mutex);
    finished[k] = std::move(stripe);
    if (!taking) passOn(lock);
  });
  char checksum[4];
  PutBig32(static_cast<std::uint32_t>(adler), checksum);
  return !failed && take(checksum, 4);
}

// The zlib stream of the filtered rows to `take`: in stripes for a large picture, else in one step.
bool DeflateRowsTo(const QImage& argb, int jobs, const ByteTaker& take) {
  const std::size_t rawBytes = (1 + 4 * static_cast<std::size_t>(argb.width())) * argb.height();
  if (rawBytes > kStripedFromBytes) return DeflateStripesTo(argb, jobs, take);
  qsizetype deflated = 0;
  const QByteArray rows = DeflateRows(argb, deflated);
  return !rows.isEmpty() && take(rows.constData(), static_cast<std::size_t>(deflated));
}

// The PNG file of `image` to `sink`; false when memory runs out or the sink fails.
bool WritePngTo(const QImage& image, int jobs, PngSink& sink) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  if (argb.isNull()) return false;
  char head[kDataAt] = {};
  WriteHead(argb.size(), head);
  std::memcpy(head + kDataChunkAt + 4, "IDAT", 4);
  if (!sink.Append(head, kDataAt)) return false;
  DataChunkOut data(sink);
  return DeflateRowsTo(argb, jobs, [&](const char* bytes, std::size_t size) { return data.Append(bytes, size); }) &&
         data.Finish();
}

}  // namespace

QByteArray EncodePng(const QImage& image, int jobs) {
  MemorySink sink;
  if (!WritePngTo(image, jobs, sink)) return {};
  sink.bytes().squeeze();
  return sink.bytes();
}

bool WritePngFile(const QImage& image, int jobs, int fd) {
  FileSink sink(fd);
  if (WritePngTo(image, jobs, sink)) return true;
  errno = sink.error() != 0 ? sink.error() : ENOMEM;  // no write failed: memory ran out
  return false;
}

QByteArray PngHead(QSize size) {
  QByteArray head(kDataChunkAt, Qt::Uninitialized);
  WriteHead(size, head.data());
  return head;
}

QByteArray DeflatedPngRows(const QImage& image) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  QByteArray rows;
  const bool made = !argb.isNull() && DeflateRowsTo(argb, 1, [&](const char* bytes, std::size_t size) {
    return AppendTo(rows, bytes, size);
  });
  return made ? rows : QByteArray();
}

void AppendPngChunk(QByteArray& file, const char* type, const QByteArray& data) {
  const qsizetype at = file.size();
  file.resize(at + kChunkFrameBytes + data.size());
  char* chunk = file.data() + at;
  std::memcpy(chunk + 4, type, 4);
  std::memcpy(chunk + 8, data.constData(), static_cast<std::size_t>(data.size()));
  FrameChunk(chunk, data.size());
}
