/*
 * Turns Qt events into window messages for one callback: the event handlers pack their data into
 * wParam and lParam and go through SendMessage. StartDialog has to run first, since SendMessage
 * drops everything but WM_INITDIALOG until startingUp_ is cleared. RunModalDialog then runs an
 * event loop that ends when closing the window has deleted it.
 */
#include "platform/dialog_window.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

// Closing deletes the window, so it must be created with new and not used after the close.
DialogWindow::DialogWindow(DLGPROC callback) : callback_(callback) { setAttribute(Qt::WA_DeleteOnClose); }

DialogWindow::~DialogWindow() = default;

LRESULT DialogWindow::SendMessage(unsigned message, WPARAM wParam, LPARAM lParam) {
  if (startingUp_ && message != WM_INITDIALOG) return 0;
  return callback_(this, message, wParam, lParam);
}

void DialogWindow::PostMessage(unsigned message, WPARAM wParam, LPARAM lParam) {
  // The window is the timer's context, so a message still waiting when the window is destroyed is
  // dropped. startingUp_ is checked at delivery, not here.
  QTimer::singleShot(0, this, [this, message, wParam, lParam] { SendMessage(message, wParam, lParam); });
}

void DialogWindow::SetTimer(std::uintptr_t id, int milliseconds) { timers_.insert(startTimer(milliseconds), id); }

LPARAM DialogWindow::SizeParam(QSize size) {
  return MAKELPARAM(static_cast<std::uint16_t>(size.width()), static_cast<std::uint16_t>(size.height()));
}

WPARAM DialogWindow::SizeType() const {
  if (isMinimized()) return SIZE_MINIMIZED;
  if (isMaximized()) return SIZE_MAXIMIZED;
  return SIZE_RESTORED;
}

void DialogWindow::changeEvent(QEvent* event) {
  // A window that is minimised or maximised keeps its client size on this platform, so the
  // size type is what changes: report it as the size message does.
  if (event->type() == QEvent::WindowStateChange) SendMessage(WM_SIZE, SizeType(), SizeParam(size()));
  QWidget::changeEvent(event);
}

void DialogWindow::closeEvent(QCloseEvent* event) {
  SendMessage(WM_DESTROY, 0, 0);
  event->accept();
}

void DialogWindow::resizeEvent(QResizeEvent* event) {
  SendMessage(WM_SIZE, SizeType(), SizeParam(size()));
  QWidget::resizeEvent(event);
}

void DialogWindow::timerEvent(QTimerEvent* event) {
  const auto found = timers_.constFind(event->timerId());
  if (found == timers_.constEnd()) return QWidget::timerEvent(event);
  SendMessage(WM_TIMER, *found, 0);
}

void DialogWindow::wheelEvent(QWheelEvent* event) {
  // The delta has to fit the signed 16-bit high word of wParam: -120 travels as 0xFF88.
  const int delta = std::clamp(event->angleDelta().y(), -32768, 32767);
  // Horizontal turns and the empty begin/end markers of touchpad scrolling are no wheel notch.
  const bool marker = delta == 0 && event->phase() != Qt::NoScrollPhase && event->phase() != Qt::ScrollUpdate;
  if (event->angleDelta().x() != 0 && delta == 0) return event->ignore();
  if (marker) return event->accept();
  WPARAM keys = 0;
  if (event->modifiers() & Qt::ControlModifier) keys |= MK_CONTROL;
  if (event->modifiers() & Qt::ShiftModifier) keys |= MK_SHIFT;
  const QPoint at = event->globalPosition().toPoint();
  SendMessage(
      WM_MOUSEWHEEL,
      MAKEWPARAM(static_cast<std::uint16_t>(keys), static_cast<std::uint16_t>(static_cast<std::int16_t>(delta))),
      MAKELPARAM(static_cast<std::uint16_t>(at.x()), static_cast<std::uint16_t>(at.y())));
  event->accept();
}

void StartDialog(DialogWindow* window) {
  window->SendMessage(WM_INITDIALOG, 0, 0);
  // Cleared before the WM_SIZE below, which would otherwise be dropped. Resizes during
  // WM_INITDIALOG were dropped, so that message gives the callback its starting size.
  window->startingUp_ = false;
  window->SendMessage(WM_SIZE, SIZE_RESTORED, DialogWindow::SizeParam(window->size()));
  window->showNormal();
}

void RunModalDialog(DialogWindow* window) {
  QPointer<DialogWindow> alive(window);
  StartDialog(window);
  QEventLoop loop;
  // Waits for the deletion, not just the close, so the window is gone when this function returns.
  QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
  if (alive) loop.exec();
}
