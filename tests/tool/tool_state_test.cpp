// ToolState's three parts in the running main window: the controls it holds are the window's
// own, the settings part takes the file's values with the angle in radians, and the run-only part
// is left alone by the settings.
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include "canvas/canvas_control.h"
#include "platform/controls.h"
#include "tests/tool/main_window_fixture.h"
#include "tool/commands.h"
#include "tool/ids.h"
#include "tool/settings.h"
#include "tool/tool_state.h"

namespace {

using ToolStateTest = MainWindowTest;

TEST_F(ToolStateTest, HeldControlsAreTheWindowsControlsWithTheirIds) {
  open();
  EXPECT_EQ(toolState.dialog, window());
  EXPECT_EQ(toolState.angleLabel, angleLabel());
  EXPECT_EQ(toolState.pathBox, fileNameBox());
  EXPECT_EQ(toolState.canvas, canvas());
  ASSERT_NE(toolState.toolbar, nullptr);
  EXPECT_EQ(toolState.toolbar, GetDlgItem(window(), ID_TOOLBAR));

  // The zoom command replaces the toolbar whole; the held one is the new one.
  const QPointer<QWidget> old = toolState.toolbar;
  HandleCommand(ID_ZOOM);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(old.isNull());
  ASSERT_NE(toolState.toolbar, nullptr);
  EXPECT_EQ(toolState.toolbar, GetDlgItem(window(), ID_TOOLBAR));
}

TEST_F(ToolStateTest, TheAngleIsRadiansFromStartUpToExitAndDegreesOnlyInLabelAndFile) {
  writeSettings({QStringLiteral("Theta=12.5")});
  open();
  EXPECT_EQ(toolState.angle, DegreesToRadians(12.5f));
  EXPECT_EQ(angleLabel()->text(), QStringLiteral("Angle:   12.5"));

  angleLabel()->setText(QStringLiteral("Angle:  -35"));
  const float radians = toolState.angle;
  close();
  EXPECT_EQ(toolState.angle, radians);
  writeSettings({});
  open();
  EXPECT_EQ(toolState.angle, DegreesToRadians(0.0f));
}

TEST_F(ToolStateTest, LoadingTheSettingsFillsTheSettingsPartOnly) {
  writeSettings({QStringLiteral("Zoom=50"), QStringLiteral("XTarget=31"), QStringLiteral("SpriteRight=9"),
                 QStringLiteral("Theta=90"), QStringLiteral("Centered=0")});
  open();
  toolState.customColors[3] = 0x00123456;
  toolState.dragOffset = {7, 8};
  toolState.wheelRemainder = 30;
  toolState.zoomPercent = 400;
  toolState.angle = 2.0f;

  ExchangeSettings(QStringLiteral("get"));

  EXPECT_EQ(toolState.zoomPercent, 50);
  EXPECT_EQ(toolState.target.x, 31);
  EXPECT_EQ(toolState.lastStampRect.right, 9);
  EXPECT_EQ(toolState.centered, 0);
  EXPECT_EQ(toolState.angle, DegreesToRadians(90.0f));
  EXPECT_EQ(toolState.customColors[3], 0x00123456u);
  EXPECT_EQ(toolState.dragOffset, (StampPoint{7, 8}));
  EXPECT_EQ(toolState.wheelRemainder, 30);
  EXPECT_EQ(toolState.dialog, window());
}

}  // namespace
