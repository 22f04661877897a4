#include "sheet/png_filter.h"

#include <bit>
#include <cstring>
#include <vector>

namespace {

// Memory holds a QRgb 0xAARRGGBB as B, G, R, A, and an RGBA pixel's bytes as the value 0xAABBGGRR,
// only on a little-endian machine.
static_assert(std::endian::native == std::endian::little);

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

}  // namespace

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
