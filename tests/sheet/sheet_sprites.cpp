/*
 * Paints a test sprite from its coordinates alone, so the same size and key give the same pixels
 * on each run, and saves images as PNG files for tests that load a sprite by path. The special
 * pixels go on after the pattern, and later ones replace earlier ones.
 */
#include "tests/sheet/sheet_sprites.h"

#include "canvas/canvas_engine.h"

QImage PatternedSprite(int width, int height, COLORREF key) {
  QImage image(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.setPixel(x, y, qRgb((x * 53 + y * 7 + 40) & 0xFF, (y * 41 + 90) & 0xFF, (x * 13 + y * 29 + 150) & 0xFF));
    }
  }
  // Integer division sets the block: at 17 x 9 it covers x 5 to 8 and y 3 to 4, and the
  // half-transparent row at y = 4 then covers its lower line. A side below 4 gives no block.
  for (int y = height / 3; y < height / 3 + height / 4; ++y) {
    for (int x = width / 3; x < width / 3 + width / 4; ++x) image.setPixel(x, y, ToQRgb(key));
  }
  if (width > 2 && height > 2) {
    image.setPixel(width - 1, 0, 0x00000000);
    image.setPixel(0, height - 1, 0xFF000000);
    for (int x = 0; x < width; ++x) image.setPixel(x, height / 2, qRgba(200, 100, 50, 128));
  }
  return image;
}

QString SavePng(const QTemporaryDir& folder, const QImage& image, const QString& name) {
  const QString path = folder.filePath(name);
  image.save(path, "PNG");
  return path;
}
