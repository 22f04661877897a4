#include "platform/window_proc.h"

#include <QEvent>
#include <QHash>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <cmath>

namespace {

// Sends the left-button and move events of one control to its replacement procedure. It never
// consumes an event: passing a message on means the control then handles it as it would anyway.
class ProcFilter : public QObject {
 public:
  static constexpr const char* kName = "windowProc";

  ProcFilter(QWidget* control, WNDPROC proc) : QObject(control), control_(control), proc_(proc) {
    setObjectName(QString::fromLatin1(kName));
  }
  WNDPROC procedure() const { return proc_; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != control_) return false;
    const unsigned message = MessageFor(event);
    if (message != 0) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const WPARAM keys = KeyState(mouse);
      if (GetCapture() == control_ && MissedRelease(message, keys)) ReleaseCapture();
      proc_(control_, message, keys, PositionParam(mouse->position()));
    }
    return false;
  }

 private:
  static unsigned MessageFor(QEvent* event) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton ? WM_LBUTTONDOWN : 0;
      case QEvent::MouseButtonRelease:
        return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton ? WM_LBUTTONUP : 0;
      case QEvent::MouseMove: return WM_MOUSEMOVE;
      default: return 0;
    }
  }

  // A press, or a move with the left button up, while the control holds the capture: the left
  // button's release went elsewhere, so the capture has ended.
  static bool MissedRelease(unsigned message, WPARAM keys) {
    return message == WM_LBUTTONDOWN || (message == WM_MOUSEMOVE && !(keys & MK_LBUTTON));
  }

  static WPARAM KeyState(const QMouseEvent* mouse) {
    WPARAM keys = 0;
    if (mouse->buttons() & Qt::LeftButton) keys |= MK_LBUTTON;
    if (mouse->modifiers() & Qt::ShiftModifier) keys |= MK_SHIFT;
    if (mouse->modifiers() & Qt::ControlModifier) keys |= MK_CONTROL;
    return keys;
  }

  // One control coordinate as the low 16 bits of its whole part: fractions of high-resolution
  // positions are dropped toward minus infinity, so a point just left of the control reads as -1,
  // and positions beyond 16 bits wrap around as packed positions do. A coordinate that is no
  // finite number reads as 0.
  static std::uint16_t PackedCoordinate(double value) {
    if (!std::isfinite(value)) return 0;
    const double wrapped = std::fmod(std::floor(value), 65536.0);  // exact, and within +-65535
    return static_cast<std::uint16_t>(static_cast<std::int32_t>(wrapped));
  }

  static LPARAM PositionParam(QPointF at) { return MAKELPARAM(PackedCoordinate(at.x()), PackedCoordinate(at.y())); }

  QWidget* control_;
  WNDPROC proc_;
};

ProcFilter* FilterOf(HWND control) {
  if (!control) return nullptr;
  const QString name = QString::fromLatin1(ProcFilter::kName);
  return static_cast<ProcFilter*>(control->findChild<QObject*>(name, Qt::FindDirectChildrenOnly));
}

}  // namespace

LRESULT DefaultControlProc(HWND, unsigned, WPARAM, LPARAM) { return 0; }

WNDPROC SetWindowProc(HWND control, WNDPROC proc) {
  if (!control) return nullptr;
  ProcFilter* old = FilterOf(control);
  const WNDPROC previous = old ? old->procedure() : DefaultControlProc;
  delete old;
  if (proc && proc != DefaultControlProc) {
    // A window procedure sees every move over its control, with or without a button held.
    control->setMouseTracking(true);
    control->installEventFilter(new ProcFilter(control, proc));
  }
  return previous;
}

LRESULT CallWindowProc(WNDPROC proc, HWND control, unsigned message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(control, message, wParam, lParam) : 0;
}
