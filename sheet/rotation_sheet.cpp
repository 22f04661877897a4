#include "sheet/rotation_sheet.h"

#include "canvas/canvas_engine.h"

namespace {

constexpr QRgb kColourBits = 0x00FFFFFF;
constexpr QRgb kOpaque = 0xFF000000;

// The union of every turn's drawn pixels in the turning square. A first pass over the turns, so
// that the sheet is made once at its final size and no frame has to be kept.
QRect DrawnUnion(const TurnableSprite& sprite, const std::vector<FrameTurn>& turns, COLORREF key, QImage& square) {
  QRect drawn;
  for (const FrameTurn& turn : turns) {
    sprite.DrawTurned(turn.radians, key, square);
    drawn |= DrawnBounds(square, key);
  }
  return drawn;
}

// Copies the cell of `square` at `origin` to `cell` of the sheet: key-coloured pixels become
// fully transparent, all others opaque.
void CopyCell(const QImage& square, QPoint origin, COLORREF key, QImage& sheet, const QRect& cell) {
  const QRgb keyBits = ToQRgb(key) & kColourBits;
  for (int y = 0; y < cell.height(); ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(square.constScanLine(origin.y() + y)) + origin.x();
    auto* to = reinterpret_cast<QRgb*>(sheet.scanLine(cell.top() + y)) + cell.left();
    for (int x = 0; x < cell.width(); ++x) {
      const QRgb colour = from[x] & kColourBits;
      to[x] = colour == keyBits ? 0 : colour | kOpaque;
    }
  }
}

}  // namespace

std::optional<RotationSheet> RenderRotationSheet(const TurnableSprite& sprite, const std::vector<FrameTurn>& turns,
                                                 COLORREF key, QString& problem) {
  QImage square(sprite.Side(), sprite.Side(), QImage::Format_RGB32);
  const QRect drawn = DrawnUnion(sprite, turns, key, square);
  if (drawn.isEmpty()) {
    problem = QStringLiteral("no pixel of the sprite differs from the key colour");
    return std::nullopt;
  }
  RotationSheet sheet{LayOutSheet(static_cast<int>(turns.size()), drawn, sprite.Side(), sprite.Pivot()), {}};
  const QSize size = sheet.layout.SheetSize();
  if (!BitmapFitsCap(size.width(), size.height())) {
    problem = QStringLiteral("the sheet would be %1 x %2 pixels, more than the largest picture")
                  .arg(size.width())
                  .arg(size.height());
    return std::nullopt;
  }
  sheet.image = QImage(size, QImage::Format_ARGB32);
  if (sheet.image.isNull()) {
    problem = QStringLiteral("not enough memory for a sheet of %1 x %2 pixels").arg(size.width()).arg(size.height());
    return std::nullopt;
  }
  sheet.image.fill(0);
  for (std::size_t k = 0; k < turns.size(); ++k) {
    sprite.DrawTurned(turns[k].radians, key, square);
    CopyCell(square, sheet.layout.cellOrigin, key, sheet.image, sheet.layout.FrameRect(static_cast<int>(k)));
  }
  return sheet;
}
