// The mouse on a canvas that Qt shows on a screen scaled by 2: canvas pixels stay the pixels of
// the canvas's picture, and a click lands on the canvas pixel under the cursor.
#include <QApplication>
#include <QLabel>
#include <QTest>

#include "canvas/canvas_engine.h"
#include "platform/window_proc.h"
#include "tests/tool/main_window_fixture.h"
#include "tool/tool_state.h"

namespace {

using CanvasMouseScaledTest = MainWindowTest;

QPoint TopLeft(const StampRect& rect) { return {rect.left, rect.top}; }

// Mouse input through the window system's path, which turns device pixels into logical ones, to
// the canvas pixel `at`.
void PressOnCanvas(QWidget* canvas, QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
  QTest::mousePress(canvas->window()->windowHandle(), Qt::LeftButton, keys, canvas->mapTo(canvas->window(), at));
}
void MoveOnCanvas(QWidget* canvas, QPoint at) {
  QTest::mouseMove(canvas->window()->windowHandle(), canvas->mapTo(canvas->window(), at));
}
void ReleaseOnCanvas(QWidget* canvas, QPoint at) {
  QTest::mouseRelease(canvas->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      canvas->mapTo(canvas->window(), at));
}

TEST_F(CanvasMouseScaledTest, ClickAndDragUseCanvasPixels) {
  open();
  ASSERT_EQ(canvas()->devicePixelRatioF(), 2.0);
  EXPECT_EQ(canvasPicture().size(), canvas()->size()) << "one picture pixel per canvas pixel";

  PressOnCanvas(canvas(), {150, 80});
  ReleaseOnCanvas(canvas(), {150, 80});
  EXPECT_EQ(toolState.target, (StampPoint{150, 80}));
  EXPECT_EQ(TopLeft(toolState.lastImageRect), QPoint(102, 32)) << "the 96 x 96 sprite centred at (150, 80)";
  const QImage sprite = QImage(folder() + QStringLiteral("sprites/world.png")).convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(canvasPicture().pixel(150, 80), sprite.pixel(48, 48));

  // On the screen each canvas pixel covers 2 x 2 device pixels.
  const QImage shown = canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), canvas()->size() * 2);
  for (const QPoint device : {QPoint(300, 160), QPoint(301, 161)}) {
    EXPECT_EQ(shown.pixel(device), sprite.pixel(48, 48)) << device.x() << ", " << device.y();
  }

  const QPoint grab(150, 80);
  PressOnCanvas(canvas(), grab, Qt::ControlModifier);
  EXPECT_EQ(GetCapture(), canvas());
  MoveOnCanvas(canvas(), grab + QPoint(-170, 40));
  ReleaseOnCanvas(canvas(), grab + QPoint(-170, 40));
  const QPoint moved = TopLeft(toolState.lastImageRect) - QPoint(102, 32);
  EXPECT_LE(std::abs(moved.x() + 170), 1) << "the sprite follows the cursor past the left edge";
  EXPECT_LE(std::abs(moved.y() - 40), 1);
  EXPECT_LT(toolState.target.x, 0);
}

TEST_F(CanvasMouseScaledTest, AngleLabelShowsEveryAngleOfUpToFiveCharactersWhole) {
  open();
  ASSERT_EQ(angleLabel()->devicePixelRatioF(), 2.0);
  EXPECT_EQ(angleLabel()->width(), 65);
  EXPECT_TRUE(ShowsAngleTextsWhole(*angleLabel()));
}

TEST_F(CanvasMouseScaledTest, AngleLabelTextReadsAtEightPoints) {
  open();
  ASSERT_EQ(angleLabel()->devicePixelRatioF(), 2.0);
  EXPECT_TRUE(ShowsReadableAngleText(*angleLabel(), 2));
}

}  // namespace

int main(int argc, char** argv) {
  // Qt reads the scale factor when the application starts.
  qputenv("QT_SCALE_FACTOR", "2");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
