#include "canvas/canvas_control.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

#include "canvas/target_setup.h"
#include "platform/controls.h"

namespace {

// The picture size for a control size: never below 1 x 1, and within the bitmap cap (a canvas
// larger than that keeps a picture of the largest allowed size, anchored at the top-left).
QSize PictureSizeFor(QSize controlSize) {
  int width = std::clamp(controlSize.width(), 1, kMaxBitmapSide);
  int height = std::clamp(controlSize.height(), 1, kMaxBitmapSide);
  while (static_cast<long long>(width) * height > kMaxBitmapPixels) height /= 2;
  return {width, height};
}

}  // namespace

CanvasControl::CanvasControl(QWidget* parent, int id) : QWidget(parent) {
  SetDlgCtrlID(this, id);
  setAttribute(Qt::WA_OpaquePaintEvent);
  ResetTargetState(target_);
  target_.control = this;
  const QSize size = PictureSizeFor(this->size());
  target_.picture = NewPicture(size.width(), size.height());
  target_.picture.fill(ToQRgb(target_.background));
  MakeCurrentIfNone(target_);
}

CanvasControl::~CanvasControl() { ForgetTarget(target_); }

void CanvasControl::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect area = event->rect() & target_.picture.rect();
  painter.drawImage(area, target_.picture, area);
}

void CanvasControl::resizeEvent(QResizeEvent* event) {
  const QSize size = PictureSizeFor(event->size());
  if (size == target_.picture.size()) return;
  QImage resized = NewPicture(size.width(), size.height());
  resized.fill(ToQRgb(target_.background));
  QPainter painter(&resized);
  painter.drawImage(0, 0, target_.picture);
  painter.end();
  target_.picture = std::move(resized);
}
