// A top-level window driven by an event callback, the way the programs' main windows expect: Qt
// events arrive at the callback as window messages, and RunModalDialog runs the window until it
// is destroyed.
#pragma once

#include <QWidget>

#include "platform/messages.h"

class DialogWindow : public QWidget {
  Q_OBJECT
 public:
  explicit DialogWindow(DLGPROC callback);
  ~DialogWindow() override;

  // Delivers a message to the callback at once, unless start-up is still running (messages that
  // start-up causes do not reach the callback).
  LRESULT SendMessage(unsigned message, WPARAM wParam, LPARAM lParam);
  // Delivers a message to the callback from the event loop, after the current handler returns.
  void PostMessage(unsigned message, WPARAM wParam, LPARAM lParam);

  // Starts a timer that sends WM_TIMER with `id` every `milliseconds`.
  void SetTimer(std::uintptr_t id, int milliseconds);

  // The client size the window reports in WM_SIZE.
  static LPARAM SizeParam(QSize size);

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  friend void StartDialog(DialogWindow* window);
  WPARAM SizeType() const;

  DLGPROC callback_;
  bool startingUp_ = true;
  QHash<int, std::uintptr_t> timers_;  // Qt timer id -> our timer id
};

// Starts the window: WM_INITDIALOG, then one WM_SIZE with the client size, then shows it in its
// normal state.
void StartDialog(DialogWindow* window);
// Starts the window and runs events until it is closed. The close sends WM_DESTROY while the
// controls still exist, then the window is deleted.
void RunModalDialog(DialogWindow* window);
