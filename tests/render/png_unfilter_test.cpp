// Every fast path of the PNG row unfiltering against the general one, over rows of every filter
// type in runs of every length, at widths that leave partial vectors and single pixels.
#include "render/png_unfilter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/avx2_paths.h"

namespace {

// Filtered rows of `width` pixels of `step` bytes, each led by its filter type: Paeth in runs of
// one to five and of nine rows between rows of the other types, the bytes a fixed scramble.
std::vector<std::uint8_t> FilteredRows(std::size_t width, std::size_t height, std::size_t step) {
  constexpr std::uint8_t kFilters[] = {4, 0, 4, 4, 1, 4, 4, 4, 2, 4, 4, 4, 4, 3, 4,
                                       4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 4, 4, 4, 1};
  const std::size_t rowBytes = width * step;
  std::vector<std::uint8_t> rows((rowBytes + 1) * height);
  std::uint32_t scramble = 0x9E3779B9u;
  for (std::size_t y = 0; y < height; ++y) {
    rows[y * (rowBytes + 1)] = kFilters[y % std::size(kFilters)];
    for (std::size_t i = 1; i <= rowBytes; ++i) {
      scramble = scramble * 1664525u + 1013904223u;
      rows[y * (rowBytes + 1) + i] = static_cast<std::uint8_t>(scramble >> 24);
    }
  }
  return rows;
}

std::vector<std::uint8_t> Unfiltered(std::vector<std::uint8_t> rows, std::size_t rowBytes, std::size_t height,
                                     std::size_t step, const PaethPaths& paths) {
  PngRows unfiltering(rows.data(), rowBytes, height, step, paths);
  for (std::size_t y = 0; y < height;) {
    const int undone = unfiltering.UndoFrom(y);
    EXPECT_GT(undone, 0);
    if (undone <= 0) break;
    y += static_cast<std::size_t>(undone);
  }
  return rows;
}

// The five filters undone byte by byte as the format defines them, each byte from the bytes left
// of it, above it and above left of it, none of them read back from a row being written.
std::vector<std::uint8_t> UnfilteredByDefinition(const std::vector<std::uint8_t>& rows, std::size_t rowBytes,
                                                 std::size_t height, std::size_t step) {
  std::vector<std::uint8_t> pixels(rowBytes * height);
  const auto at = [&](std::size_t y, std::size_t i) -> int { return i < rowBytes ? pixels[y * rowBytes + i] : 0; };
  for (std::size_t y = 0; y < height; ++y) {
    for (std::size_t i = 0; i < rowBytes; ++i) {
      const int left = i >= step ? at(y, i - step) : 0;
      const int above = y > 0 ? at(y - 1, i) : 0;
      const int aboveLeft = y > 0 && i >= step ? at(y - 1, i - step) : 0;
      const int guess = left + above - aboveLeft;
      const int towardLeft = std::abs(guess - left), towardAbove = std::abs(guess - above);
      const int towardAboveLeft = std::abs(guess - aboveLeft);
      const int paeth = towardLeft <= towardAbove && towardLeft <= towardAboveLeft ? left
                        : towardAbove <= towardAboveLeft                           ? above
                                                                                   : aboveLeft;
      const int predictors[] = {0, left, above, (left + above) / 2, paeth};
      const std::uint8_t filter = rows[y * (rowBytes + 1)];
      pixels[y * rowBytes + i] = static_cast<std::uint8_t>(rows[y * (rowBytes + 1) + 1 + i] + predictors[filter]);
    }
  }
  return pixels;
}

// The undone rows without their filter type bytes.
std::vector<std::uint8_t> PixelsOf(const std::vector<std::uint8_t>& rows, std::size_t rowBytes) {
  std::vector<std::uint8_t> pixels;
  for (std::size_t at = 0; at < rows.size(); at += rowBytes + 1) {
    pixels.insert(pixels.end(), rows.begin() + static_cast<std::ptrdiff_t>(at + 1),
                  rows.begin() + static_cast<std::ptrdiff_t>(at + 1 + rowBytes));
  }
  return pixels;
}

TEST(PngUnfilter, EveryPixelSizeGivesTheFiltersDefinedBytes) {
  for (const std::size_t step : {1u, 2u, 3u, 4u, 6u, 8u}) {
    for (const std::size_t width : {1u, 2u, 5u, 37u}) {
      SCOPED_TRACE(std::to_string(step) + " bytes a pixel, " + std::to_string(width) + " pixels wide");
      const std::size_t height = 41, rowBytes = width * step;
      const std::vector<std::uint8_t> rows = FilteredRows(width, height, step);
      EXPECT_EQ(PixelsOf(Unfiltered(rows, rowBytes, height, step, PaethPathsFor(step)), rowBytes),
                UnfilteredByDefinition(rows, rowBytes, height, step));
    }
  }
}

TEST(PngUnfilter, EveryFastPathGivesTheGeneralPathsBytes) {
  const PaethPaths& general = PaethPathTable().back();
  ASSERT_EQ(general.step, kAnyPixelSize);
  for (const PaethPaths& fast : PaethPathTable().first(PaethPathTable().size() - 1)) {
    if (fast.needsAvx2 && !Avx2PathsRun()) continue;
    for (const std::size_t width : {1u, 2u, 5u, 37u}) {
      SCOPED_TRACE(std::to_string(fast.step) + " bytes a pixel, " + std::to_string(width) + " pixels wide");
      const std::size_t height = 41, rowBytes = width * fast.step;
      const std::vector<std::uint8_t> rows = FilteredRows(width, height, fast.step);
      EXPECT_EQ(Unfiltered(rows, rowBytes, height, fast.step, fast),
                Unfiltered(rows, rowBytes, height, fast.step, general));
    }
  }
}

#ifdef __SSE2__
TEST(PngUnfilter, ThreeAndFourBytePixelsHaveFastPaths) {
  for (const std::size_t step : {3u, 4u}) {
    const PaethPaths& paths = PaethPathsFor(step);
    EXPECT_EQ(paths.step, step);
    for (const PaethRowGroup group : paths.groups) EXPECT_NE(group, nullptr);
  }
  EXPECT_EQ(PaethPathsFor(2).step, kAnyPixelSize);
}
#endif

TEST(PngUnfilter, RefusesAPixelSizePngDoesNotHave) {
  std::vector<std::uint8_t> rows = FilteredRows(4, 1, 5);
  rows[0] = 1;  // Sub, which reads the pixel to the left
  PngRows unfiltering(rows.data(), 5 * 4, 1, 5, PaethPathsFor(5));
  EXPECT_EQ(unfiltering.UndoFrom(0), 0);
}

TEST(PngUnfilter, RefusesAFilterTypeThatDoesNotExist) {
  std::vector<std::uint8_t> rows = FilteredRows(4, 2, 3);
  rows[3 * 4 + 1] = 5;  // the second row's filter type
  PngRows unfiltering(rows.data(), 3 * 4, 2, 3, PaethPathsFor(3));
  EXPECT_EQ(unfiltering.UndoFrom(0), 1);
  EXPECT_EQ(unfiltering.UndoFrom(1), 0);
}

}  // namespace
