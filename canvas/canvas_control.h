// The canvas control: a child widget that keeps an off-screen picture of its own client size and
// paints itself from it. The picture is in canvas pixels whatever the screen's scale factor.
#pragma once

#include <QWidget>

#include "canvas/canvas_engine.h"

class CanvasControl : public QWidget {
  Q_OBJECT
 public:
  // A canvas with control id `id`, filled with its background colour. It becomes the current
  // target when the thread has none.
  CanvasControl(QWidget* parent, int id);
  ~CanvasControl() override;

  DrawTarget& target() { return target_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  DrawTarget target_;
};
