// Undo and redo through the real main window: each kind of step, from the keys in the path box
// and from the canvas's menu, and the bound on the history.
#include <QApplication>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "canvas/canvas_control.h"
#include "tests/tool/answer_window.h"
#include "tests/tool/main_window_fixture.h"
#include "tool/canvas_history.h"
#include "tool/canvas_steps.h"
#include "tool/tool_state.h"

namespace {

struct Key {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  const char* name;
};
constexpr Key kUndoKey{Qt::Key_Backspace, Qt::AltModifier, "Alt+Backspace"};
const Key kRedoKeys[] = {
    {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+Z"},
    {Qt::Key_Y, Qt::ControlModifier, "Ctrl+Y"},
    {Qt::Key_Backspace, Qt::ShiftModifier | Qt::AltModifier, "Shift+Alt+Backspace"},
};

// Gathers the live tool state into the struct a history step stores, so a test can compare it
// before and after an undo with the struct's own equality.
StampMemory Memory() { return {toolState.lastStampRect, toolState.lastImageRect, toolState.target}; }

// A missing button fails the test and also rejects the dialog: left open, it would keep the
// command that waits for its answer from returning.
void ClickButton(QDialog* dialog, QAbstractButton* button) {
  if (!button) {
    ADD_FAILURE() << "no button in " << dialog->metaObject()->className();
    dialog->reject();
    return;
  }
  QTest::mouseClick(button, Qt::LeftButton);
}

class UndoTest : public MainWindowTest {
 public:
  // The keys go to the path box, a line edit with undo and redo of its own, so the tests also need
  // the window to act on them there.
  void press(const Key& key) { QTest::keyClick(fileNameBox(), key.key, key.modifiers); }
  void undo() { press(kUndoKey); }
  void ctrlKey(Qt::Key key) { QTest::keyClick(fileNameBox(), key, Qt::ControlModifier); }
  void click(QPoint at) { QTest::mouseClick(canvas(), Qt::LeftButton, {}, at); }
  void clickToolbar(const char* caption) {
    QToolButton* button = toolbarButton(QString::fromLatin1(caption));
    // A failed assertion here leaves only this helper; the calling test goes on.
    ASSERT_NE(button, nullptr) << caption;
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // A key of a command that asks first, confirmed.
  void confirmed(Qt::Key key) {
    // The answer is set up before the key, because the key press does not return until the box has
    // been closed.
    Answer<QMessageBox> confirm([](QMessageBox* box) { ClickButton(box, box->button(QMessageBox::Ok)); });
    ctrlKey(key);
    EXPECT_TRUE(confirm.shown());
  }
  void pickBackground(QColor color) {
    // Set up ahead of confirmed(): the colour dialog follows the accepted confirmation, within the
    // same key press.
    Answer<QColorDialog> pick([color](QColorDialog* dialog) {
      dialog->setCurrentColor(color);
      auto* buttons = dialog->findChild<QDialogButtonBox*>();
      ClickButton(dialog, buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr);
    });
    confirmed(Qt::Key_B);
    EXPECT_TRUE(pick.shown());
  }
  void ctrlDrag(QPoint from, QPoint to) {
    QTest::mousePress(canvas(), Qt::LeftButton, Qt::ControlModifier, from);
    // Multiplying before dividing makes the last move land on `to`. For a drag of 150 the moves
    // are at 38, 75, 113 and 150; a quarter rounded first to 38 would end at 152.
    for (int step = 1; step <= 4; ++step) QTest::mouseMove(canvas(), from + (to - from) * step / 4);
    QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, to);
  }
  QPoint lastStampCentre() const {
    const StampRect& r = toolState.lastStampRect;
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // Whether the screen shows the whole picture: nothing changed is waiting for a repaint.
  bool shownAtOnce() const { return static_cast<CanvasControl*>(canvas())->target().changed.isEmpty(); }
};

// What `prepare` does comes before the pictures are taken, so it is not part of the step under
// test, though it may leave steps of its own in the history.
struct StepCase {
  const char* name;
  std::function<void(UndoTest&)> prepare;  // brings the canvas to where the step starts
  std::function<void(UndoTest&)> step;
};

TEST_F(UndoTest, EachKindOfStepUndoesAndRedoesWithEveryKey) {
  const StepCase cases[] = {
      {"click", [](UndoTest&) {}, [](UndoTest& t) { t.click(QPoint(420, 160)); }},
      {"Ctrl-drag", [](UndoTest&) {},
       [](UndoTest& t) { t.ctrlDrag(t.lastStampCentre(), t.lastStampCentre() + QPoint(150, 40)); }},
      {"wheel notch", [](UndoTest&) {}, [](UndoTest& t) { t.turnWheel(WHEEL_DELTA); }},
      {"Clear", [](UndoTest&) {}, [](UndoTest& t) { t.ctrlKey(Qt::Key_N); }},
      {"Last Only",
       [](UndoTest& t) {
         // Ctrl+A switches AutoClear off, so the click adds a second stamp beside the first and
         // Last Only has something to remove.
         t.ctrlKey(Qt::Key_A);
         t.click(QPoint(450, 200));
       },
       [](UndoTest& t) { t.clickToolbar("Last Only"); }},
      {"Sprite", [](UndoTest& t) { t.turnWheel(WHEEL_DELTA * 3); }, [](UndoTest& t) { t.clickToolbar("Sprite"); }},
      {"instructions", [](UndoTest& t) { t.ctrlKey(Qt::Key_N); }, [](UndoTest& t) { t.ctrlKey(Qt::Key_H); }},
      {"BG-Color", [](UndoTest&) {}, [](UndoTest& t) { t.pickBackground(QColor(20, 120, 40)); }},
      {"Outlines", [](UndoTest&) {}, [](UndoTest& t) { t.confirmed(Qt::Key_S); }},
      {"AutoClear on",
       [](UndoTest& t) {
         // AutoClear goes off here and a second stamp joins the first; the step's own Ctrl+A then
         // switches it on again, which must change the picture for the case to count.
         t.ctrlKey(Qt::Key_A);
         t.click(QPoint(450, 200));
       },
       [](UndoTest& t) { t.ctrlKey(Qt::Key_A); }},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before left its picture and settings behind when it closed; without them each case
    // opens on the same canvas.
    QFile::remove(folder() + QStringLiteral("sprites/session.bmp"));
    QFile::remove(settingsPath());
    open();
    c.prepare(*this);
    const QImage before = canvasPicture();
    const StampMemory memoryBefore = Memory();
    c.step(*this);
    const QImage after = canvasPicture();
    const StampMemory memoryAfter = Memory();
    // A step that changed nothing would not be recorded, and the undo below would then take back
    // something from `prepare` instead.
    ASSERT_NE(after, before) << "the step changes the canvas";
    // The same step goes back and forth once for each redo key. Undo and redo swap pixels between
    // step and picture, so any lost in one round would show up in the next.
    for (const Key& redoKey : kRedoKeys) {
      SCOPED_TRACE(redoKey.name);
      undo();
      EXPECT_EQ(canvasPicture(), before);
      EXPECT_EQ(Memory(), memoryBefore);
      EXPECT_TRUE(shownAtOnce());
      press(redoKey);
      EXPECT_EQ(canvasPicture(), after);
      EXPECT_EQ(Memory(), memoryAfter);
      EXPECT_TRUE(shownAtOnce());
    }
    close();
  }
}

TEST_F(UndoTest, AWheelRunIsOneStepANotchAndSettingsStay) {
  open();
  const QImage start = canvasPicture();
  turnWheel(WHEEL_DELTA);
  const QImage afterOne = canvasPicture();
  turnWheel(WHEEL_DELTA);
  turnWheel(WHEEL_DELTA);
  // Were this recorded as a step, the first undo below would be spent on it and the picture would
  // not get back to `afterOne`.
  clickToolbar("100%");  // the zoom is a setting: not a step, not undone
  const QString label = angleLabel()->text();
  const float angle = toolState.angle;
  undo();
  undo();
  EXPECT_EQ(canvasPicture(), afterOne);
  undo();
  EXPECT_EQ(canvasPicture(), start);
  EXPECT_EQ(angleLabel()->text(), label);
  // The angle stays where the three notches left it, although all three stamps are undone: a
  // step's memory holds the last stamp's areas and target, not the angle.
  EXPECT_EQ(toolState.angle, angle);
  EXPECT_EQ(toolState.zoomPercent, 200);
  EXPECT_EQ(ToolHistory().RedoCount(), 3);
  undo();  // nothing older: nothing changes
  EXPECT_EQ(canvasPicture(), start);
}

TEST_F(UndoTest, ANewStepAfterAnUndoDropsTheRedoSteps) {
  open();
  click(QPoint(300, 150));
  click(QPoint(350, 180));
  undo();
  undo();
  // Makes sure there are two steps to lose, so that the count of 0 after the new click means they
  // were dropped.
  ASSERT_EQ(ToolHistory().RedoCount(), 2);
  click(QPoint(100, 200));
  const QImage now = canvasPicture();
  EXPECT_EQ(ToolHistory().RedoCount(), 0);
  press(kRedoKeys[0]);
  EXPECT_EQ(canvasPicture(), now);
}

TEST_F(UndoTest, AClickWhileAConfirmationWaitsIsAStepOfItsOwn) {
  open();
  const QImage start = canvasPicture();
  QImage afterClick;
  // The click reaches the canvas while the command is still waiting for its answer. Had the
  // command's step begun before the question, the click would be part of it and the first undo
  // would go straight back to `start`.
  Answer<QMessageBox> confirm([&](QMessageBox* box) {
    click(QPoint(420, 160));
    afterClick = canvasPicture();
    ClickButton(box, box->button(QMessageBox::Ok));
  });
  ctrlKey(Qt::Key_S);  // Outlines: asks, then clears and restamps
  ASSERT_TRUE(confirm.shown());
  ASSERT_NE(afterClick, start);
  undo();
  EXPECT_EQ(canvasPicture(), afterClick);
  undo();
  EXPECT_EQ(canvasPicture(), start);
}

TEST_F(UndoTest, TheMenuOffersUndoAndRedoOnlyWhenThereIsOne) {
  open();
  click(QPoint(300, 150));
  const QImage afterClick = canvasPicture();
  // Opens the menu, notes which entries are enabled, then clicks the wanted one. The result
  // therefore tells the state before the pick, and just for the first two entries, undo and redo.
  const auto pick = [&](int entry) {
    QList<bool> enabled;
    Answer<QMenu> menu([&](QMenu* shown) {
      for (const QAction* action : shown->actions()) enabled << action->isEnabled();
      QAction* chosen = shown->actions().value(entry);
      if (chosen && chosen->isEnabled()) {
        QTest::mouseClick(shown, Qt::LeftButton, {}, shown->actionGeometry(chosen).center());
      } else {
        // A disabled entry cannot be picked, so the menu is closed instead; otherwise its exec()
        // would go on waiting.
        shown->close();
      }
    });
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(50, 50), canvas()->mapToGlobal(QPoint(50, 50)));
    QApplication::sendEvent(canvas(), &request);
    EXPECT_TRUE(menu.shown());
    return enabled.mid(0, 2);
  };
  // One click leaves a step to undo and none to redo. This pick undoes it, so the next menu must
  // show the opposite.
  EXPECT_EQ(pick(0), QList<bool>({true, false}));
  EXPECT_NE(canvasPicture(), afterClick);
  EXPECT_EQ(pick(1), QList<bool>({false, true}));
  EXPECT_EQ(canvasPicture(), afterClick);
}

// A noisy sprite larger than the canvas: every notch changes nearly every pixel of it.
TEST_F(UndoTest, TheHistoryKeepsFiftyWholeCanvasStepsWithinItsBudget) {
  QImage noise(900, 700, QImage::Format_RGB32);
  // A fixed seed gives the same noise on each run; the unsigned arithmetic below wraps around by
  // definition.
  quint32 seed = 12345;
  for (int y = 0; y < noise.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(noise.scanLine(y));
    for (int x = 0; x < noise.width(); ++x) {
      seed = seed * 1664525u + 1013904223u;
      row[x] = 0xFF000000u | (seed >> 8) | 0x010101u;  // never black, the transparent colour
    }
  }
  ASSERT_TRUE(noise.save(folder() + QStringLiteral("noise.png")));
  // The settings name the sprite, so it has to be saved and listed before the window opens.
  writeSettings({QStringLiteral("FileName=") + folder() + QStringLiteral("noise.png")});
  open();
  const qsizetype picture = canvasPicture().sizeInBytes();
  const int steps = 70;
  for (int notch = 0; notch < steps; ++notch) turnWheel(WHEEL_DELTA);
  const CanvasHistory& history = ToolHistory();
  EXPECT_LE(history.ByteSize(), kHistoryBudget);
  // With the check below, between 50 and 69 of the 70 steps must remain: enough history for the
  // user, yet proof that the budget was reached.
  EXPECT_GE(history.UndoCount(), 50);
  EXPECT_LT(history.UndoCount(), steps) << "the whole-canvas steps outgrow the budget, so the oldest went";
  EXPECT_GT(history.ByteSize(), history.UndoCount() * picture * 9 / 10) << "each step kept nearly the whole canvas";
  RecordProperty("canvasBytes", static_cast<int>(picture));
  RecordProperty("keptSteps", static_cast<int>(history.UndoCount()));
  RecordProperty("historyBytes", static_cast<int>(history.ByteSize()));
  // The count is copied because `history` is the live object and each undo lowers it. Compared
  // directly, 60 steps would end the loop after 30.
  const qsizetype kept = history.UndoCount();
  for (qsizetype undone = 0; undone < kept; ++undone) undo();
  EXPECT_FALSE(history.CanUndo());
}

// A step redone while the window is smaller keeps what does not fit: once the window has grown
// back, undo and redo bring the whole stamp, where the last stamp's memory points.
TEST_F(UndoTest, RedoWhileTheWindowIsSmallerKeepsTheWholeStep) {
  open();
  const QSize full = window()->size();
  click(QPoint(400, 250));
  const QImage stamped = canvasPicture();
  undo();
  // The clicked point (400, 250) lies outside a window of this size, so the redo that follows can
  // put back only part of the step. The rest stays in the step, marked as held.
  window()->resize(300, 200);
  QApplication::processEvents();
  press(kRedoKeys[0]);
  window()->resize(full);
  QApplication::processEvents();
  // This undo swaps just the part that was redone and clears the held mark; the redo after it then
  // swaps the whole area. A single undo would not show whether the held pixels had survived.
  undo();
  press(kRedoKeys[0]);
  QApplication::processEvents();
  EXPECT_EQ(canvasPicture(), stamped);
}

// Ctrl-press gestures on the last stamp and the steps they leave: a Ctrl-click that draws nothing
// leaves none, and a Ctrl-drag is one step, whatever wheel notches come during it.
TEST_F(UndoTest, ACtrlGestureIsOneStepOrNone) {
  struct Case {
    const char* name;
    int moves;
    int notchesHalfway;
    // How many steps the whole gesture must add to the history.
    int steps;
  };
  const Case cases[] = {
      {"Ctrl-click without moving", 0, 0, 0},
      {"Ctrl-drag", 4, 0, 1},
      {"Ctrl-drag with a wheel notch halfway", 4, 1, 1},
      {"Ctrl-drag with two notches halfway", 4, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open();
    const QImage start = canvasPicture();
    const qsizetype stepsBefore = ToolHistory().UndoCount();
    const QPoint from = lastStampCentre();
    const QPoint to = from + QPoint(60, 40);
    QTest::mousePress(canvas(), Qt::LeftButton, Qt::ControlModifier, from);
    // With no moves the loop is skipped, so the division by `c.moves` never meets zero.
    for (int step = 1; step <= c.moves; ++step) {
      QTest::mouseMove(canvas(), from + (to - from) * step / c.moves);
      // For 4 moves this is after the second, while the button is still down, so the notches fall
      // inside the open drag.
      if (step == c.moves / 2) {
        for (int notch = 0; notch < c.notchesHalfway; ++notch) turnWheel(WHEEL_DELTA);
      }
    }
    QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, c.moves ? to : from);
    EXPECT_EQ(ToolHistory().UndoCount() - stepsBefore, c.steps);
    // Without a step of its own, an undo here would test nothing about the gesture.
    if (c.steps > 0) {
      undo();
      EXPECT_EQ(canvasPicture(), start) << "one undo takes the whole drag back";
    }
    close();
  }
}

}  // namespace
