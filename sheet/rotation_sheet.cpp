#include "sheet/rotation_sheet.h"

#include "canvas/canvas_engine.h"
#include "canvas/pixel_bits.h"

namespace {

// `lowerBound` when not every turn is drawn yet, and the sheet would be larger still.
QString TooLarge(QSize size, bool lowerBound) {
  if (size.isEmpty()) return QStringLiteral("the sheet would be larger than the largest picture");
  return QStringLiteral("the sheet would be %1%2 x %3 pixels, more than the largest picture")
      .arg(lowerBound ? QStringLiteral("at least ") : QString())
      .arg(size.width())
      .arg(size.height());
}

bool SheetFits(const SheetLayout& layout) {
  const QSize size = layout.SheetSize();
  return !size.isEmpty() && BitmapFitsCap(size.width(), size.height());
}

// The layout of the union of every turn's drawn pixels in the turning square. A first pass over
// the turns, so that the sheet is made once at its final size and no frame has to be kept. The
// union only grows, so a sheet too large for the turns drawn so far is refused at once.
std::optional<SheetLayout> LayOutTurns(const TurnableSprite& sprite, const std::vector<FrameTurn>& turns,
                                       COLORREF key, const SheetOptions& options, QImage& square, QString& problem) {
  const auto frames = static_cast<int>(turns.size());
  const auto layOut = [&](const QRect& drawn) {
    return LayOutSheet(frames, drawn, sprite.Side(), sprite.Pivot(), options.padding, options.powerOfTwo);
  };
  QRect drawn;
  for (std::size_t k = 0; k < turns.size(); ++k) {
    drawn |= sprite.TurnedBounds(turns[k].radians, key, square);
    if (options.makeSheet && !drawn.isEmpty() && !SheetFits(layOut(drawn))) {
      problem = TooLarge(layOut(drawn).SheetSize(), k + 1 < turns.size());
      return std::nullopt;
    }
    if (options.progress && !options.progress->Step()) {
      problem = ProgressSteps::CancelledReason();
      return std::nullopt;
    }
  }
  if (drawn.isEmpty()) {
    problem = QStringLiteral("no pixel of the sprite differs from the key colour");
    return std::nullopt;
  }
  return layOut(drawn);
}

// Copies the cell of `square` at `origin` to `cell` of `target`: key-coloured pixels become fully
// transparent, all others opaque.
void CopyCell(const QImage& square, QPoint origin, COLORREF key, QImage& target, const QRect& cell) {
  const QRgb keyBits = ToQRgb(key) & kColourBits;
  for (int y = 0; y < cell.height(); ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(square.constScanLine(origin.y() + y)) + origin.x();
    auto* to = reinterpret_cast<QRgb*>(target.scanLine(cell.top() + y)) + cell.left();
    for (int x = 0; x < cell.width(); ++x) {
      const QRgb colour = from[x] & kColourBits;
      to[x] = colour == keyBits ? 0 : colour | kOpaque;
    }
  }
}

QImage Transparent(QSize size) {
  QImage image(size, QImage::Format_ARGB32);
  if (!image.isNull()) image.fill(0);
  return image;
}

}  // namespace

std::optional<RotationSheet> RenderRotationSheet(const TurnableSprite& sprite, const std::vector<FrameTurn>& turns,
                                                 COLORREF key, QString& problem, const SheetOptions& options) {
  QImage square(sprite.Side(), sprite.Side(), QImage::Format_RGB32);
  const std::optional<SheetLayout> layout = LayOutTurns(sprite, turns, key, options, square, problem);
  if (!layout) return std::nullopt;
  RotationSheet sheet{*layout, {}};
  const QSize size = options.makeSheet ? layout->SheetSize() : QSize(layout->cell, layout->cell);
  QImage target = Transparent(size);
  if (target.isNull()) {
    problem = QStringLiteral("not enough memory for a picture of %1 x %2 pixels").arg(size.width()).arg(size.height());
    return std::nullopt;
  }
  for (std::size_t k = 0; k < turns.size(); ++k) {
    const int frame = static_cast<int>(k);
    const QRect cell = options.makeSheet ? layout->FrameRect(frame) : QRect(QPoint(0, 0), size);
    sprite.DrawTurned(turns[k].radians, key, square);
    CopyCell(square, layout->cellOrigin, key, target, cell);
    if (options.eachFrame && !options.eachFrame(frame, options.makeSheet ? target.copy(cell) : target)) {
      problem = QStringLiteral("a frame does not encode as PNG");
      return std::nullopt;
    }
    if (options.progress && !options.progress->Step()) {
      problem = ProgressSteps::CancelledReason();
      return std::nullopt;
    }
  }
  if (options.makeSheet) sheet.image = std::move(target);
  return sheet;
}
