#include "sheet/png_stripes.h"

#include <libdeflate.h>
#include <zlib.h>

#include <QByteArray>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <numeric>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "sheet/deflate_blocks.h"
#include "sheet/deflate_compressor.h"
#include "sheet/parallel_jobs.h"
#include "sheet/png_filter.h"

namespace {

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
constexpr std::size_t kStripeBytes = 4 << 20;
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
  if (unused < 3) stripe.append('\0');                      // the stored block's three header bits do not fit
  stripe.append(kEmptyStoredBlockLength, 4);
  return true;
}

// What a thread keeps from one stripe to the next: memory it has touched already, which a new
// block of a stripe's size would cost a page fault every 4 KiB of, and a compressor.
struct StripeScratch {
  std::vector<std::uint8_t> rows;  // the stripe's filtered rows
  std::vector<char> deflated;      // room for the most its rows deflate to
  DeflateCompressor compressor;
  int level = 0;
};

// Rows `first` to `end` - 1 of `argb` filtered and deflated into `scratch`, which then holds the
// filtered rows and the raw deflate stream; the stream's size, 0 when memory runs out.
std::size_t DeflateIntoScratch(const QImage& argb, int first, int end, StripeCoding coding, StripeScratch& scratch) {
  const std::size_t rowBytes = 1 + 4 * static_cast<std::size_t>(argb.width());
  const std::size_t size = (end - first) * rowBytes;
  try {
    if (!scratch.compressor || scratch.level != coding.level) {
      scratch.compressor.reset(libdeflate_alloc_compressor(coding.level));
      scratch.level = coding.level;
    }
    if (!scratch.compressor) return 0;
    scratch.rows.resize(size);
    scratch.deflated.resize(libdeflate_deflate_compress_bound(scratch.compressor.get(), size));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  FilterRows(argb, first, end, rowBytes, coding.filter, scratch.rows.data());
  return libdeflate_deflate_compress(scratch.compressor.get(), scratch.rows.data(), size, scratch.deflated.data(),
                                     scratch.deflated.size());
}

// The same rows as one stripe of the stream, in an array of its own.
DeflatedStripe DeflateStripe(const QImage& argb, int first, int end, StripeCoding coding, StripeScratch& scratch) {
  const auto deflated = static_cast<qsizetype>(DeflateIntoScratch(argb, first, end, coding, scratch));
  if (deflated == 0) return {};
  QByteArray bytes;
  try {
    bytes.reserve(deflated + 5);  // with room for what OpenTheEnd adds
    bytes.append(scratch.deflated.data(), deflated);
  } catch (const std::bad_alloc&) {
    return {};
  }
  if (end < argb.height() && !OpenTheEnd(bytes)) return {};
  return {std::move(bytes), libdeflate_adler32(1, scratch.rows.data(), scratch.rows.size())};
}

// The coding of the two that deflates the sample bands of `argb` the smaller, each band and
// coding tried on one of `jobs` threads.
StripeCoding StripeCodingFor(const QImage& argb, int jobs) {
  const std::size_t rowBytes = 1 + 4 * static_cast<std::size_t>(argb.width());
  const std::size_t fitting = std::min<std::size_t>(kSampleBandBytes / rowBytes, argb.height() / kSampleBands);
  const int bandRows = static_cast<int>(std::max<std::size_t>(1, fitting));
  const std::array<StripeCoding, 2> codings = {kShadedCoding, kBlockyCoding};
  std::array<std::size_t, 2 * kSampleBands> sizes{};  // each band's, for one coding then the other
  std::vector<StripeScratch> scratches(static_cast<std::size_t>(std::max(1, jobs)));
  RunInParallel(2 * kSampleBands, jobs, [&](int k, int worker) {
    const int band = k % kSampleBands;
    const int first = static_cast<int>(static_cast<long long>(argb.height()) * (2 * band + 1) / (2 * kSampleBands));
    const int end = std::min(argb.height(), first + bandRows);
    sizes[k] = DeflateIntoScratch(argb, first, end, codings[k / kSampleBands], scratches[worker]);
  });
  const auto shaded = std::accumulate(sizes.begin(), sizes.begin() + kSampleBands, std::size_t{0});
  const auto blocky = std::accumulate(sizes.begin() + kSampleBands, sizes.end(), std::size_t{0});
  return blocky <= shaded ? kBlockyCoding : kShadedCoding;
}

}  // namespace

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
  const auto checksum = qToBigEndian(static_cast<std::uint32_t>(adler));
  return !failed && take(reinterpret_cast<const char*>(&checksum), 4);
}
