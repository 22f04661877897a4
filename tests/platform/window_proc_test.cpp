// A replaced window procedure on a real widget: the positions of mouse events as it receives them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <limits>

#include "platform/window_proc.h"

namespace {

LPARAM& LastPosition() {
  static LPARAM position = 0;
  return position;
}

LRESULT RecordingProc(HWND, unsigned message, WPARAM, LPARAM lParam) {
  if (message == WM_MOUSEMOVE) LastPosition() = lParam;
  return 0;
}

struct PositionCase {
  double x, y;
  int packedX, packedY;
};

// Positions from the platform are floating point; the procedure gets their whole parts as signed
// 16-bit numbers that wrap around beyond that range.
TEST(WindowProc, MousePositionsArePackedInto16BitsWithWrapAround) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const PositionCase cases[] = {
      {10.7, -0.5, 10, -1},          {32767.0, -32768.0, 32767, -32768}, {32768.0, -32769.0, -32768, 32767},
      {40000.5, 65541.0, -25536, 5}, {3.0e9, -3.0e9, 24064, -24064},     {1e300, -1e300, 0, 0},
      {kInfinity, -kInfinity, 0, 0},
  };
  QWidget control;
  SetWindowProc(&control, RecordingProc);
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    LastPosition() = MAKELPARAM(1234, 1234);
    const QPointF at(c.x, c.y);
    QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&control, &move);
    EXPECT_EQ(GET_X_LPARAM(LastPosition()), c.packedX);
    EXPECT_EQ(GET_Y_LPARAM(LastPosition()), c.packedY);
  }
}

}  // namespace
