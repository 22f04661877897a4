// The blocks of raw deflate streams made by libdeflate and by zlib at every kind of block (stored,
// fixed and dynamic codes, empty blocks of a flush, many blocks of a long input), found where
// zlib's own inflate, stepping from block to block, finds them; streams that are cut, bent or not
// deflate at all are refused.
#include "sheet/deflate_blocks.h"

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Bytes that deflate well: runs, repeats at many distances and a little noise.
Bytes Compressible(std::size_t size) {
  std::minstd_rand random(7);
  Bytes bytes(size);
  for (std::size_t k = 0; k < size; ++k) {
    const auto roll = random() % 100;
    bytes[k] = roll < 60 && k >= 300 ? bytes[k - 1 - random() % 300]
               : roll < 90           ? 0
                                     : static_cast<std::uint8_t>(random());
  }
  return bytes;
}

Bytes Noise(std::size_t size) {
  std::minstd_rand random(11);
  Bytes bytes(size);
  for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

Bytes WithLibdeflate(const Bytes& input, int level) {
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
  Bytes out(libdeflate_deflate_compress_bound(compressor, input.size()));
  out.resize(libdeflate_deflate_compress(compressor, input.data(), input.size(), out.data(), out.size()));
  libdeflate_free_compressor(compressor);
  return out;
}

// zlib's raw deflate of `input` with `strategy`, flushed in the middle when `flushHalfway`.
Bytes WithZlib(const Bytes& input, int level, int strategy, bool flushHalfway) {
  z_stream stream{};
  deflateInit2(&stream, level, Z_DEFLATED, -15, 8, strategy);
  Bytes out(deflateBound(&stream, input.size()) + 64);
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  const std::size_t half = flushHalfway ? input.size() / 2 : input.size();
  stream.next_in = const_cast<Bytef*>(input.data());
  stream.avail_in = static_cast<uInt>(half);
  deflate(&stream, flushHalfway ? Z_SYNC_FLUSH : Z_NO_FLUSH);
  stream.avail_in = static_cast<uInt>(input.size() - half);
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// Where zlib's inflate finds the last block's header, in bits, and the end of the stream's last byte.
DeflateBlocks AsZlibFindsThem(const Bytes& stream) {
  z_stream inflater{};
  inflateInit2(&inflater, -15);
  inflater.next_in = const_cast<Bytef*>(stream.data());
  inflater.avail_in = static_cast<uInt>(stream.size());
  std::vector<Bytef> discarded(1 << 16);
  DeflateBlocks found;
  std::size_t nextHeader = 0;
  for (int status = Z_OK; status == Z_OK;) {
    inflater.next_out = discarded.data();
    inflater.avail_out = static_cast<uInt>(discarded.size());
    status = inflate(&inflater, Z_BLOCK);
    const std::size_t bits = 8 * (stream.size() - inflater.avail_in) - (inflater.data_type & 7);
    if ((inflater.data_type & 128) != 0 && status == Z_OK) {
      found.lastBlockBit = nextHeader;  // the header just passed, until another follows
      nextHeader = bits;
    }
    if (status == Z_STREAM_END) found.endBit = bits;
  }
  inflateEnd(&inflater);
  return found;
}

struct StreamCase {
  const char* name;
  Bytes (*make)();
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

const StreamCase kStreams[] = {
    {"LibdeflateStored", [] { return WithLibdeflate(Noise(200000), 0); }},
    {"LibdeflateFastestManyBlocks", [] { return WithLibdeflate(Compressible(3 << 20), 1); }},
    {"LibdeflateLevel4", [] { return WithLibdeflate(Compressible(1 << 20), 4); }},
    {"LibdeflateBestOnNoise", [] { return WithLibdeflate(Noise(100000), 12); }},
    {"LibdeflateOneByte", [] { return WithLibdeflate(Bytes{42}, 6); }},
    {"LibdeflateNothing", [] { return WithLibdeflate(Bytes{}, 6); }},
    {"ZlibFixedCodes", [] { return WithZlib(Compressible(50000), 6, Z_FIXED, false); }},
    {"ZlibFlushedHalfway", [] { return WithZlib(Compressible(300000), 6, Z_DEFAULT_STRATEGY, true); }},
    {"ZlibLiteralsOnly", [] { return WithZlib(Noise(5000), 6, Z_HUFFMAN_ONLY, false); }},
    {"ZlibRunsOnly", [] { return WithZlib(Bytes(100000, 9), 9, Z_RLE, true); }},
};

class DeflateBlocksOf : public testing::TestWithParam<StreamCase> {};

TEST_P(DeflateBlocksOf, AreWhereZlibFindsThem) {
  const Bytes stream = GetParam().make();
  const DeflateBlocks expected = AsZlibFindsThem(stream);
  ASSERT_GT(expected.endBit, 0u);
  const std::optional<DeflateBlocks> found = FindDeflateBlocks(stream);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->lastBlockBit, expected.lastBlockBit);
  EXPECT_EQ((found->endBit + 7) / 8 * 8, expected.endBit);  // zlib counts whole bytes at the end
}

TEST_P(DeflateBlocksOf, AreNotFoundInAStreamCutShort) {
  Bytes stream = GetParam().make();
  stream.resize(stream.size() / 2);
  EXPECT_FALSE(FindDeflateBlocks(stream).has_value());
}

INSTANTIATE_TEST_SUITE_P(Streams, DeflateBlocksOf, testing::ValuesIn(kStreams),
                         [](const testing::TestParamInfo<StreamCase>& param) { return std::string(param.param.name); });

TEST(DeflateBlocks, StreamsThatAreNotDeflateAreRefused) {
  const Bytes stored = WithLibdeflate(Noise(1000), 0);
  Bytes wrongComplement = stored;
  wrongComplement[3] ^= 0x10;  // the stored block's length no longer matches its complement
  const Bytes cases[] = {
      {},
      {0x07},  // a last block of the reserved type
      {0x05},  // a dynamic block without a code-length code
      {0x03},  // a fixed block whose end-of-block code lies past the bytes
      wrongComplement,
  };
  for (const Bytes& stream : cases) EXPECT_FALSE(FindDeflateBlocks(stream).has_value()) << stream.size();
}

// Any bytes at all end in an answer: each mutation of a real stream either reads as some stream or
// is refused, and never reads past its bytes.
TEST(DeflateBlocks, ScrambledStreamsEndWithinTheirBytes) {
  const Bytes original = WithLibdeflate(Compressible(20000), 6);
  std::minstd_rand random(3);
  for (int round = 0; round < 2000; ++round) {
    Bytes stream = original;
    for (int flips = 0; flips < 3; ++flips)
      stream[random() % stream.size()] ^= static_cast<std::uint8_t>(1 << random() % 8);
    const std::optional<DeflateBlocks> found = FindDeflateBlocks(stream);
    EXPECT_TRUE(!found || found->endBit <= 8 * stream.size()) << round;
  }
}

}  // namespace
