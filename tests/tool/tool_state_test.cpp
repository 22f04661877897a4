// ToolState in the running main window: the controls it holds are the window's own.
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include "canvas/canvas_control.h"
#include "platform/controls.h"
#include "tests/tool/main_window_fixture.h"
#include "tool/commands.h"
#include "tool/ids.h"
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

}  // namespace
