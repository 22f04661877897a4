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
  // `other`, when given, is a window of the same type already up, which this answer leaves alone.
  explicit Answer(std::function<void(T*)> act, const QWidget* other = nullptr) : act_(std::move(act)), other_(other) {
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
      if (!window || !window->isVisible() || window == other_) continue;
      timer_.stop();
      shown_ = true;
      act_(window);
      return;
    }
  }

  std::function<void(T*)> act_;
  const QWidget* other_;
  QTimer timer_;
  bool shown_ = false;
};
