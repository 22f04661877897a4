/*
 * Resizes by picking, for each new pixel, one source pixel through index tables for columns and
 * rows worked out beforehand, so no colours are blended.
 */
#include "sheet/pixel_art_zoom.h"

#include <cstdint>
#include <vector>

#include "canvas/pixel_bits.h"
#include "render/sprite_scale.h"

namespace {

// For each of `count` new pixels, the old one of `oldCount` under its centre.
std::vector<int> SourceIndices(int count, int oldCount) {
  std::vector<int> indices(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    // The centre (k + 1/2) * oldCount / count, doubled to stay in integers and 64 bits wide
    // against overflow. It stays below oldCount: 2 pixels made 5 give 0, 0, 1, 1, 1, and 4 made 2
    // give 1, 3.
    indices[static_cast<std::size_t>(k)] =
        static_cast<int>((std::int64_t{2} * k + 1) * oldCount / (std::int64_t{2} * count));
  }
  return indices;
}

}  // namespace

QImage ZoomByWholePixels(const QImage& decoded, int width, int height) {
  // Premultiplied colour is colour laid over black.
  const QImage source = ConvertedForScaling(decoded);
  const std::vector<int> columns = SourceIndices(width, source.width());
  const std::vector<int> rows = SourceIndices(height, source.height());
  QImage zoomed(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(rows[static_cast<std::size_t>(y)]));
    auto* to = reinterpret_cast<QRgb*>(zoomed.scanLine(y));
    for (int x = 0; x < width; ++x) to[x] = from[columns[static_cast<std::size_t>(x)]] | kOpaque;
  }
  return zoomed;
}
