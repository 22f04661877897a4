#include "canvas/draw_target.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <climits>

#include "canvas/bmp_reader.h"
#include "canvas/canvas_control.h"
#include "canvas/stretch_copy.h"
#include "canvas/target_setup.h"

namespace {

// What the screen does not show yet of a canvas's picture, which from now on counts as shown.
// Pixel work never marked may have changed any pixel since the last fill.
QRect TakeUnshownArea(DrawTarget& target) {
  if (target.unmarkedDirectAccess) target.drawnSinceFill = target.picture.rect();
  const QRect area = target.unmarkedDirectAccess ? target.control->rect() : target.changed;
  target.changed = QRect();
  target.unmarkedDirectAccess = false;
  return area;
}

// Repaints, before returning, what the screen does not show yet of a canvas's picture.
void RepaintChanges(DrawTarget& target) {
  const QRect area = TakeUnshownArea(target);
  if (!area.isEmpty()) target.control->repaint(area);
}

// Follows each drawing operation: a canvas selected without deferral shows the change at once.
void ShowDrawing(DrawTarget& target) {
  if (target.control && !target.deferred) RepaintChanges(target);
}

// The part of the inclusive rectangle [left, right] x [top, bottom] that lies on the picture,
// empty when none does.
QRect ClipToPicture(const QImage& picture, long long left, long long top, long long right, long long bottom) {
  left = std::max(left, 0LL);
  top = std::max(top, 0LL);
  right = std::min(right, static_cast<long long>(picture.width()) - 1);
  bottom = std::min(bottom, static_cast<long long>(picture.height()) - 1);
  if (left > right || top > bottom) return {};
  return {QPoint(static_cast<int>(left), static_cast<int>(top)),
          QPoint(static_cast<int>(right), static_cast<int>(bottom))};
}

void FillClipped(QImage& picture, long long left, long long top, long long right, long long bottom, QRgb pixel) {
  const QRect area = ClipToPicture(picture, left, top, right, bottom);
  for (int y = area.top(); y <= area.bottom(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
    std::fill(row + area.left(), row + area.right() + 1, pixel);
  }
}

// A box's corners, inclusive, after ordering and the inclusive-mode adjustment.
struct BoxEdges {
  long long left, top, right, bottom;
};

void DrawSquareBox(QImage& picture, const BoxEdges& box, QRgb line, const QRgb* fill) {
  if (fill) FillClipped(picture, box.left + 1, box.top + 1, box.right - 1, box.bottom - 1, *fill);
  FillClipped(picture, box.left, box.top, box.right, box.top, line);
  FillClipped(picture, box.left, box.bottom, box.right, box.bottom, line);
  FillClipped(picture, box.left, box.top, box.left, box.bottom, line);
  FillClipped(picture, box.right, box.top, box.right, box.bottom, line);
}

void DrawRoundBox(QImage& picture, const BoxEdges& box, int cornerPercent, QRgb line, const QRgb* fill) {
  QPainter painter(&picture);
  painter.setPen(QPen(QColor::fromRgb(line), 0));  // cosmetic, one pixel wide
  painter.setBrush(fill ? QBrush(QColor::fromRgb(*fill)) : Qt::NoBrush);
  const qreal radius = std::clamp(cornerPercent, 0, 100);
  // An aliased outline of a w x h rectangle covers w + 1 x h + 1 pixels, so this one ends on the
  // right and bottom edges themselves.
  const QRectF outline(static_cast<qreal>(box.left), static_cast<qreal>(box.top),
                       static_cast<qreal>(box.right - box.left), static_cast<qreal>(box.bottom - box.top));
  painter.drawRoundedRect(outline, radius, radius, Qt::RelativeSize);
}

// The colour a choice names, given what the target has now and the system's colour for the role.
template <typename Choice>
COLORREF ChosenColor(const Choice& choice, COLORREF present, COLORREF system) {
  if (std::holds_alternative<SystemColor>(choice)) return system;
  if (std::holds_alternative<PresentColor>(choice)) return present;
  return std::get<COLORREF>(choice);
}

// Fills the rectangle of the picture, which lies inside it, with the colour.
void FillRect(QImage& picture, const QRect& area, QRgb colour) {
  if (area == picture.rect()) {
    picture.fill(colour);
    return;
  }
  for (int y = area.top(); y <= area.bottom(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
    std::fill(row + area.left(), row + area.right() + 1, colour);
  }
}

}  // namespace

QRgb ToQRgb(COLORREF color) {
  return qRgb(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
              static_cast<int>((color >> 16) & 0xFF));
}

COLORREF ToColorRef(QRgb pixel) {
  return static_cast<COLORREF>(qRed(pixel)) | (static_cast<COLORREF>(qGreen(pixel)) << 8) |
         (static_cast<COLORREF>(qBlue(pixel)) << 16);
}

COLORREF SystemWindowTextColor() { return ToColorRef(QGuiApplication::palette().color(QPalette::WindowText).rgb()); }

COLORREF SystemButtonFaceColor() { return ToColorRef(QGuiApplication::palette().color(QPalette::Button).rgb()); }

QImage NewPicture(int width, int height) {
  if (!BitmapFitsCap(width, height)) return {};
  return QImage(width, height, QImage::Format_RGB32);
}

void MarkChanged(DrawTarget& target, const QRect& area) {
  const QRect onPicture = area & target.picture.rect();
  target.changed |= onPicture;
  target.drawnSinceFill |= onPicture;
}

void FitToControl(DrawTarget& target) {
  if (target.control) target.control->FitPictureToSize();
}

void ClearTarget(DrawTarget& target, ClearColor color) {
  FitToControl(target);
  const COLORREF colour =
      std::holds_alternative<TargetBackground>(color) ? target.background : std::get<COLORREF>(color);
  const QRgb fill = ToQRgb(colour);
  const bool onlyDrawn = target.filledWith == fill && !target.unmarkedDirectAccess;
  // What was drawn before the picture last shrank may lie beyond it.
  const QRect area = onlyDrawn ? target.drawnSinceFill & target.picture.rect() : target.picture.rect();
  FillRect(target.picture, area, fill);
  target.textPos = QPoint(0, 0);
  MarkChanged(target, area);
  target.filledWith = fill;
  target.drawnSinceFill = QRect();
  ShowDrawing(target);
}

void SetTargetColors(DrawTarget& target, ForegroundChoice foreground, BackgroundChoice background) {
  FitToControl(target);
  target.foreground = ChosenColor(foreground, target.foreground, SystemWindowTextColor());
  if (std::holds_alternative<TransparentText>(background)) {
    target.transparentText = true;
  } else if (!std::holds_alternative<PresentColor>(background)) {
    target.background = ChosenColor(background, target.background, SystemButtonFaceColor());
    target.transparentText = false;
  }
}

QImage& TargetDC(DrawTarget& target) {
  FitToControl(target);
  target.unmarkedDirectAccess = true;
  return target.picture;
}

void MarkTargetChanged(DrawTarget& target, const QRect& area) {
  FitToControl(target);
  target.unmarkedDirectAccess = false;
  MarkChanged(target, area);
}

void DrawBox(DrawTarget& target, int x1, int y1, int x2, int y2, int cornerPercent, LineColor color, FillColor fill) {
  FitToControl(target);
  const long long exclusiveEdge = target.inclusive ? 0 : 1;
  const BoxEdges box{std::min(x1, x2), std::min(y1, y2), std::max<long long>(x1, x2) - exclusiveEdge,
                     std::max<long long>(y1, y2) - exclusiveEdge};
  if (box.right < box.left || box.bottom < box.top) return;
  const QRgb line =
      ToQRgb(std::holds_alternative<TargetForeground>(color) ? target.foreground : std::get<COLORREF>(color));
  const QRgb fillPixel = std::holds_alternative<COLORREF>(fill) ? ToQRgb(std::get<COLORREF>(fill)) : line;
  const QRgb* fillWith = std::holds_alternative<NoFill>(fill) ? nullptr : &fillPixel;
  if (cornerPercent == 0) {
    DrawSquareBox(target.picture, box, line, fillWith);
  } else if (!target.picture.isNull()) {
    DrawRoundBox(target.picture, box, cornerPercent, line, fillWith);
  }
  MarkChanged(target, ClipToPicture(target.picture, box.left, box.top, box.right, box.bottom));
  ShowDrawing(target);
}

void PrintText(DrawTarget& target, const QString& text) {
  FitToControl(target);
  // Aliased glyphs keep every pixel in the foreground or the background colour, on every machine.
  QFont font = target.font;
  font.setStyleStrategy(QFont::NoAntialias);
  const QFontMetrics metrics(font, &target.picture);
  const long long x = target.textPos.x();
  const long long y = target.textPos.y();
  const long long width = metrics.horizontalAdvance(text);
  const long long height = metrics.height();
  // Glyphs may overhang their advance box by a little; a line height is ample room.
  const QRect reach = ClipToPicture(target.picture, x - height, y, x + width + height, y + height - 1);
  if (!reach.isEmpty()) {
    const QRect box(static_cast<int>(x), static_cast<int>(y), static_cast<int>(width), static_cast<int>(height));
    QPainter painter(&target.picture);
    painter.setFont(font);
    if (!target.transparentText) painter.fillRect(box, QColor::fromRgb(ToQRgb(target.background)));
    painter.setPen(QColor::fromRgb(ToQRgb(target.foreground)));
    painter.drawText(box.left(), box.top() + metrics.ascent(), text);
    MarkChanged(target, reach);
  }
  target.textPos = QPoint(0, static_cast<int>(std::min<long long>(y + height, INT_MAX)));
  ShowDrawing(target);
}

void RefreshCanvas(DrawTarget& target) {
  FitToControl(target);
  if (target.control) RepaintChanges(target);
}

void PaintChangesWithExposure(DrawTarget& target) {
  if (!target.control) return;
  const QRect area = TakeUnshownArea(target);
  if (!area.isEmpty()) target.control->update(area);
}

void RenderImageFile(DrawTarget& target, const QString& path, int x1, int y1, int x2, int y2, QString* problem) {
  FitToControl(target);
  const StretchArea area{x1, y1, static_cast<long long>(x2) - x1 + 1, static_cast<long long>(y2) - y1 + 1};
  if (area.width <= 0 || area.height <= 0) return;
  const QImage image = LoadBmpFile(path, problem);
  if (image.isNull()) return;
  MarkChanged(target, StretchNearest(image, target.picture, area));
  ShowDrawing(target);
}

SavedDrawingModes::SavedDrawingModes(DrawTarget& target)
    : target_(target),
      foreground_(target.foreground),
      background_(target.background),
      transparentText_(target.transparentText),
      inclusive_(target.inclusive),
      font_(target.font),
      textPos_(target.textPos) {}

SavedDrawingModes::~SavedDrawingModes() {
  target_.foreground = foreground_;
  target_.background = background_;
  target_.transparentText = transparentText_;
  target_.inclusive = inclusive_;
  target_.font = font_;
  target_.textPos = textPos_;
}
