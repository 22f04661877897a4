// FindDeflateBlocks on any bytes, read as a raw deflate stream. Nothing may crash, hang or read past
// the bytes; what it finds lies within them and is found again from the stream's own bytes alone;
// and every stream zlib inflates to its end is one whose blocks it finds, ending where zlib stops.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "sheet/deflate_blocks.h"

namespace {

// The bytes zlib's inflate reads of a stream it inflates to its end; nothing when it does not.
std::optional<std::size_t> BytesZlibInflates(const std::uint8_t* data, std::size_t size) {
  z_stream stream{};
  if (inflateInit2(&stream, -15) != Z_OK) return std::nullopt;
  stream.next_in = const_cast<Bytef*>(data);
  stream.avail_in = static_cast<uInt>(size);
  std::vector<Bytef> discarded(1 << 16);
  int status = Z_OK;
  while (status == Z_OK) {
    stream.next_out = discarded.data();
    stream.avail_out = static_cast<uInt>(discarded.size());
    status = inflate(&stream, Z_NO_FLUSH);
  }
  const std::size_t read = size - stream.avail_in;
  inflateEnd(&stream);
  if (status != Z_STREAM_END) return std::nullopt;
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<DeflateBlocks> found = FindDeflateBlocks({data, size});
  if (found) {
    FUZZ_CHECK(found->lastBlockBit < found->endBit && found->endBit <= 8 * size,
               QStringLiteral("blocks outside the bytes"));
    const std::optional<DeflateBlocks> alone = FindDeflateBlocks({data, (found->endBit + 7) / 8});
    FUZZ_CHECK(alone && alone->lastBlockBit == found->lastBlockBit && alone->endBit == found->endBit,
               QStringLiteral("the bytes after the stream changed its blocks"));
  }
  const std::optional<std::size_t> inflated = BytesZlibInflates(data, size);
  FUZZ_CHECK(!inflated || (found && (found->endBit + 7) / 8 == *inflated),
             QStringLiteral("a stream zlib inflates, %1 bytes of it, walked otherwise").arg(inflated.value_or(0)));
  return 0;
}
