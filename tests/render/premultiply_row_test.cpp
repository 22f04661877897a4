// Both vector paths of the RGBA premultiplication against qPremultiply, for every colour byte under
// every alpha, in rows that end past their last whole vector and in rows shorter than one.
#include "render/premultiply_row.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Pixel i: colour bytes i mod 256 (as they are, inverted and scrambled), alpha i / 256 mod 256.
std::vector<std::uint8_t> Samples(int width) {
  std::vector<std::uint8_t> samples;
  for (int i = 0; i < width; ++i) {
    const auto value = static_cast<std::uint8_t>(i);
    samples.insert(samples.end(), {value, static_cast<std::uint8_t>(255 - value),
                                   static_cast<std::uint8_t>(value ^ 0x5A), static_cast<std::uint8_t>(i >> 8)});
  }
  return samples;
}

// Every path the processor can take.
std::vector<PremultiplyPath> Paths() {
  std::vector<PremultiplyPath> paths{PremultiplyPath::kFourAtATime};
  if (BestPremultiplyPath() == PremultiplyPath::kEightAtATime) paths.push_back(PremultiplyPath::kEightAtATime);
  return paths;
}

TEST(PremultiplyRow, EveryPathGivesQtsPixels) {
  for (const PremultiplyPath path : Paths()) {
    for (const int width : {256 * 256 + 5, 3}) {
      SCOPED_TRACE("path " + std::to_string(static_cast<int>(path)) + ", " + std::to_string(width) + " pixels");
      const std::vector<std::uint8_t> in = Samples(width);
      std::vector<QRgb> out(static_cast<std::size_t>(width) + 1, 0xDEADBEEF);
      PremultiplyRow(in.data(), out.data(), width, path);
      int wrong = 0;
      for (int x = 0; x < width; ++x) {
        const std::uint8_t* pixel = &in[4 * static_cast<std::size_t>(x)];
        wrong += out[x] != qPremultiply(qRgba(pixel[0], pixel[1], pixel[2], pixel[3]));
      }
      EXPECT_EQ(wrong, 0);
      EXPECT_EQ(out.back(), 0xDEADBEEF) << "written past the row";
    }
  }
}

}  // namespace
