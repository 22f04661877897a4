/*
 * Checks, decodes and scales a sprite once in Load, then draws it at any angle into a square the
 * caller supplies. Each turn computes its geometry anew from the decoded size, the zoom and the
 * side that Load kept, with the pivot in the middle of the square. A pixel-art sprite also keeps
 * the plainly scaled picture, because TurnedBounds draws both kinds of turn and joins their
 * bounds.
 */
#include "sheet/turnable_sprite.h"

#include "canvas/canvas_engine.h"
#include "platform/file_name_text.h"
#include "platform/file_system.h"
#include "render/sprite_file.h"
#include "render/stamp_geometry.h"
#include "render/turned_stamp.h"
#include "sheet/pixel_art_turn.h"

namespace {

constexpr QRgb kColourBits = 0x00FFFFFF;

StampGeometry GeometryAt(QSize decoded, float radians, int side, int zoomPercent) {
  return ComputeStampGeometry(decoded.width(), decoded.height(), radians, StampPoint{side / 2, side / 2}, 1,
                              zoomPercent);
}

// Whether a sprite with pixels at that size is too large to scale and turn within the largest
// picture.
bool TooLargeToTurn(QSize size, int zoomPercent, TurnStyle style) {
  // Only the sizes W, H and S are read here, so the side of 0, which merely places the centre,
  // does no harm.
  const StampGeometry g = GeometryAt(size, 0, 0, zoomPercent);
  const bool zoomsIn = g.W >= size.width() && g.H >= size.height();
  // Pixel art is charged for the smaller of the two pictures: 100 x 50 scaled to 200 x 100 counts
  // 5000 pixels, scaled to 50 x 25 it counts 1250.
  const long long enlarged = zoomsIn ? 1LL * size.width() * size.height() : g.W * g.H;
  const bool fits =
      BitmapFitsCap(g.W, g.H) && BitmapFitsCap(g.S, g.S) && (!style.pixelArt || enlarged <= kMaxPixelArtPixels);
  // An empty scaled size is not called too large, so that Load goes on and gives the reason that
  // fits it.
  return g.W > 0 && g.H > 0 && !fits;
}

}  // namespace

std::optional<TurnableSprite> TurnableSprite::Load(const QString& path, int zoomPercent, QString& problem,
                                                   TurnStyle style) {
  if (!NativeFileExists(NativeFileName(path))) {
    problem = QStringLiteral("the sprite %1 does not exist").arg(path);
    return std::nullopt;
  }
  SpriteFile file(path);
  const QString tooLarge = QStringLiteral("the sprite %1 is too large to turn%2 at zoom %3")
                               .arg(path, style.pixelArt ? QStringLiteral(" as pixel art") : QString())
                               .arg(zoomPercent);
  // Judged from the header first, so that an oversized picture is refused before memory is spent
  // on decoding it.
  const QSize header = file.HeaderSize();
  if (TooLargeToTurn(header, zoomPercent, style)) {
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
  // Asked again because the size that counts is the decoded one, which the header need not have
  // told.
  if (TooLargeToTurn(decoded.size(), zoomPercent, style)) {
    problem = tooLarge;
    return std::nullopt;
  }
  const int width = static_cast<int>(g.W), height = static_cast<int>(g.H);
  std::shared_ptr<const PixelArtTurn> pixelArt;
  if (style.pixelArt) pixelArt = std::make_shared<const PixelArtTurn>(decoded, QSize(width, height), ToQRgb(style.key));
  return TurnableSprite(decoded.size(), zoomPercent, static_cast<int>(g.S),
                        ScaleOverBlack(decoded, width, height, QRect(0, 0, width, height)), std::move(pixelArt));
}

void TurnableSprite::DrawTurned(float radians, COLORREF key, QImage& square) const {
  if (pixelArt_) {
    square.fill(ToQRgb(key));
    const StampGeometry g = GeometryAt(decoded_, radians, side_, zoomPercent_);
    pixelArt_->Draw(g.P0, g.P1, g.P2, square);
    return;
  }
  DrawPlain(radians, key, square);
}

void TurnableSprite::DrawPlain(float radians, COLORREF key, QImage& square) const {
  square.fill(ToQRgb(key));
  StampTurned(square, scaled_, GeometryAt(decoded_, radians, side_, zoomPercent_), ToQRgb(key), WorkSquareFill(key));
}

QRect TurnableSprite::TurnedBounds(float radians, COLORREF key, QImage& square) const {
  DrawTurned(radians, key, square);
  QRect drawn = DrawnBounds(square, key);
  if (pixelArt_) {
    DrawPlain(radians, key, square);
    drawn |= DrawnBounds(square, key);
  }
  return drawn;
}

QRect DrawnBounds(const QImage& square, COLORREF key) {
  const QRgb keyBits = ToQRgb(key) & kColourBits;
  const int width = square.width();
  // These starting values lose to the first row with a drawn pixel; `top` still at -1 after the
  // loop means there was none.
  int left = width, right = -1, top = -1, bottom = -1;
  for (int y = 0; y < square.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(square.constScanLine(y));
    int first = 0;
    while (first < width && (row[first] & kColourBits) == keyBits) ++first;
    // Leaving here also keeps the scan from the right within the row: it stops at `first` at the
    // latest.
    if (first == width) continue;
    int last = width - 1;
    while ((row[last] & kColourBits) == keyBits) --last;
    left = std::min(left, first);
    right = std::max(right, last);
    if (top < 0) top = y;
    bottom = y;
  }
  // Both corners are inclusive: a single pixel at (3, 2) gives a rectangle of 1 x 1.
  return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}
