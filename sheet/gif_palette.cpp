#include "sheet/gif_palette.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "canvas/pixel_bits.h"

namespace {

constexpr std::size_t kMostOwnColours = 255;  // one entry is the transparent one

using CountedColour = std::pair<QRgb, unsigned>;  // a colour and how many pixels draw with it

// How many pixels of the frames draw with each opaque colour, in the order of the colours.
std::vector<CountedColour> CountColours(const PreviewFrames& frames) {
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
  std::vector<CountedColour> sorted(counts.begin(), counts.end());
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

int Channel(QRgb colour, int channel) { return (colour >> (16 - 8 * channel)) & 0xFF; }  // 0 red, 1 green, 2 blue

// Sums over counted colours, from which follow their mean and how far they spread around it.
struct ColourSums {
  double weight = 0;
  std::array<double, 3> sum{};      // of each channel, times the count
  std::array<double, 3> squares{};  // of each channel's square, times the count

  void Add(const CountedColour& counted) {
    weight += counted.second;
    for (int c = 0; c < 3; ++c) {
      const double value = Channel(counted.first, c);
      sum[c] += value * counted.second;
      squares[c] += value * value * counted.second;
    }
  }
  ColourSums Without(const ColourSums& part) const {
    ColourSums rest = *this;
    rest.weight -= part.weight;
    for (int c = 0; c < 3; ++c) {
      rest.sum[c] -= part.sum[c];
      rest.squares[c] -= part.squares[c];
    }
    return rest;
  }
  // The squared distances of the pixels from the mean along one channel, summed.
  double Spread(int channel) const { return weight > 0 ? squares[channel] - sum[channel] * sum[channel] / weight : 0; }
  double Spread() const { return Spread(0) + Spread(1) + Spread(2); }
  QRgb Mean() const {
    const auto mean = [&](int c) { return static_cast<int>(std::lround(sum[c] / weight)); };
    return qRgb(mean(0), mean(1), mean(2));
  }
};

// A run of the counted colours that one table entry stands for.
struct ColourBox {
  std::size_t begin;
  std::size_t end;
  ColourSums sums;
};

ColourBox BoxOf(const std::vector<CountedColour>& counts, std::size_t begin, std::size_t end) {
  ColourBox box{begin, end, {}};
  for (std::size_t k = begin; k < end; ++k) box.sums.Add(counts[k]);
  return box;
}

// Cuts `box` in two across the channel along which its pixels spread most, where the two halves
// spread least around their means; the first half stays in `box`, the second is returned. The cut
// falls between two values of that channel, so that the halves' means differ.
ColourBox Split(std::vector<CountedColour>& counts, ColourBox& box) {
  int channel = 0;
  for (int c = 1; c < 3; ++c) {
    if (box.sums.Spread(c) > box.sums.Spread(channel)) channel = c;
  }
  const auto first = counts.begin() + static_cast<std::ptrdiff_t>(box.begin);
  std::sort(first, counts.begin() + static_cast<std::ptrdiff_t>(box.end),
            [channel](const CountedColour& a, const CountedColour& b) {
              return Channel(a.first, channel) < Channel(b.first, channel);
            });
  ColourSums left;
  ColourSums bestLeft;
  std::size_t cut = box.begin + 1;
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t k = box.begin; k + 1 < box.end; ++k) {
    left.Add(counts[k]);
    if (Channel(counts[k].first, channel) == Channel(counts[k + 1].first, channel)) continue;
    const double spread = left.Spread() + box.sums.Without(left).Spread();
    if (spread < best) {
      best = spread;
      cut = k + 1;
      bestLeft = left;
    }
  }
  const ColourBox second{cut, box.end, box.sums.Without(bestLeft)};
  box.end = cut;
  box.sums = bestLeft;
  return second;
}

// 255 colours for more than 255 counted ones by median cut: the box of all of them is cut, always
// the box whose pixels spread most, until there are 255, and each box gives its pixels' mean.
std::vector<QRgb> QuantisedColours(std::vector<CountedColour> counts) {
  std::vector<ColourBox> boxes{BoxOf(counts, 0, counts.size())};
  while (boxes.size() < kMostOwnColours) {
    const auto widest = std::max_element(boxes.begin(), boxes.end(), [](const ColourBox& a, const ColourBox& b) {
      return a.sums.Spread() < b.sums.Spread();
    });
    if (widest->end - widest->begin < 2) break;  // every box holds a single colour
    boxes.push_back(Split(counts, *widest));
  }
  std::vector<QRgb> colours;
  for (const ColourBox& box : boxes) colours.push_back(box.sums.Mean());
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

// Each of `colours` moved to the mean of the counted colours nearest to it, which it will stand
// for: a colour at the edge of a box may lie nearer to another box's mean than to its own.
std::vector<QRgb> Recentred(std::vector<QRgb> colours, const std::vector<CountedColour>& counts) {
  const std::vector<QRgb> table = TableOf(colours);
  std::vector<ColourSums> nearest(colours.size());
  for (const CountedColour& counted : counts) {
    nearest[NearestEntry(table, colours.size(), counted.first) - 1].Add(counted);
  }
  for (std::size_t k = 0; k < colours.size(); ++k) {
    if (nearest[k].weight > 0) colours[k] = nearest[k].Mean();
  }
  return colours;
}

}  // namespace

GifPalette ChooseGifPalette(const PreviewFrames& frames) {
  const std::vector<CountedColour> counts = CountColours(frames);
  GifPalette palette;
  palette.exact = counts.size() <= kMostOwnColours;
  std::vector<QRgb> own;
  if (palette.exact) {
    for (const auto& entry : counts) own.push_back(entry.first);
  } else {
    own = Recentred(QuantisedColours(counts), counts);
  }
  palette.colours = TableOf(own);
  for (std::size_t k = 0; k < counts.size(); ++k) {
    const QRgb colour = counts[k].first;
    palette.indexOf[colour] =
        palette.exact ? static_cast<std::uint8_t>(k + 1) : NearestEntry(palette.colours, own.size(), colour);
  }
  return palette;
}
