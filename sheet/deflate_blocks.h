// The block structure of a raw deflate stream, found without inflating it: where its last block
// starts and where the stream ends, so that stripes deflated apart can be joined into one stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

struct DeflateBlocks {
  std::size_t lastBlockBit = 0;  // the bit of the last block's header that marks it the last
  std::size_t endBit = 0;        // the first bit after the stream
};

// The blocks of the complete raw deflate stream `stream`, read from its first bit by the format's
// rules (bits from the lowest of each byte on); nothing when it is not well formed or does not end
// within the bytes.
std::optional<DeflateBlocks> FindDeflateBlocks(std::span<const std::uint8_t> stream);
