#include "sheet/pixel_art_scaler.h"

#include <cstdlib>

#include "canvas/pixel_bits.h"

namespace {

// Largest sum of the red, green and blue differences of two colours that count as one.
constexpr int kAlikeDistance = 48;

// The pixels around one source pixel, with the key beyond the image's edges.
struct Neighbourhood {
  QRgb centre, up, left, right, down;
};

// The colour of the new pixel at the corner between `vertical` and `horizontal` (the neighbours
// beside that corner); `oppositeVertical` and `oppositeHorizontal` are the two across the pixel.
QRgb CornerColour(QRgb centre, QRgb vertical, QRgb horizontal, QRgb oppositeVertical, QRgb oppositeHorizontal,
                  QRgb key) {
  const bool edgeAcrossCorner = ColoursAlike(vertical, horizontal, key) &&
                                !ColoursAlike(horizontal, oppositeVertical, key) &&
                                !ColoursAlike(vertical, oppositeHorizontal, key);
  return edgeAcrossCorner && !ColoursAlike(vertical, centre, key) ? vertical : centre;
}

Neighbourhood At(const QImage& image, int x, int y, QRgb key) {
  const auto pixel = [&](int px, int py) {
    const bool inside = px >= 0 && py >= 0 && px < image.width() && py < image.height();
    return inside ? reinterpret_cast<const QRgb*>(image.constScanLine(py))[px] : key;
  };
  return {pixel(x, y), pixel(x, y - 1), pixel(x - 1, y), pixel(x + 1, y), pixel(x, y + 1)};
}

}  // namespace

bool ColoursAlike(QRgb a, QRgb b, QRgb key) {
  a &= kColourBits;
  b &= kColourBits;
  key &= kColourBits;
  if (a == b) return true;
  if (a == key || b == key) return false;
  const int distance = std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
  return distance <= kAlikeDistance;
}

QImage EnlargePixelArt2x(const QImage& image, QRgb key) {
  QImage large(image.width() * 2, image.height() * 2, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* top = reinterpret_cast<QRgb*>(large.scanLine(2 * y));
    auto* bottom = reinterpret_cast<QRgb*>(large.scanLine(2 * y + 1));
    for (int x = 0; x < image.width(); ++x) {
      const Neighbourhood n = At(image, x, y, key);
      top[2 * x] = CornerColour(n.centre, n.up, n.left, n.down, n.right, key);
      top[2 * x + 1] = CornerColour(n.centre, n.up, n.right, n.down, n.left, key);
      bottom[2 * x] = CornerColour(n.centre, n.down, n.left, n.up, n.right, key);
      bottom[2 * x + 1] = CornerColour(n.centre, n.down, n.right, n.up, n.left, key);
    }
  }
  return large;
}
