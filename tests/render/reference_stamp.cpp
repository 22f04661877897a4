#include "tests/render/reference_stamp.h"

#include <cstdint>

#include "canvas/canvas_engine.h"

namespace {

using i64 = std::int64_t;

// The image pixel under the centre of square pixel (u, v), or false when the centre lies outside.
// With a = P1 - P0, b = P2 - P0 and d = 2 (centre - P0), solving d = s a + t b gives the centre's
// position s/2, t/2 across the image, both in [0, 1) inside it.
bool SourcePixel(const StampGeometry& g, i64 u, i64 v, QPoint& source) {
  const i64 ax = i64{g.P1.x} - g.P0.x, ay = i64{g.P1.y} - g.P0.y;
  const i64 bx = i64{g.P2.x} - g.P0.x, by = i64{g.P2.y} - g.P0.y;
  i64 cross = ax * by - ay * bx;
  if (cross == 0) return false;
  const i64 dx = 2 * u + 1 - 2 * i64{g.P0.x}, dy = 2 * v + 1 - 2 * i64{g.P0.y};
  i64 s = dx * by - dy * bx;  // s / (2 cross) across the width
  i64 t = ax * dy - ay * dx;  // t / (2 cross) across the height
  if (cross < 0) {
    cross = -cross;
    s = -s;
    t = -t;
  }
  if (s < 0 || s >= 2 * cross || t < 0 || t >= 2 * cross) return false;
  source = QPoint(static_cast<int>(g.W * s / (2 * cross)), static_cast<int>(g.H * t / (2 * cross)));
  return true;
}

}  // namespace

void ReferenceStamp(QImage& canvas, const QImage& image, const StampGeometry& g, COLORREF transparentColor) {
  const int side = static_cast<int>(g.S);
  BitmapHandle work = NewBitmap(side, side);
  if (!work) return;
  SelectTarget(work);
  SetTargetColors(static_cast<int>(transparentColor), static_cast<int>(transparentColor));
  ClearTarget(kDefaultColor, 0);
  QImage& square = *TargetDC();
  if (!image.isNull()) {
    for (int v = 0; v < side; ++v) {
      for (int u = 0; u < side; ++u) {
        QPoint source;
        if (SourcePixel(g, u, v, source)) square.setPixel(u, v, image.pixel(source) | 0xFF000000);
      }
    }
  }
  const QRgb key = ToQRgb(transparentColor);
  for (int v = 0; v < side; ++v) {
    for (int u = 0; u < side; ++u) {
      const i64 x = i64{g.stampRect.left} + u, y = i64{g.stampRect.top} + v;
      const QRgb pixel = square.pixel(u, v);
      if (x >= 0 && y >= 0 && x < canvas.width() && y < canvas.height() && (pixel & 0xFFFFFF) != (key & 0xFFFFFF)) {
        canvas.setPixel(static_cast<int>(x), static_cast<int>(y), pixel);
      }
    }
  }
  FreeBitmap();
}
