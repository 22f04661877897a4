// The colour table of a GIF made of several frames: one table for all of them, whose first entry
// is the transparent one.
#pragma once

#include <QRgb>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "sheet/preview_encoded.h"

constexpr std::uint8_t kGifTransparentIndex = 0;

struct GifPalette {
  std::vector<QRgb> colours;  // opaque; a power of two of them, from 2 to 256
  // The table index of every colour that the frames draw with, by its opaque colour.
  std::unordered_map<QRgb, std::uint8_t> indexOf;
  bool exact = true;  // whether every colour drawn has an entry of its own

  // Index 0 for a pixel of alpha below 128, which GIF's one-bit transparency leaves out, otherwise
  // the entry of its colour drawn opaque.
  std::uint8_t IndexOf(QRgb pixel) const {
    return qAlpha(pixel) < 128 ? kGifTransparentIndex : indexOf.at(pixel | 0xFF000000u);
  }
};

// The frames' own colours when they draw with 255 or fewer; otherwise 255 colours that a median
// cut over the colours of all the frames, weighted by how many pixels draw with each, chooses,
// each then moved to the mean of the colours nearest to it. Each colour drawn is mapped to the
// nearest of them (no dithering, so that what stays in place from frame to frame keeps its
// colour).
GifPalette ChooseGifPalette(const PreviewFrames& frames);
