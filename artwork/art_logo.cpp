#include "artwork/art_logo.h"

#include <QLinearGradient>

#include "artwork/art_canvas.h"
#include "artwork/art_palette.h"

namespace art {
namespace {

void PaintUprightSquare(QPainter& p) {
  p.setPen(QPen(kBlue, 2.5));
  p.setBrush(kSky);
  p.drawRect(QRectF(4, 4, 27, 27));
}

void PaintTurnedSquare(QPainter& p) {
  p.save();
  p.translate(28, 28);
  p.rotate(30);
  QLinearGradient fill(QPointF(0, -13), QPointF(0, 13));
  fill.setColorAt(0.0, kOrange.lighter(115));
  fill.setColorAt(1.0, kRed);
  p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.setBrush(fill);
  p.drawRect(QRectF(-13, -13, 26, 26));
  p.restore();
}

// The pivot the stamp turns about.
void PaintPivot(QPainter& p) {
  p.setPen(QPen(kInk, 1.5));
  p.setBrush(kPaper);
  p.drawEllipse(QPointF(28, 28), 4, 4);
}

QImage DrawLogo(int size) {
  ArtCanvas canvas(size, kLogoGrid);
  PaintLogo(canvas.painter());
  return canvas.finish();
}

}  // namespace

// Strokes are thick enough in the 48-unit grid to survive at 16 pixels.
void PaintLogo(QPainter& p) {
  PaintUprightSquare(p);
  PaintTurnedSquare(p);
  PaintPivot(p);
}

PictureList DrawLogos() {
  PictureList logos;
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    logos.push_back({QStringLiteral("logo%1").arg(size), DrawLogo(size)});
  }
  return logos;
}

}  // namespace art
