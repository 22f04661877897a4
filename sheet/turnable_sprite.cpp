#include "sheet/turnable_sprite.h"

#include "canvas/canvas_engine.h"
#include "common/file_name_text.h"
#include "platform/file_system.h"
#include "render/sprite_file.h"
#include "render/stamp_geometry.h"
#include "render/turned_stamp.h"

namespace {

constexpr QRgb kColourBits = 0x00FFFFFF;

StampGeometry GeometryAt(QSize decoded, float radians, int side, int zoomPercent) {
  return ComputeStampGeometry(decoded.width(), decoded.height(), radians, StampPoint{side / 2, side / 2}, 1,
                              zoomPercent);
}

// Whether a sprite with pixels at that size is too large to scale and turn within the largest
// picture.
bool TooLargeToTurn(QSize size, int zoomPercent) {
  const StampGeometry g = GeometryAt(size, 0, 0, zoomPercent);
  return g.W > 0 && g.H > 0 && !(BitmapFitsCap(g.W, g.H) && BitmapFitsCap(g.S, g.S));
}

}  // namespace

std::optional<TurnableSprite> TurnableSprite::Load(const QString& path, int zoomPercent, QString& problem) {
  if (!NativeFileExists(NativeFileName(path))) {
    problem = QStringLiteral("the sprite %1 does not exist").arg(path);
    return std::nullopt;
  }
  SpriteFile file(path);
  const QString tooLarge = QStringLiteral("the sprite %1 is too large to turn at zoom %2").arg(path).arg(zoomPercent);
  const QSize header = file.HeaderSize();
  if (TooLargeToTurn(header, zoomPercent)) {
    problem = tooLarge;
    return std::nullopt;
  }
  const QImage decoded = file.Decode();
  if (decoded.isNull()) {
    problem = QStringLiteral("the sprite %1 is not a BMP, JPEG, GIF or PNG image that decodes").arg(path);
    return std::nullopt;
  }
  const StampGeometry g = GeometryAt(decoded.size(), 0, 0, zoomPercent);
  if (g.W <= 0 || g.H <= 0) {
    problem = QStringLiteral("the sprite %1 has no pixels at zoom %2").arg(path).arg(zoomPercent);
    return std::nullopt;
  }
  if (TooLargeToTurn(decoded.size(), zoomPercent)) {
    problem = tooLarge;
    return std::nullopt;
  }
  const int width = static_cast<int>(g.W), height = static_cast<int>(g.H);
  return TurnableSprite(decoded.size(), zoomPercent, static_cast<int>(g.S),
                        ScaleOverBlack(decoded, width, height, QRect(0, 0, width, height)));
}

void TurnableSprite::DrawTurned(float radians, COLORREF key, QImage& square) const {
  square.fill(ToQRgb(key));
  StampTurned(square, scaled_, GeometryAt(decoded_, radians, side_, zoomPercent_), ToQRgb(key), WorkSquareFill(key));
}

QRect DrawnBounds(const QImage& square, COLORREF key) {
  const QRgb keyBits = ToQRgb(key) & kColourBits;
  const int width = square.width();
  int left = width, right = -1, top = -1, bottom = -1;
  for (int y = 0; y < square.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(square.constScanLine(y));
    int first = 0;
    while (first < width && (row[first] & kColourBits) == keyBits) ++first;
    if (first == width) continue;
    int last = width - 1;
    while ((row[last] & kColourBits) == keyBits) --last;
    left = std::min(left, first);
    right = std::max(right, last);
    if (top < 0) top = y;
    bottom = y;
  }
  return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}
