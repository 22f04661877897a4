#include "platform/close_signals.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The write end, for the handler; the read end is the notifier's.
int signalWriteEnd = -1;

// Only what is async-signal-safe: one byte into a non-blocking socket. A full socket already
// holds a request, so a byte that does not fit is not needed.
void OnEndSignal(int) {
  const int savedErrno = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::send(signalWriteEnd, &byte, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
  errno = savedErrno;
}

void DrainSocket(int fd) {
  char bytes[64];
  while (::recv(fd, bytes, sizeof bytes, MSG_DONTWAIT) > 0) {
  }
}

// Cancels what waits in a local event loop above the window: open menus, dialogs and boxes.
// True when something was still up.
bool CancelWaitingWindows() {
  bool found = false;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (!widget->isVisible()) continue;
    if (widget->windowType() == Qt::Popup) {
      widget->close();
    } else if (auto* dialog = qobject_cast<QDialog*>(widget)) {
      dialog->reject();
    } else {
      continue;
    }
    found = true;
  }
  return found;
}

// Closes the window once nothing waits above it any more: each waiting loop ends when control
// returns to it, so the close comes from the event loop, after the cancelled ones have unwound.
void CloseWhenNothingWaits(QPointer<QWidget> window) {
  if (!window) return;
  if (CancelWaitingWindows()) {
    QTimer::singleShot(0, window, [window] { CloseWhenNothingWaits(window); });
    return;
  }
  window->close();
}

void InstallHandlers() {
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  for (const int number : kEndSignals) sigaddset(&action.sa_mask, number);
  action.sa_flags = SA_RESTART;  // a save under way goes on through the signal
  for (const int number : kEndSignals) {
    struct sigaction previous {};
    if (::sigaction(number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(number, &action, nullptr);
  }
}

}  // namespace

void CloseOnEndSignals(QWidget* window) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0) return;
  signalWriteEnd = ends[0];
  auto* notifier = new QSocketNotifier(ends[1], QSocketNotifier::Read, window);
  QObject::connect(notifier, &QSocketNotifier::activated, window, [notifier, window = QPointer<QWidget>(window)] {
    DrainSocket(static_cast<int>(notifier->socket()));
    // One request is enough: the close already under way is not begun again.
    notifier->setEnabled(false);
    QTimer::singleShot(0, window, [window] { CloseWhenNothingWaits(window); });
  });
  InstallHandlers();
}
