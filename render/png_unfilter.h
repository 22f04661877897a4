// Undoing the row filters of inflated PNG image data in place. The Paeth filter, in which every
// pixel waits for the one left of it, has fast paths for some pixel sizes: whole pixels in vector
// lanes, and two or four rows undone together. An image's paths are chosen once, from its pixel
// size and the processor, out of one table whose last row is the general path every other one
// must agree with.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Undoes the Paeth filter of one row of `length` bytes of pixels of `step` bytes; `prior` is
// the row above, already unfiltered.
using PaethRow = void (*)(std::uint8_t* row, const std::uint8_t* prior, std::size_t length, std::size_t step);
// The same for rows one above the other, as many as the group holds; `prior` lies above the first.
using PaethRowGroup = void (*)(std::uint8_t* const rows[], const std::uint8_t* prior, std::size_t length);

constexpr std::size_t kAnyPixelSize = 0;
// The sizes of the groups of rows undone together, largest first.
constexpr std::array<std::size_t, 2> kPaethGroupSizes = {4, 2};

// How the Paeth filter is undone for pixels of `step` bytes: a row at a time, and groups of rows
// together, null where nothing is quicker than row by row.
struct PaethPaths {
  std::size_t step;  // kAnyPixelSize for the general paths
  bool needsAvx2;    // taken only where the processor runs AVX2
  PaethRow row;
  std::array<PaethRowGroup, kPaethGroupSizes.size()> groups;  // one for each size
};

// Every row of the table: the fast paths by pixel size, widest first, then the general paths.
std::span<const PaethPaths> PaethPathTable();
// The paths for pixels of `step` bytes: their fastest row this processor runs, else the general
// one.
const PaethPaths& PaethPathsFor(std::size_t step);

// The inflated rows of an image, each its filter type byte and then `rowBytes` bytes of pixels of
// `step` bytes (1, 2, 3, 4, 6 or 8, the sizes PNG pixels have, rounded up to a byte; a Sub or
// Average row of pixels of another size is not undone), unfiltered in place from the top down.
class PngRows {
 public:
  PngRows(std::uint8_t* rows, std::size_t rowBytes, std::size_t height, std::size_t step, const PaethPaths& paths);
  PngRows(const PngRows&) = delete;
  PngRows& operator=(const PngRows&) = delete;

  // Undoes the filter of row y, the rows above it being undone already, and with it the filters of
  // the next rows where they are Paeth too and the paths undo a group of them together: how many
  // rows it undid, 0 for a filter type that does not exist or a row it does not undo.
  int UndoFrom(std::size_t y);

 private:
  std::uint8_t* RowAt(std::size_t y) const { return rows_ + y * (rowBytes_ + 1); }
  bool PaethRowsFrom(std::size_t y, std::size_t count) const;

  std::uint8_t* rows_;
  std::size_t rowBytes_;
  std::size_t height_;
  std::size_t step_;
  const PaethPaths& paths_;
  std::vector<std::uint8_t> zeros_;  // the row above the first
};
