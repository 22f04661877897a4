// Answering a window that a command opens and waits for, from inside the event loop that waits.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

// Answers the first visible top-level window of type T, from inside the event loop that waits for it.
template <typename T>
class Answer {
 public:
  explicit Answer(std::function<void(T*)> act) : act_(std::move(act)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(5);
  }
  Answer(const Answer&) = delete;
  Answer& operator=(const Answer&) = delete;
  bool shown() const { return shown_; }

 private:
  void Poll() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* window = qobject_cast<T*>(widget);
      if (!window || !window->isVisible()) continue;
      timer_.stop();
      shown_ = true;
      act_(window);
      return;
    }
  }

  std::function<void(T*)> act_;
  QTimer timer_;
  bool shown_ = false;
};
