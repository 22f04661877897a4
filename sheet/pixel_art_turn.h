// Turns of a sprite that keep pixel art clean. The sprite's pixels are enlarged 8 times by three
// steps of the colour-keeping 2x enlargement, and each turn samples that enlargement once per pixel
// of the work square: a turn and a shrink back in one pass, without new colours. The samples are
// shifted by the fraction of a pixel that puts the fewest of them on the edges between colours, and
// single-pixel details the samples missed are put back.
//
// The zoom repeats whole pixels. Above 100 % the sprite's own pixels are enlarged and turned, and
// the square is sampled in blocks of as many pixels as the zoom repeats each one wholly (2 at 250
// %), so that a turned sprite keeps the blocky look of its zoom; below 100 % the zoomed sprite is.
#pragma once

#include <QImage>
#include <QPoint>
#include <cstdint>
#include <vector>

#include "render/stamp_types.h"

// Largest sprite, in pixels, whose pixels turn as pixel art: their enlargement takes 64 times as
// many.
constexpr long long kMaxPixelArtPixels = 1LL << 18;

class PixelArtTurn {
 public:
  // `decoded`: the sprite as decoded; `zoomed`: the size its zoom gives it (not empty). The
  // pixels enlarged, the decoded sprite's when the zoom enlarges it in both directions, else the
  // zoomed sprite's, number at most kMaxPixelArtPixels. Pixels of colour `key` are transparent.
  PixelArtTurn(const QImage& decoded, QSize zoomed, QRgb key);

  // Draws the zoomed sprite onto the parallelogram P0, P1, P2 (where its upper-left, upper-right
  // and lower-left corners land) of `square` (Format_RGB32, a square) turning about its centre.
  // Only the pixels whose centres lie inside the parallelogram, those a plain turn maps, can
  // change; a pixel that would take the key keeps its colour. When the parallelogram is the
  // sprite turned by a multiple of 90 degrees, the result is that exact turn of the zoomed sprite.
  void Draw(StampPoint p0, StampPoint p1, StampPoint p2, QImage& square) const;

 private:
  struct Sample;
  struct Mapping;

  std::vector<Sample> SamplesOf(const Mapping& map, int side, bool& wholePixels) const;
  QPoint LeastOnEdges(const std::vector<Sample>& samples) const;
  QRgb LargeAt(int x, int y) const;
  void RestoreDetails(const Mapping& map, QImage& square) const;

  QImage zoomed_;                   // the sprite zoomed by whole pixels
  QImage pixels_;                   // the pixels enlarged: the decoded or the zoomed sprite
  int block_;                       // side of the blocks the square is sampled in
  QImage large_;                    // pixels_ enlarged 8 times
  std::vector<std::uint8_t> edge_;  // 1 for a pixel of large_ unlike one of its four neighbours
  std::vector<QPoint> details_;     // pixels of pixels_ unlike all eight neighbours
  QRgb key_;
};
