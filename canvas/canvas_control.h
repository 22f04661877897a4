// The canvas control: a child widget that keeps an off-screen picture of its own client size and
// paints itself from it. The picture is in canvas pixels, which are the widget's logical pixels
// whatever the screen's scale factor; on a scaled screen each canvas pixel covers a block of
// device pixels.
#pragma once

#include <QWidget>
#include <memory>

#include "canvas/draw_target.h"

class ShmPresenter;

class CanvasControl : public QWidget {
  Q_OBJECT
 public:
  // A canvas with control id `id`, filled with its background colour. It becomes the current
  // target when the thread has none.
  CanvasControl(QWidget* parent, int id);
  ~CanvasControl() override;

  DrawTarget& target() { return target_; }
  // Remakes the picture when the control's size has changed: the overlap keeps its pixels at the
  // top-left corner and added area takes the background colour. A hidden widget gets no resize
  // event until it is shown, so the engine calls this before it touches the picture.
  void FitPictureToSize();
  // Null while the control paints through the window's backing store.
  QPaintEngine* paintEngine() const override;

 protected:
  // Watches the window's exposures: the window system shows an uncovered or restored window from
  // what was last painted, so the picture's deferred changes are painted along.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // On X11 the control paints its picture straight into its own native window (see ShmPresenter);
  // elsewhere, on a scaled screen, or when that fails, through the backing store.
  void StartPresenting();
  void StopPresenting();

  DrawTarget target_;
  std::unique_ptr<ShmPresenter> presenter_;
};
