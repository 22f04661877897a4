#include "artwork/art_globe.h"

#include <QPainterPath>
#include <QRadialGradient>

#include "artwork/art_canvas.h"
#include "artwork/art_palette.h"

namespace art {
namespace {

// The globe is drawn in a 96-unit grid, centred, with room for its outline.
constexpr qreal kCentre = 48;
constexpr qreal kRadius = 44;

QPainterPath GlobeDisc() {
  QPainterPath disc;
  disc.addEllipse(QPointF(kCentre, kCentre), kRadius, kRadius);
  return disc;
}

void PaintSea(QPainter& p) {
  QRadialGradient sea(QPointF(36, 32), kRadius * 1.3);
  sea.setColorAt(0.0, QColor(110, 178, 238));
  sea.setColorAt(1.0, QColor(24, 72, 150));
  p.fillPath(GlobeDisc(), sea);
}

// A blob of land: overlapping turned ellipses merged into one outline.
struct LandPart {
  qreal x, y, rx, ry, degrees;
};

QPainterPath LandBlob(std::initializer_list<LandPart> parts) {
  QPainterPath blob;
  for (const LandPart& part : parts) {
    QPainterPath ellipse;
    ellipse.addEllipse(QPointF(0, 0), part.rx, part.ry);
    QTransform place;
    place.translate(part.x, part.y);
    place.rotate(part.degrees);
    blob = blob.united(place.map(ellipse));
  }
  return blob;
}

void PaintLand(QPainter& p) {
  QPainterPath land = LandBlob({{30, 30, 16, 10, -25}, {38, 46, 7, 14, 15}, {22, 40, 6, 8, 0}});
  land.addPath(LandBlob({{66, 58, 12, 18, 20}, {72, 38, 9, 7, -10}, {58, 74, 6, 5, 0}}));
  land.addPath(LandBlob({{54, 20, 6, 3.5, 10}}));
  land.addPath(LandBlob({{24, 68, 4, 3, 30}}));
  QRadialGradient green(QPointF(36, 32), kRadius * 1.3);
  green.setColorAt(0.0, QColor(120, 200, 100));
  green.setColorAt(1.0, QColor(34, 110, 52));
  p.fillPath(land.intersected(GlobeDisc()), green);
}

// Faint meridians and an equator that make the ball read as a sphere.
void PaintGrid(QPainter& p) {
  p.save();
  p.setClipPath(GlobeDisc());
  p.setPen(QPen(QColor(255, 255, 255, 60), 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(kCentre, kCentre), kRadius * 0.45, kRadius);
  p.drawLine(QPointF(kCentre, kCentre - kRadius), QPointF(kCentre, kCentre + kRadius));
  p.drawEllipse(QPointF(kCentre, kCentre), kRadius, kRadius * 0.3);
  p.restore();
}

void PaintShading(QPainter& p) {
  QRadialGradient shine(QPointF(32, 28), kRadius * 0.8);
  shine.setColorAt(0.0, QColor(255, 255, 255, 110));
  shine.setColorAt(1.0, QColor(255, 255, 255, 0));
  p.fillPath(GlobeDisc(), shine);
  QRadialGradient shadow(QPointF(kCentre, kCentre), kRadius);
  shadow.setColorAt(0.65, QColor(10, 20, 60, 0));
  shadow.setColorAt(1.0, QColor(10, 20, 60, 120));
  p.fillPath(GlobeDisc(), shadow);
}

void PaintRim(QPainter& p) {
  p.setPen(QPen(QColor(14, 40, 86), 2.0));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(kCentre, kCentre), kRadius, kRadius);
}

// Turns the antialiased edge into a hard one: at least half covered becomes opaque, the rest
// becomes the all-zero transparent pixel.
void HardenEdge(QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      row[x] = qAlpha(row[x]) >= 128 ? (row[x] | 0xFF000000u) : 0u;
    }
  }
}

}  // namespace

QImage DrawGlobe() {
  ArtCanvas canvas(kGlobeSize, kGlobeSize);
  QPainter& p = canvas.painter();
  PaintSea(p);
  PaintLand(p);
  PaintGrid(p);
  PaintShading(p);
  PaintRim(p);
  QImage globe = canvas.finish();
  HardenEdge(globe);
  return globe;
}

}  // namespace art
