#include "sheet/gif_palette.h"

#include <libimagequant.h>

#include <algorithm>
#include <bit>
#include <limits>
#include <memory>

#include "canvas/pixel_bits.h"

namespace {

constexpr std::size_t kMostOwnColours = 255;  // one entry is the transparent one
// libimagequant's speed, 1 to 10. Against its default of 4, an export of 360 turns of the default
// sprite with a GIF takes half as long (0.24 s instead of 0.5 s), the GIF's colours 2.32 instead
// of 2.26 away from the frames' on average.
constexpr int kQuantiserSpeed = 7;

// Owns a libimagequant object, which `Destroy` frees.
template <typename T, void (*Destroy)(T*)>
struct LiqFree {
  void operator()(T* object) const { Destroy(object); }
};
template <typename T, void (*Destroy)(T*)>
using LiqOwned = std::unique_ptr<T, LiqFree<T, Destroy>>;

// How many pixels of the frames draw with each opaque colour, in the order of the colours.
std::vector<std::pair<QRgb, unsigned>> CountColours(const PreviewFrames& frames) {
  std::unordered_map<QRgb, unsigned> counts;
  for (const QImage& frame : frames) {
    for (int y = 0; y < frame.height(); ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
      for (int x = 0; x < frame.width();) {
        // Neighbouring pixels mostly share their colour: a run of one is counted at once.
        const int start = x;
        while (++x < frame.width() && row[x] == row[start]) {
        }
        if (qAlpha(row[start]) >= 128) counts[row[start] | kOpaque] += static_cast<unsigned>(x - start);
      }
    }
  }
  std::vector<std::pair<QRgb, unsigned>> sorted(counts.begin(), counts.end());
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

// A table of the transparent entry and `colours`, filled up with black to a power of two.
std::vector<QRgb> TableOf(const std::vector<QRgb>& colours) {
  std::vector<QRgb> table{kOpaque};
  table.insert(table.end(), colours.begin(), colours.end());
  table.resize(std::max<std::size_t>(2, std::bit_ceil(table.size())), kOpaque);
  return table;
}

// 255 or fewer colours for the counted ones, as libimagequant chooses them; empty on failure.
std::vector<QRgb> QuantisedColours(const std::vector<std::pair<QRgb, unsigned>>& counts) {
  std::vector<liq_histogram_entry> entries;
  entries.reserve(counts.size());
  for (const auto& [colour, count] : counts) {
    entries.push_back({{static_cast<unsigned char>(qRed(colour)), static_cast<unsigned char>(qGreen(colour)),
                        static_cast<unsigned char>(qBlue(colour)), 255},
                       count});
  }
  const LiqOwned<liq_attr, liq_attr_destroy> attributes(liq_attr_create());
  if (!attributes || liq_set_max_colors(attributes.get(), static_cast<int>(kMostOwnColours)) != LIQ_OK ||
      liq_set_speed(attributes.get(), kQuantiserSpeed) != LIQ_OK) {
    return {};
  }
  const LiqOwned<liq_histogram, liq_histogram_destroy> histogram(liq_histogram_create(attributes.get()));
  liq_result* chosen = nullptr;
  if (!histogram ||
      liq_histogram_add_colors(histogram.get(), attributes.get(), entries.data(), static_cast<int>(entries.size()),
                               0) != LIQ_OK ||
      liq_histogram_quantize(histogram.get(), attributes.get(), &chosen) != LIQ_OK) {
    return {};
  }
  const LiqOwned<liq_result, liq_result_destroy> result(chosen);
  const liq_palette* palette = liq_get_palette(result.get());
  std::vector<QRgb> colours;
  for (unsigned k = 0; palette && k < palette->count; ++k) {
    colours.push_back(qRgb(palette->entries[k].r, palette->entries[k].g, palette->entries[k].b));
  }
  return colours;
}

int SquaredDistance(QRgb a, QRgb b) {
  const int red = qRed(a) - qRed(b);
  const int green = qGreen(a) - qGreen(b);
  const int blue = qBlue(a) - qBlue(b);
  return red * red + green * green + blue * blue;
}

// The index of the entry of `table`, after the transparent one, nearest to `colour`.
std::uint8_t NearestEntry(const std::vector<QRgb>& table, std::size_t entries, QRgb colour) {
  std::size_t nearest = 1;
  int best = std::numeric_limits<int>::max();
  for (std::size_t k = 1; k <= entries; ++k) {
    const int distance = SquaredDistance(table[k], colour);
    if (distance < best) {
      best = distance;
      nearest = k;
    }
  }
  return static_cast<std::uint8_t>(nearest);
}

}  // namespace

std::optional<GifPalette> ChooseGifPalette(const PreviewFrames& frames, QString& problem) {
  const std::vector<std::pair<QRgb, unsigned>> counts = CountColours(frames);
  GifPalette palette;
  palette.exact = counts.size() <= kMostOwnColours;
  std::vector<QRgb> own;
  if (palette.exact) {
    for (const auto& entry : counts) own.push_back(entry.first);
  } else {
    own = QuantisedColours(counts);
    if (own.empty()) {
      problem = QStringLiteral("libimagequant found no colour table for the GIF");
      return std::nullopt;
    }
  }
  palette.colours = TableOf(own);
  for (std::size_t k = 0; k < counts.size(); ++k) {
    const QRgb colour = counts[k].first;
    palette.indexOf[colour] =
        palette.exact ? static_cast<std::uint8_t>(k + 1) : NearestEntry(palette.colours, own.size(), colour);
  }
  return palette;
}
