// Helpers of the canvas engine tests: a window with canvases, pictures as text sketches, and what
// the screen (the window's backing store) shows of a canvas.
#pragma once

#include <gtest/gtest.h>

#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "canvas/canvas_control.h"
#include "canvas/canvas_engine.h"

namespace canvas_test {

constexpr COLORREF kRed = 0x000000FF;
constexpr COLORREF kGreen = 0x0000FF00;
constexpr COLORREF kBlue = 0x00FF0000;
constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr COLORREF kBlack = 0x00000000;
constexpr COLORREF kYellow = 0x0000FFFF;

inline int AsInt(COLORREF color) { return static_cast<int>(color); }

// A picture as one string per row, each pixel written as its letter in `legend`, '?' if absent.
using Legend = std::map<COLORREF, char>;
inline std::vector<std::string> Sketch(const QImage& picture, const Legend& legend) {
  std::vector<std::string> rows;
  for (int y = 0; y < picture.height(); ++y) {
    std::string row;
    for (int x = 0; x < picture.width(); ++x) {
      const auto found = legend.find(ToColorRef(picture.pixel(x, y)));
      row += found == legend.end() ? '?' : found->second;
    }
    rows.push_back(row);
  }
  return rows;
}

// The current target's picture, read without counting as direct pixel work.
inline const QImage& Picture() { return CurrentTarget()->picture; }

// Sets one pixel of the current target as direct pixel work would.
inline void PutPixel(int x, int y, COLORREF color) {
  TargetDC()->setPixel(x, y, ToQRgb(color));
  MarkTargetChanged(QRect(x, y, 1, 1));
}

// What the screen shows of `widget`, in device pixels, read from its window's backing store.
inline QImage ScreenImage(const QWidget& widget) {
  const QWidget* window = widget.window();
  const QPoint at = widget.mapTo(window, QPoint(0, 0));
  const QPixmap shot = widget.screen()->grabWindow(window->winId(), at.x(), at.y(), widget.width(), widget.height());
  return shot.toImage().convertToFormat(QImage::Format_RGB32);
}

// A top-level window for canvases; the fixture starts every test without a current target.
class CanvasFixture : public testing::Test {
 protected:
  static constexpr int kCanvasId = 514;

  void SetUp() override { SelectTarget(nullptr); }
  void TearDown() override { SelectTarget(nullptr); }

  // A canvas of `size` at `at` in the window.
  CanvasControl* AddCanvas(QSize size, int id = kCanvasId, QPoint at = QPoint(0, 0)) {
    auto* canvas = new CanvasControl(window.get(), id);
    canvas->setGeometry(QRect(at, size));
    return canvas;
  }
  // Shows the window and waits until it is on the screen and painted.
  void ShowWindow() {
    window->resize(64, 48);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QCoreApplication::processEvents();
  }

  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
};

}  // namespace canvas_test
