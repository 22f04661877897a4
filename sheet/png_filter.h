// The filters of a PNG picture's rows: each byte less the same byte of a neighbouring pixel,
// which turns what repeats into zeros that deflate well.
#pragma once

#include <QImage>
#include <cstddef>
#include <cstdint>

constexpr std::uint8_t kSubFilter = 1;  // less the pixel to the left
constexpr std::uint8_t kUpFilter = 2;   // less the pixel above

// Rows `first` to `end` - 1 of `argb` (Format_ARGB32), each with its filter byte in front (kUpFilter
// or kSubFilter), as PNG deflates them, into `out`, which has room for rows of `rowBytes`.
void FilterRows(const QImage& argb, int first, int end, std::size_t rowBytes, std::uint8_t filter, std::uint8_t* out);
