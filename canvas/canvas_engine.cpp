#include "canvas/canvas_engine.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <climits>
#include <unordered_set>

#include "canvas/bmp_reader.h"
#include "canvas/canvas_control.h"
#include "canvas/stretch_copy.h"
#include "canvas/target_setup.h"
#include "platform/controls.h"

namespace {

DrawTarget* current = nullptr;

// Every target that exists, so that a stale or foreign handle never becomes the current target.
std::unordered_set<DrawTarget*>& LiveTargets() {
  static std::unordered_set<DrawTarget*> targets;
  return targets;
}

// The current target, its picture first brought to its canvas's present size: a hidden canvas
// is resized without a resize event, and drawing must already see the new size.
DrawTarget* Current() {
  if (current && current->control) current->control->FitPictureToSize();
  return current;
}

// Repaints, before returning, what the screen does not show yet of a canvas's picture.
void RepaintChanges(DrawTarget& target) {
  const QRect area = target.unmarkedDirectAccess ? target.control->rect() : target.changed;
  target.changed = QRect();
  target.unmarkedDirectAccess = false;
  if (!area.isEmpty()) target.control->repaint(area);
}

// Follows each drawing operation: a canvas selected without deferral shows the change at once.
void ShowDrawing(DrawTarget& target) {
  if (target.control && !target.deferred) RepaintChanges(target);
}

COLORREF PickColor(int requested, COLORREF present, COLORREF systemDefault) {
  if (requested == kDefaultColor) return systemDefault;
  if (requested == kKeepColor) return present;
  return static_cast<COLORREF>(requested);
}

// The part of the inclusive rectangle [left, right] x [top, bottom] that lies on the picture,
// empty when none does.
QRect ClipToPicture(const QImage& picture, long long left, long long top, long long right, long long bottom) {
  left = std::max(left, 0LL);
  top = std::max(top, 0LL);
  right = std::min(right, static_cast<long long>(picture.width()) - 1);
  bottom = std::min(bottom, static_cast<long long>(picture.height()) - 1);
  if (left > right || top > bottom) return {};
  return {QPoint(static_cast<int>(left), static_cast<int>(top)), QPoint(static_cast<int>(right), static_cast<int>(bottom))};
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

}  // namespace

QRgb ToQRgb(COLORREF color) {
  return qRgb(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
              static_cast<int>((color >> 16) & 0xFF));
}

COLORREF ToColorRef(QRgb pixel) {
  return static_cast<COLORREF>(qRed(pixel)) | (static_cast<COLORREF>(qGreen(pixel)) << 8) |
         (static_cast<COLORREF>(qBlue(pixel)) << 16);
}

COLORREF SystemWindowTextColor() {
  return ToColorRef(QGuiApplication::palette().color(QPalette::WindowText).rgb());
}

COLORREF SystemButtonFaceColor() { return ToColorRef(QGuiApplication::palette().color(QPalette::Button).rgb()); }

void StartTarget(DrawTarget& target) {
  target.foreground = SystemWindowTextColor();
  target.background = SystemButtonFaceColor();
  target.transparentText = false;
  target.inclusive = false;
  target.font = QGuiApplication::font();
  target.font.setPointSize(8);
  target.textPos = QPoint(0, 0);
  LiveTargets().insert(&target);
}

QImage NewPicture(int width, int height) {
  if (!BitmapFitsCap(width, height)) return {};
  return QImage(width, height, QImage::Format_RGB32);
}

void MarkChanged(DrawTarget& target, const QRect& area) {
  target.changed |= area & target.picture.rect();
}

void MakeCurrentIfNone(DrawTarget& target) {
  if (!current) current = &target;
}

void ForgetTarget(DrawTarget& target) {
  LiveTargets().erase(&target);
  if (current == &target) current = nullptr;
}

void SelectTarget(HWND window, int controlId, bool deferred) {
  auto* canvas = qobject_cast<CanvasControl*>(GetDlgItem(window, controlId));
  current = canvas ? &canvas->target() : nullptr;
  if (current) current->deferred = deferred;
}

void SelectTarget(BitmapHandle bitmap) { current = LiveTargets().contains(bitmap) ? bitmap : nullptr; }

DrawTarget* CurrentTarget() { return Current(); }

BitmapHandle NewBitmap(int width, int height) {
  QImage picture = NewPicture(width, height);
  if (picture.isNull()) return nullptr;
  picture.fill(qRgb(0, 0, 0));
  auto* bitmap = new DrawTarget;
  StartTarget(*bitmap);
  bitmap->picture = std::move(picture);
  return bitmap;
}

void FreeBitmap() {
  DrawTarget* bitmap = Current();
  if (!bitmap || bitmap->control) return;
  ForgetTarget(*bitmap);
  delete bitmap;
}

void ClearTarget(int color, int /*fillStyle: every style fills solid*/) {
  DrawTarget* target = Current();
  if (!target) return;
  const COLORREF fill = color == kDefaultColor ? target->background : static_cast<COLORREF>(color);
  target->picture.fill(ToQRgb(fill));
  target->textPos = QPoint(0, 0);
  MarkChanged(*target, target->picture.rect());
  ShowDrawing(*target);
}

void SetTargetColors(int foreground, int background) {
  DrawTarget* target = Current();
  if (!target) return;
  target->foreground = PickColor(foreground, target->foreground, SystemWindowTextColor());
  if (background == kTransparentText) {
    target->transparentText = true;
  } else if (background != kKeepColor) {
    target->background = PickColor(background, target->background, SystemButtonFaceColor());
    target->transparentText = false;
  }
}

QImage* TargetDC() {
  DrawTarget* target = Current();
  if (!target) return nullptr;
  target->unmarkedDirectAccess = true;
  return &target->picture;
}

void MarkTargetChanged(const QRect& area) {
  DrawTarget* target = Current();
  if (!target) return;
  target->unmarkedDirectAccess = false;
  MarkChanged(*target, area);
}

void DrawBox(int x1, int y1, int x2, int y2, int cornerPercent, int color, int fillColor, int /*fillStyle*/) {
  DrawTarget* target = Current();
  if (!target) return;
  const long long exclusiveEdge = target->inclusive ? 0 : 1;
  const BoxEdges box{std::min(x1, x2), std::min(y1, y2), std::max<long long>(x1, x2) - exclusiveEdge,
                     std::max<long long>(y1, y2) - exclusiveEdge};
  if (box.right < box.left || box.bottom < box.top) return;
  const QRgb line = ToQRgb(color == kDefaultColor ? target->foreground : static_cast<COLORREF>(color));
  const QRgb fillPixel = fillColor == kFillWithLine ? line : ToQRgb(static_cast<COLORREF>(fillColor));
  const QRgb* fill = fillColor == kNoFill ? nullptr : &fillPixel;
  if (cornerPercent == 0) {
    DrawSquareBox(target->picture, box, line, fill);
  } else {
    DrawRoundBox(target->picture, box, cornerPercent, line, fill);
  }
  MarkChanged(*target, ClipToPicture(target->picture, box.left, box.top, box.right, box.bottom));
  ShowDrawing(*target);
}

void SetInclusive(bool on) {
  if (DrawTarget* target = Current()) target->inclusive = on;
}

void SetTextPos(int x, int y) {
  if (DrawTarget* target = Current()) target->textPos = QPoint(x, y);
}

void PrintText(const QString& text) {
  DrawTarget* target = Current();
  if (!target) return;
  // Aliased glyphs keep every pixel in the foreground or the background colour, on every machine.
  QFont font = target->font;
  font.setStyleStrategy(QFont::NoAntialias);
  const QFontMetrics metrics(font, &target->picture);
  const long long x = target->textPos.x();
  const long long y = target->textPos.y();
  const long long width = metrics.horizontalAdvance(text);
  const long long height = metrics.height();
  // Glyphs may overhang their advance box by a little; a line height is ample room.
  const QRect reach = ClipToPicture(target->picture, x - height, y, x + width + height, y + height - 1);
  if (!reach.isEmpty()) {
    const QRect box(static_cast<int>(x), static_cast<int>(y), static_cast<int>(width), static_cast<int>(height));
    QPainter painter(&target->picture);
    painter.setFont(font);
    if (!target->transparentText) painter.fillRect(box, QColor::fromRgb(ToQRgb(target->background)));
    painter.setPen(QColor::fromRgb(ToQRgb(target->foreground)));
    painter.drawText(box.left(), box.top() + metrics.ascent(), text);
    MarkChanged(*target, reach);
  }
  target->textPos = QPoint(0, static_cast<int>(std::min<long long>(y + height, INT_MAX)));
  ShowDrawing(*target);
}

void SetTargetFont(const QFont& font) {
  if (DrawTarget* target = Current()) target->font = font;
}

void RefreshCanvas() {
  DrawTarget* target = Current();
  if (target && target->control) RepaintChanges(*target);
}

void RenderImageFile(const QString& path, int x1, int y1, int x2, int y2) {
  DrawTarget* target = Current();
  if (!target) return;
  const StretchArea area{x1, y1, static_cast<long long>(x2) - x1 + 1, static_cast<long long>(y2) - y1 + 1};
  if (area.width <= 0 || area.height <= 0) return;
  const QImage image = LoadBmpFile(path);
  if (image.isNull()) return;
  MarkChanged(*target, StretchNearest(image, target->picture, area));
  ShowDrawing(*target);
}
