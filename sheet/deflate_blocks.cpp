#include "sheet/deflate_blocks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

// The stream's bits, lowest of each byte first, up to 56 at a time; zeros past its end.
class BitReader {
 public:
  explicit BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // Makes at least 56 bits ready for Peek and Skip.
  void Refill() {
    if (next_ + 8 <= bytes_.size()) {
      std::uint64_t word = 0;
      std::memcpy(&word, bytes_.data() + next_, 8);  // a little-endian machine's order is the stream's
      buffer_ |= word << held_;
      next_ += (63 - held_) / 8;
      held_ |= 56;
      return;
    }
    for (; held_ <= 56; held_ += 8, ++next_) {
      buffer_ |= std::uint64_t{next_ < bytes_.size() ? bytes_[next_] : std::uint8_t{0}} << held_;
    }
  }
  std::uint32_t Peek(int count) const {
    return static_cast<std::uint32_t>(buffer_ & ((std::uint64_t{1} << count) - 1));
  }
  void Skip(int count) {
    buffer_ >>= count;
    held_ -= static_cast<unsigned>(count);
  }
  std::uint32_t Take(int count) {
    Refill();
    const std::uint32_t value = Peek(count);
    Skip(count);
    return value;
  }
  std::size_t Position() const { return 8 * next_ - held_; }
  bool Overran() const { return Position() > 8 * bytes_.size(); }
  // Moves on to byte `at`, past the stored bytes of a block.
  void JumpToByte(std::size_t at) {
    next_ = at;
    buffer_ = 0;
    held_ = 0;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t next_ = 0;  // the first byte not yet in the buffer
  std::uint64_t buffer_ = 0;
  unsigned held_ = 0;  // bits in the buffer
};

constexpr int kLongestCode = 15;
constexpr int kFastBits = 10;   // codes up to this long are found in a table small enough to stay cached
constexpr int kSymbolBits = 9;  // a table entry holds its symbol below the bits it takes

constexpr int kEndOfBlock = 256;
constexpr int kLengthSymbols = 286;
constexpr int kDistanceSymbols = 30;

// The extra bits that follow each symbol's code, whose values a walk over the blocks never needs.
using ExtraBits = std::array<std::uint8_t, 288>;
constexpr ExtraBits kNoExtraBits{};
constexpr ExtraBits kLiteralExtraBits = [] {
  constexpr std::array<std::uint8_t, 29> kLengthExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                             2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  ExtraBits bits{};
  for (std::size_t k = 0; k < kLengthExtraBits.size(); ++k) bits[kEndOfBlock + 1 + k] = kLengthExtraBits[k];
  return bits;
}();
constexpr ExtraBits kDistanceExtraBits = [] {
  ExtraBits bits{};
  for (int k = 4; k < kDistanceSymbols; ++k) bits[k] = static_cast<std::uint8_t>(k / 2 - 1);
  return bits;
}();

// A prefix code read through tables of what the next bits of the stream start with; each entry
// holds the symbol and the bits its code and extra bits take, or 0 when no code starts there.
struct PrefixCode {
  std::array<std::uint16_t, 1 << kFastBits> fast{};  // the codes no longer than kFastBits
  std::vector<std::uint16_t> table;                  // every code, by its first `bits` bits
  int bits = 0;

  // The code whose lengths are `lengths` (0 for a symbol without one), as the format assigns the
  // codes, each followed by `extra` bits; false for lengths no code has (more codes of a length
  // than fit).
  bool Build(std::span<const std::uint8_t> lengths, const ExtraBits& extra) {
    std::array<int, kLongestCode + 1> count{};
    for (const std::uint8_t length : lengths) ++count[length];
    count[0] = 0;
    int longest = 0;
    for (int length = 1; length <= kLongestCode; ++length) {
      if (count[length] > 0) longest = length;
    }
    std::array<std::uint32_t, kLongestCode + 2> next{};
    std::uint32_t code = 0;
    for (int length = 1; length <= kLongestCode; ++length) {
      code = (code + count[length - 1]) << 1;
      if (code + count[length] > (1u << length)) return false;
      next[length] = code;
    }
    bits = longest > kFastBits ? longest : 0;  // without long codes the fast table is all there is
    table.assign(std::size_t{1} << bits, 0);
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
      const int length = lengths[symbol];
      if (length == 0) continue;
      const std::uint32_t reversed = Reversed(next[length]++, length);
      const auto entry = static_cast<std::uint16_t>(symbol | (length + extra[symbol]) << kSymbolBits);
      if (length <= kFastBits) Fill(fast, reversed, length, entry);
      if (bits > 0) Fill(table, reversed, length, entry);
    }
    return true;
  }

  // The next symbol, its extra bits passed over, or -1 when the bits start no code; needs the
  // longest code and its extra bits ready.
  int Read(BitReader& reader) const {
    std::uint16_t entry = fast[reader.Peek(kFastBits)];
    if (entry == 0) entry = table[reader.Peek(bits)];
    if (entry == 0) return -1;
    reader.Skip(entry >> kSymbolBits);
    return entry & ((1 << kSymbolBits) - 1);
  }

 private:
  // Puts `entry` wherever a table's index starts with the `length` bits of `reversed`.
  template <typename Table>
  static void Fill(Table& entries, std::uint32_t reversed, int length, std::uint16_t entry) {
    for (std::uint32_t at = reversed; at < entries.size(); at += 1u << length) entries[at] = entry;
  }
  static std::uint32_t Reversed(std::uint32_t code, int length) {
    std::uint32_t reversed = 0;
    for (int k = 0; k < length; ++k, code >>= 1) reversed = reversed << 1 | (code & 1);
    return reversed;
  }
};

// Passes over the symbols of a block up to its end; false when they are not well formed.
bool SkipSymbols(BitReader& reader, const PrefixCode& literals, const PrefixCode& distances) {
  for (;;) {
    reader.Refill();                     // 15 + 5 + 15 + 13 bits at most until the next symbol
    if (reader.Overran()) return false;  // zeros past the end may read as symbols forever
    const int symbol = literals.Read(reader);
    if (symbol < kEndOfBlock) {
      if (symbol < 0) return false;
      continue;
    }
    if (symbol == kEndOfBlock) return !reader.Overran();
    if (symbol >= kLengthSymbols) return false;
    const int distance = distances.Read(reader);
    if (distance < 0 || distance >= kDistanceSymbols) return false;
  }
}

bool SkipStoredBlock(BitReader& reader, std::size_t streamBytes) {
  reader.Take((8 - reader.Position() % 8) % 8);
  const std::uint32_t length = reader.Take(16);
  const std::uint32_t complement = reader.Take(16);
  if ((length ^ complement) != 0xFFFF) return false;
  const std::size_t end = reader.Position() / 8 + length;
  if (end > streamBytes) return false;
  reader.JumpToByte(end);
  return true;
}

bool SkipFixedBlock(BitReader& reader) {
  static const auto codes = [] {
    std::array<std::uint8_t, 288> literalLengths{};
    std::fill(literalLengths.begin(), literalLengths.begin() + 144, 8);
    std::fill(literalLengths.begin() + 144, literalLengths.begin() + 256, 9);
    std::fill(literalLengths.begin() + 256, literalLengths.begin() + 280, 7);
    std::fill(literalLengths.begin() + 280, literalLengths.end(), 8);
    std::array<std::uint8_t, 32> distanceLengths{};
    distanceLengths.fill(5);
    std::array<PrefixCode, 2> built;
    built[0].Build(literalLengths, kLiteralExtraBits);
    built[1].Build(distanceLengths, kDistanceExtraBits);
    return built;
  }();
  return SkipSymbols(reader, codes[0], codes[1]);
}

// The code lengths of a block's two codes, themselves coded with the code-length code.
bool ReadCodeLengths(BitReader& reader, const PrefixCode& lengthCode, std::span<std::uint8_t> lengths) {
  for (std::size_t at = 0; at < lengths.size();) {
    reader.Refill();
    const int symbol = lengthCode.Read(reader);
    if (symbol < 0) return false;
    if (symbol < 16) {
      lengths[at++] = static_cast<std::uint8_t>(symbol);
      continue;
    }
    if (symbol == 16 && at == 0) return false;  // nothing to repeat
    const std::uint8_t value = symbol == 16 ? lengths[at - 1] : 0;
    const std::size_t repeat = symbol == 16   ? 3 + reader.Take(2)
                               : symbol == 17 ? 3 + reader.Take(3)
                                              : 11 + reader.Take(7);
    if (at + repeat > lengths.size()) return false;
    std::fill_n(lengths.begin() + static_cast<std::ptrdiff_t>(at), repeat, value);
    at += repeat;
  }
  return !reader.Overran();
}

bool SkipDynamicBlock(BitReader& reader) {
  constexpr std::array<std::uint8_t, 19> kLengthCodeOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                             11, 4,  12, 3, 13, 2, 14, 1, 15};
  const std::uint32_t literalCount = 257 + reader.Take(5);
  const std::uint32_t distanceCount = 1 + reader.Take(5);
  const std::uint32_t lengthCodeCount = 4 + reader.Take(4);
  std::array<std::uint8_t, 19> lengthCodeLengths{};
  for (std::uint32_t k = 0; k < lengthCodeCount; ++k)
    lengthCodeLengths[kLengthCodeOrder[k]] = static_cast<std::uint8_t>(reader.Take(3));
  PrefixCode lengthCode;
  if (!lengthCode.Build(lengthCodeLengths, kNoExtraBits)) return false;
  std::array<std::uint8_t, 288 + 32> lengths{};
  const std::span<std::uint8_t> both(lengths.data(), literalCount + distanceCount);
  if (!ReadCodeLengths(reader, lengthCode, both) || lengths[kEndOfBlock] == 0) return false;
  PrefixCode literals, distances;
  if (!literals.Build(both.first(literalCount), kLiteralExtraBits) ||
      !distances.Build(both.subspan(literalCount), kDistanceExtraBits)) {
    return false;
  }
  return SkipSymbols(reader, literals, distances);
}

}  // namespace

std::optional<DeflateBlocks> FindDeflateBlocks(std::span<const std::uint8_t> stream) {
  BitReader reader(stream);
  for (;;) {
    const std::size_t header = reader.Position();
    const bool last = reader.Take(1) != 0;
    const std::uint32_t type = reader.Take(2);
    const bool skipped = type == 0   ? SkipStoredBlock(reader, stream.size())
                         : type == 1 ? SkipFixedBlock(reader)
                         : type == 2 ? SkipDynamicBlock(reader)
                                     : false;
    if (!skipped || reader.Overran()) return std::nullopt;
    if (last) return DeflateBlocks{header, reader.Position()};
  }
}
