#include "platform/mouse_capture.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

// Ends the capture when the captured control's window shows that the button's release will not
// reach the control: the window is hidden or minimised, or a modal dialog blocks it. It watches
// the window, never the control, since it is made while the control's own event filters run.
class CaptureWatcher : public QObject {
 public:
  explicit CaptureWatcher(QWidget* control) : QObject(control), window_(control->window()) {
    window_->installEventFilter(this);
  }

  void stop() {
    if (window_) window_->removeEventFilter(this);
    deleteLater();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && LosesCapture(event->type())) ReleaseCapture();
    return false;
  }

 private:
  bool LosesCapture(QEvent::Type type) const {
    return type == QEvent::Hide || type == QEvent::WindowBlocked ||
           (type == QEvent::WindowStateChange && window_ && window_->isMinimized());
  }

  QPointer<QWidget> window_;
};

struct Capture {
  QPointer<QWidget> control;
  QPointer<CaptureWatcher> watcher;
};

Capture& Held() {
  static Capture capture;
  return capture;
}

}  // namespace

void SetCapture(HWND control) {
  ReleaseCapture();
  if (!control) return;
  Held().control = control;
  Held().watcher = new CaptureWatcher(control);
}

HWND GetCapture() { return Held().control; }

void ReleaseCapture() {
  Held().control = nullptr;
  if (Held().watcher) Held().watcher->stop();
  Held().watcher = nullptr;
}
