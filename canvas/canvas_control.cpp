#include "canvas/canvas_control.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWindow>
#include <algorithm>

#include "canvas/target_setup.h"
#include "platform/controls.h"
#include "platform/shm_presenter.h"

namespace {

// The picture size for a control size: never below 1 x 1, and within the bitmap cap (a canvas
// larger than that keeps a picture of the largest allowed size, anchored at the top-left).
QSize PictureSizeFor(QSize controlSize) {
  const int width = std::clamp(controlSize.width(), 1, kMaxBitmapSide);
  const int height = std::clamp(controlSize.height(), 1, kMaxBitmapSide);
  return {width, static_cast<int>(std::min<long long>(height, kMaxBitmapPixels / width))};
}

void CopyOverlap(const QImage& from, QImage& to) {
  const int width = std::min(from.width(), to.width());
  const int height = std::min(from.height(), to.height());
  for (int y = 0; y < height; ++y) {
    const auto* source = reinterpret_cast<const QRgb*>(from.constScanLine(y));
    std::copy(source, source + width, reinterpret_cast<QRgb*>(to.scanLine(y)));
  }
}

}  // namespace

CanvasControl::CanvasControl(QWidget* parent, int id) : QWidget(parent) {
  SetDlgCtrlID(this, id);
  setAttribute(Qt::WA_OpaquePaintEvent);
  if (QGuiApplication::platformName() == QLatin1String("xcb")) setAttribute(Qt::WA_NativeWindow);
  StartTarget(target_);
  target_.control = this;
  const QSize size = PictureSizeFor(this->size());
  target_.picture = NewPicture(size.width(), size.height());
  target_.picture.fill(ToQRgb(target_.background));
  MarkChanged(target_, target_.picture.rect());
  MakeCurrentIfNone(target_);
}

CanvasControl::~CanvasControl() { ForgetTarget(target_); }

void CanvasControl::FitPictureToSize() {
  const QSize size = PictureSizeFor(this->size());
  if (size == target_.picture.size()) return;
  QImage resized = NewPicture(size.width(), size.height());
  resized.fill(ToQRgb(target_.background));
  CopyOverlap(target_.picture, resized);
  target_.picture = std::move(resized);
  MarkChanged(target_, target_.picture.rect());
}

QPaintEngine* CanvasControl::paintEngine() const { return presenter_ ? nullptr : QWidget::paintEngine(); }

void CanvasControl::StartPresenting() {
  if (presenter_ || !testAttribute(Qt::WA_NativeWindow)) return;
  presenter_ = ShmPresenter::ForWidget(*this);
  if (!presenter_) return;
  setAttribute(Qt::WA_PaintOnScreen);
  windowHandle()->installEventFilter(this);
}

void CanvasControl::StopPresenting() {
  presenter_.reset();
  setAttribute(Qt::WA_PaintOnScreen, false);
  update();
}

void CanvasControl::paintEvent(QPaintEvent* event) {
  FitPictureToSize();
  if (presenter_) {
    if (devicePixelRatioF() == 1.0 &&
        presenter_->Present(target_.picture, event->region(), ToQRgb(target_.background))) {
      return;
    }
    StopPresenting();
    return;
  }
  QPainter painter(this);
  // The painter is clipped to the event's region, so a partial paint puts exactly the pixels that
  // a full one would, on a scaled screen too.
  painter.drawImage(QPoint(0, 0), target_.picture);
  // Only a control beyond the size cap has area outside its picture.
  const QRegion beyond = event->region() - target_.picture.rect();
  for (const QRect& rect : beyond) painter.fillRect(rect, QColor::fromRgb(ToQRgb(target_.background)));
}

void CanvasControl::resizeEvent(QResizeEvent* /*event*/) { FitPictureToSize(); }

void CanvasControl::showEvent(QShowEvent* /*event*/) {
  if (QWindow* handle = window()->windowHandle()) handle->installEventFilter(this);
  StartPresenting();
}

bool CanvasControl::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && watched == window()->windowHandle()) PaintChangesWithExposure(target_);
  // The window system shows an exposed native window from nothing that the backing store holds.
  if (event->type() == QEvent::Expose && presenter_ && watched == windowHandle()) update();
  return QWidget::eventFilter(watched, event);
}
