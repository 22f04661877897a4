#include "artwork/art_toolbar_icons.h"

#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <numbers>
#include <utility>

#include "artwork/art_canvas.h"
#include "artwork/art_palette.h"
#include "artwork/icon_resources.h"

namespace art {
namespace {

// Every icon is drawn in a grid of 24 units, one unit per pixel.
constexpr int kGrid = kToolbarIconSize;

// The colours that must change with the palette for the line art to stand out from it.
struct Tones {
  QColor ink;    // outlines and strokes
  QColor arrow;  // the circular arrow
};
// Dark ink for light palettes, light ink for dark ones; the arrow's green a shade deeper or
// lighter than the family's own.
const Tones kLightPaletteTones{kInk, kGreen.darker(125)};
const Tones kDarkPaletteTones{QColor(226, 232, 240), kGreen.lighter(120)};

QPen InkPen(const Tones& tones, qreal width = 1.2) {
  return QPen(tones.ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void PaintOpen(QPainter& p, const Tones& tones) {
  p.setPen(InkPen(tones));
  p.setBrush(kFolderBack);
  p.drawPolygon(QPolygonF({{2, 5}, {9, 5}, {11, 7.5}, {21, 7.5}, {21, 19.5}, {2, 19.5}}));
  p.setBrush(kFolder);
  p.drawPolygon(QPolygonF({{2, 19.5}, {5.5, 11}, {23, 11}, {19.5, 19.5}}));
}

// An empty canvas with an eraser lying across its corner.
void PaintClear(QPainter& p, const Tones& tones) {
  p.setPen(InkPen(tones));
  p.setBrush(kPaper);
  p.drawRoundedRect(QRectF(2.5, 2.5, 15, 15), 1.5, 1.5);
  p.translate(15, 15);
  p.rotate(-45);
  p.setBrush(kRed);
  p.drawRoundedRect(QRectF(-8, -3.5, 16, 7), 1.2, 1.2);
  p.setBrush(kSky);
  p.drawRect(QRectF(-8, -3.5, 5, 7));
}

// Direction of travel along a circle at an angle (degrees, counter-clockwise on screen).
QPointF Tangent(qreal degrees) {
  const qreal radians = degrees * std::numbers::pi / 180;
  return {-std::sin(radians), -std::cos(radians)};
}

QPointF OnCircle(QPointF centre, qreal radius, qreal degrees) {
  const qreal radians = degrees * std::numbers::pi / 180;
  return centre + QPointF(std::cos(radians), -std::sin(radians)) * radius;
}

// A circular arrow turning counter-clockwise, its head at the top pointing left.
void PaintReset(QPainter& p, const Tones& tones) {
  const QPointF centre(12, 12);
  constexpr qreal kRadius = 7.5, kStart = 160, kSweep = 285;
  const QRectF box(centre.x() - kRadius, centre.y() - kRadius, 2 * kRadius, 2 * kRadius);
  QPainterPath arc;
  arc.arcMoveTo(box, kStart);
  arc.arcTo(box, kStart, kSweep);
  p.setPen(QPen(tones.arrow, 2.8, Qt::SolidLine, Qt::FlatCap));
  p.drawPath(arc);
  const QPointF end = OnCircle(centre, kRadius, kStart + kSweep);
  const QPointF ahead = Tangent(kStart + kSweep);
  const QPointF side(-ahead.y(), ahead.x());
  p.setPen(QPen(tones.arrow.darker(130), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(tones.arrow);
  p.drawPolygon(QPolygonF({end + ahead * 4.5, end + side * 3.8, end - side * 3.8}));
}

void PaintCentered(QPainter& p, const Tones& tones) {
  p.setPen(QPen(kRed, 1.8));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(12, 12), 6.5, 6.5);
  p.setPen(InkPen(tones, 1.6));
  p.drawLine(QPointF(12, 1.5), QPointF(12, 8.5));
  p.drawLine(QPointF(12, 15.5), QPointF(12, 22.5));
  p.drawLine(QPointF(1.5, 12), QPointF(8.5, 12));
  p.drawLine(QPointF(15.5, 12), QPointF(22.5, 12));
  p.setPen(Qt::NoPen);
  p.setBrush(kRed);
  p.drawEllipse(QPointF(12, 12), 1.8, 1.8);
}

// A four-pointed glint.
void PaintSparkle(QPainter& p, QPointF centre, qreal reach) {
  const qreal waist = reach * 0.28;
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  p.drawPolygon(QPolygonF({centre + QPointF(0, -reach), centre + QPointF(waist, -waist), centre + QPointF(reach, 0),
                           centre + QPointF(waist, waist), centre + QPointF(0, reach), centre + QPointF(-waist, waist),
                           centre + QPointF(-reach, 0), centre + QPointF(-waist, -waist)}));
}

// A broom sweeping down to the left, leaving sparkles behind.
void PaintAutoClear(QPainter& p, const Tones& tones) {
  PaintSparkle(p, QPointF(18, 17.5), 4.5);
  PaintSparkle(p, QPointF(21, 10.5), 2.5);
  p.save();
  p.translate(12.5, 11.5);
  p.rotate(45);
  p.setPen(QPen(kWood, 2.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(0, -12), QPointF(0, 0));
  p.setPen(InkPen(tones, 1.0));
  p.setBrush(kStraw);
  p.drawPolygon(QPolygonF({{-2.5, 0}, {2.5, 0}, {5, 9}, {-5, 9}}));
  p.drawLine(QPointF(-1.5, 3.5), QPointF(-2.5, 8.5));
  p.drawLine(QPointF(1.5, 3.5), QPointF(2.5, 8.5));
  p.setBrush(kWood);
  p.drawRect(QRectF(-3, -1.5, 6, 2.5));
  p.restore();
}

// A question mark built from an arc, a stroke and a dot on a blue disc.
void PaintHelp(QPainter& p, const Tones& tones) {
  p.setPen(InkPen(tones, 1.0));
  p.setBrush(kBlue);
  p.drawEllipse(QPointF(12, 12), 10.5, 10.5);
  const QRectF hookBox(8.5, 5.5, 7, 7);
  QPainterPath mark;
  mark.arcMoveTo(hookBox, 165);
  mark.arcTo(hookBox, 165, -225);
  mark.lineTo(12, 13.6);
  mark.lineTo(12, 14.8);
  p.setPen(QPen(kPaper, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(mark);
  p.setPen(Qt::NoPen);
  p.setBrush(kPaper);
  p.drawEllipse(QPointF(12, 18.3), 1.6, 1.6);
}

// A three-by-three grid of faded squares with only the middle one solid.
void PaintOnlyOne(QPainter& p, const Tones& tones) {
  constexpr qreal kSide = 6, kStep = 7.5, kOrigin = 1.5;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const QRectF square(kOrigin + column * kStep, kOrigin + row * kStep, kSide, kSide);
      const bool kept = row == 1 && column == 1;
      p.setPen(kept ? InkPen(tones, 1.2) : QPen(kFaded.darker(110), 1.0));
      p.setBrush(kept ? kBlue : kFaded.lighter(108));
      p.drawRect(square);
    }
  }
}

void PaintOutlines(QPainter& p, const Tones& tones) {
  QPen dashed(tones.ink, 1.4, Qt::CustomDashLine, Qt::FlatCap);
  dashed.setDashPattern({2.0, 1.4});
  p.setPen(dashed);
  p.setBrush(QColor(kSky.red(), kSky.green(), kSky.blue(), 110));
  p.drawRect(QRectF(3, 3, 18, 18));
  p.setPen(QPen(kRed, 1.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(12, 8.5), QPointF(12, 15.5));
  p.drawLine(QPointF(8.5, 12), QPointF(15.5, 12));
}

void PaintZoom(QPainter& p, const Tones& tones) {
  p.setPen(QPen(tones.ink, 3.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(15, 15), QPointF(21, 21));
  p.setPen(InkPen(tones, 2.0));
  p.setBrush(kSky);
  p.drawEllipse(QPointF(10, 10), 7, 7);
  p.setPen(QPen(kPaper, 1.5, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(6, 6, 8, 8), 100 * 16, 70 * 16);
}

struct IconArt {
  const char* stem;
  void (*paint)(QPainter&, const Tones&);
};

constexpr IconArt kIcons[] = {
    {"xopen", PaintOpen},         {"xclear", PaintClear},         {"xreset", PaintReset},
    {"xcentered", PaintCentered}, {"xautoclear", PaintAutoClear}, {"xhelp", PaintHelp},
    {"xonlyone", PaintOnlyOne},   {"xoutlines", PaintOutlines},   {"xzoom", PaintZoom},
};

}  // namespace

PictureList DrawToolbarIcons() {
  PictureList icons;
  for (const auto& [suffix, tones] :
       {std::pair{"", kLightPaletteTones}, std::pair{kDarkPaletteSuffix, kDarkPaletteTones}}) {
    for (const IconArt& art : kIcons) {
      ArtCanvas canvas(kToolbarIconSize, kGrid);
      art.paint(canvas.painter(), tones);
      icons.push_back({QString::fromLatin1(art.stem) + QString::fromLatin1(suffix), canvas.finish()});
    }
  }
  return icons;
}

}  // namespace art
