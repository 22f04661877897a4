#include "canvas/canvas_engine.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPalette>
#include <algorithm>

#include "canvas/canvas_control.h"
#include "canvas/target_setup.h"
#include "platform/controls.h"

namespace {

DrawTarget* current = nullptr;

// Repaints a canvas that was selected without deferral after each drawing operation.
void ShowDrawing() {
  if (current && current->control && !current->deferred) current->control->repaint();
}

COLORREF PickColor(int requested, COLORREF present, COLORREF systemDefault) {
  if (requested == kDefaultColor) return systemDefault;
  if (requested == kKeepColor) return present;
  return static_cast<COLORREF>(requested);
}

// Fills the intersection of [x1, x2] x [y1, y2] (inclusive) with the picture.
void FillSpan(QImage& picture, int x1, int y1, int x2, int y2, QRgb pixel) {
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, picture.width() - 1);
  y2 = std::min(y2, picture.height() - 1);
  for (int y = y1; y <= y2; ++y) {
    auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
    std::fill(row + x1, row + x2 + 1, pixel);
  }
}

void DrawSquareBox(QImage& picture, int left, int top, int right, int bottom, QRgb line, const QRgb* fill) {
  if (fill) FillSpan(picture, left + 1, top + 1, right - 1, bottom - 1, *fill);
  FillSpan(picture, left, top, right, top, line);
  FillSpan(picture, left, bottom, right, bottom, line);
  FillSpan(picture, left, top, left, bottom, line);
  FillSpan(picture, right, top, right, bottom, line);
}

void DrawRoundBox(QImage& picture, int left, int top, int right, int bottom, int cornerPercent, QRgb line,
                  const QRgb* fill) {
  QPainter painter(&picture);
  painter.setPen(QPen(QColor::fromRgb(line), 1));
  painter.setBrush(fill ? QBrush(QColor::fromRgb(*fill)) : Qt::NoBrush);
  const qreal radius = std::clamp(cornerPercent, 0, 100);
  painter.drawRoundedRect(QRect(QPoint(left, top), QPoint(right, bottom)), radius, radius, Qt::RelativeSize);
}

bool FitsBitmapCap(int width, int height) {
  return width > 0 && height > 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide &&
         static_cast<long long>(width) * height <= kMaxBitmapPixels;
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

void ResetTargetState(DrawTarget& target) {
  target.foreground = SystemWindowTextColor();
  target.background = SystemButtonFaceColor();
  target.transparentText = false;
  target.inclusive = false;
  target.font = QGuiApplication::font();
  target.font.setPointSize(8);
  target.textPos = QPoint(0, 0);
}

QImage NewPicture(int width, int height) {
  if (!FitsBitmapCap(width, height)) return {};
  QImage picture(width, height, QImage::Format_RGB32);
  return picture;
}

void SelectTarget(HWND window, int controlId, bool deferred) {
  auto* canvas = qobject_cast<CanvasControl*>(GetDlgItem(window, controlId));
  current = canvas ? &canvas->target() : nullptr;
  if (current) current->deferred = deferred;
}

void SelectTarget(BitmapHandle bitmap) { current = bitmap; }

DrawTarget* CurrentTarget() { return current; }

void MakeCurrentIfNone(DrawTarget& target) {
  if (!current) current = &target;
}

void ForgetTarget(DrawTarget& target) {
  if (current == &target) current = nullptr;
}

BitmapHandle NewBitmap(int width, int height) {
  QImage picture = NewPicture(width, height);
  if (picture.isNull()) return nullptr;
  picture.fill(qRgb(0, 0, 0));
  auto* bitmap = new DrawTarget;
  ResetTargetState(*bitmap);
  bitmap->picture = std::move(picture);
  return bitmap;
}

void FreeBitmap() {
  if (!current || current->control) return;
  delete current;
  current = nullptr;
}

void ClearTarget(int color, int /*fillStyle: every style fills solid*/) {
  if (!current) return;
  const COLORREF fill = color == kDefaultColor ? current->background : static_cast<COLORREF>(color);
  current->picture.fill(ToQRgb(fill));
  current->textPos = QPoint(0, 0);
  ShowDrawing();
}

void SetTargetColors(int foreground, int background) {
  if (!current) return;
  current->foreground = PickColor(foreground, current->foreground, SystemWindowTextColor());
  if (background == kTransparentText) {
    current->transparentText = true;
  } else if (background != kKeepColor) {
    current->background = PickColor(background, current->background, SystemButtonFaceColor());
    current->transparentText = false;
  }
}

QImage* TargetDC() { return current ? &current->picture : nullptr; }

void DrawBox(int x1, int y1, int x2, int y2, int cornerPercent, int color, int fillColor, int /*fillStyle*/) {
  if (!current) return;
  const int left = std::min(x1, x2);
  const int top = std::min(y1, y2);
  const int right = std::max(x1, x2) - (current->inclusive ? 0 : 1);
  const int bottom = std::max(y1, y2) - (current->inclusive ? 0 : 1);
  if (right < left || bottom < top) return;
  const QRgb line = ToQRgb(color == kDefaultColor ? current->foreground : static_cast<COLORREF>(color));
  const QRgb fillPixel = fillColor == kFillWithLine ? line : ToQRgb(static_cast<COLORREF>(fillColor));
  const QRgb* fill = fillColor == kNoFill ? nullptr : &fillPixel;
  if (cornerPercent == 0) {
    DrawSquareBox(current->picture, left, top, right, bottom, line, fill);
  } else {
    DrawRoundBox(current->picture, left, top, right, bottom, cornerPercent, line, fill);
  }
  ShowDrawing();
}

void SetInclusive(bool on) {
  if (current) current->inclusive = on;
}

void SetTextPos(int x, int y) {
  if (current) current->textPos = QPoint(x, y);
}

void PrintText(const QString& text) {
  if (!current) return;
  QPainter painter(&current->picture);
  painter.setFont(current->font);
  const QFontMetrics metrics(current->font);
  const QRect box(current->textPos, QSize(metrics.horizontalAdvance(text), metrics.height()));
  if (!current->transparentText) painter.fillRect(box, QColor::fromRgb(ToQRgb(current->background)));
  painter.setPen(QColor::fromRgb(ToQRgb(current->foreground)));
  painter.drawText(box.left(), box.top() + metrics.ascent(), text);
  painter.end();
  current->textPos = QPoint(0, box.bottom() + 1);
  ShowDrawing();
}

void SetTargetFont(const QFont& font) {
  if (current) current->font = font;
}

void RefreshCanvas() {
  if (current && current->control) current->control->repaint();
}

void RenderImageFile(const QString& path, int x1, int y1, int x2, int y2) {
  if (!current || !QFileInfo(path).isFile()) return;
  QImageReader reader(path, "bmp");
  const QSize size = reader.size();
  if (!FitsBitmapCap(size.width(), size.height())) return;
  const QImage image = reader.read();
  const QRect destination(QPoint(x1, y1), QSize(x2 - x1 + 1, y2 - y1 + 1));
  if (image.isNull() || destination.isEmpty()) return;
  QPainter painter(&current->picture);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(destination, image);
  painter.end();
  ShowDrawing();
}
