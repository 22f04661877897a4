#include "sheet/png_writer.h"

#include <libdeflate.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>

#include "platform/temporary_file.h"
#include "sheet/deflate_compressor.h"
#include "sheet/png_filter.h"
#include "sheet/png_stripes.h"

namespace {

// The fastest level: on a full-turn sheet of the default sprite at zoom 400 the next one makes the
// whole export a third slower for a file only 6% smaller.
constexpr int kDeflateLevel = 1;

// The file's parts: the signature, IHDR, then IDAT's data, which IDAT's CRC and IEND follow.
constexpr char kSignature[] = "\x89PNG\r\n\x1A\n";
constexpr qsizetype kSignatureBytes = 8;
constexpr qsizetype kHeaderBytes = 13;
constexpr qsizetype kChunkFrameBytes = 12;  // length, type and CRC around a chunk's data
constexpr qsizetype kDataChunkAt = kSignatureBytes + kChunkFrameBytes + kHeaderBytes;
constexpr qsizetype kDataAt = kDataChunkAt + 8;
constexpr qsizetype kBytesAfterData = 4 + kChunkFrameBytes;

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
  const DeflateCompressor compressor(libdeflate_alloc_compressor(kDeflateLevel));
  const std::unique_ptr<std::uint8_t[]> rows = FilteredRows(argb, rowBytes);
  if (!compressor || !rows) return {};
  const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), rawBytes);
  QByteArray out = UnwrittenBytes(static_cast<qsizetype>(bound));
  if (out.isEmpty()) return {};
  deflated =
      static_cast<qsizetype>(libdeflate_zlib_compress(compressor.get(), rows.get(), rawBytes, out.data(), bound));
  if (deflated == 0) return {};
  return out;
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
