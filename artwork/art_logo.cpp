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

constexpr int kRingStamps = 6;
constexpr qreal kRingRadius = 13.5;
constexpr qreal kRingSquare = 11;

// One stamp of the ring: the `index`-th of kRingStamps, counted from the oldest.
void PaintRingStamp(QPainter& p, int index) {
  // From the faded oldest towards blue; the newest stands out in the stamp's orange.
  const int share = index * 256 / (kRingStamps - 1);
  const auto mix = [share](int from, int to) { return from + (to - from) * share / 256; };
  const QColor fill = index == kRingStamps - 1 ? kOrange
                                                : QColor(mix(kFaded.red(), kBlue.red()), mix(kFaded.green(), kBlue.green()),
                                                         mix(kFaded.blue(), kBlue.blue()));
  p.save();
  p.translate(24, 24);
  p.rotate(index * 360.0 / kRingStamps - 90);
  p.translate(kRingRadius, 0);
  p.rotate(index * 15.0);
  p.setPen(QPen(kInk, index == kRingStamps - 1 ? 2.5 : 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.setBrush(fill);
  p.drawRect(QRectF(-kRingSquare / 2, -kRingSquare / 2, kRingSquare, kRingSquare));
  p.restore();
}

// The path the stamps run along, behind them.
void PaintRingTrack(QPainter& p) {
  p.setPen(QPen(kSky, 4));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(24, 24), kRingRadius, kRingRadius);
}

PictureList DrawAtIconSizes(const QString& stem, void (*paint)(QPainter&)) {
  PictureList pictures;
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    ArtCanvas canvas(size, kLogoGrid);
    paint(canvas.painter());
    pictures.push_back({stem + QString::number(size), canvas.finish()});
  }
  return pictures;
}

}  // namespace

// Strokes are thick enough in the 48-unit grid to survive at 16 pixels.
void PaintLogo(QPainter& p) {
  PaintUprightSquare(p);
  PaintTurnedSquare(p);
  PaintPivot(p);
}

void PaintDemoLogo(QPainter& p) {
  PaintRingTrack(p);
  for (int index = 0; index < kRingStamps; ++index) PaintRingStamp(p, index);
  p.setPen(QPen(kInk, 1.5));
  p.setBrush(kPaper);
  p.drawEllipse(QPointF(24, 24), 3.5, 3.5);
}

PictureList DrawLogos() {
  PictureList logos = DrawAtIconSizes(QStringLiteral("logo"), PaintLogo);
  const PictureList demo = DrawAtIconSizes(QStringLiteral("spinmark"), PaintDemoLogo);
  logos.insert(logos.end(), demo.begin(), demo.end());
  return logos;
}

}  // namespace art
