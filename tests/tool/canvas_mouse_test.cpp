// The mouse on the canvas of the real main window: clicks, Ctrl-drags and wheel notches.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <cstdint>
#include <vector>

#include "canvas/canvas_engine.h"
#include "platform/beep.h"
#include "platform/window_proc.h"
#include "tests/tool/main_window_fixture.h"
#include "tool/canvas_mouse.h"
#include "tool/commands.h"
#include "tool/ids.h"
#include "tool/tool_state.h"

namespace {

// Drives the canvas of a real main window with synthetic presses, moves, releases and wheel
// notches, then checks the global toolState, the canvas picture, the angle label, the mouse
// capture and the beep count. Every test goes through start(), which leaves a freshly stamped
// sprite to press on. The window's code and the tests share toolState, so cases that run without
// reopening the window build on what the case before left there. Expected pictures are not stored:
// ShowsSpriteAt compares the canvas with the sprite's image file pixel by pixel.
constexpr unsigned kLightBlue = 0x00E6D8AD;

// Whether the picture shows the unturned sprite with its top-left corner at `topLeft`: every
// opaque, not keyed-out pixel of the image that lands inside the picture has its colour there,
// and at least one lands inside.
::testing::AssertionResult ShowsSpriteAt(const QImage& picture, const QImage& sprite, QPoint topLeft) {
  // Counts the pixels really compared, so that a sprite lying wholly outside the picture cannot
  // pass for lack of a difference.
  int compared = 0;
  for (int y = 0; y < sprite.height(); ++y) {
    for (int x = 0; x < sprite.width(); ++x) {
      const QRgb pixel = sprite.pixel(x, y);
      const QPoint at = topLeft + QPoint(x, y);
      // Black counts as keyed out, whatever its alpha, and partly transparent pixels are left out
      // too. Skipping positions outside the picture lets a sprite that hangs over an edge still
      // match by its visible part.
      if (qAlpha(pixel) != 255 || qRgb(0, 0, 0) == (pixel | 0xFF000000u) || !picture.rect().contains(at)) continue;
      // Alpha is forced to opaque on both sides, so only the colour decides.
      if ((picture.pixel(at) | 0xFF000000u) != (pixel | 0xFF000000u)) {
        return ::testing::AssertionFailure()
               << "sprite pixel (" << x << ", " << y << ") differs at (" << at.x() << ", " << at.y() << ")";
      }
      ++compared;
    }
  }
  if (compared == 0) return ::testing::AssertionFailure() << "no sprite pixel lies inside the picture";
  return ::testing::AssertionSuccess();
}

// How many pixels of the picture differ from `color` (0x00BBGGRR).
int CountOtherThan(const QImage& picture, unsigned color) {
  // Colours here are 0x00BBGGRR, so red is 0x000000FF. A QRgb keeps red in the higher byte and
  // must not be passed in its place.
  return static_cast<int>(picture.width() * picture.height()) - CountColor(picture, color);
}

QPoint TopLeft(const StampRect& rect) { return {rect.left, rect.top}; }

// The centre of an inclusive rectangle, rounded toward its top-left for an even side.
QPoint Centre(const StampRect& rect) {
  // Right and bottom belong to the rectangle, hence the + 1 for the side. Columns 102 to 197 are
  // 96 wide and give 102 + 48 = 150; with an odd side, 0 to 4 gives 2, the exact middle.
  return {rect.left + (rect.right - rect.left + 1) / 2, rect.top + (rect.bottom - rect.top + 1) / 2};
}

QPoint Target() { return {toolState.target.x, toolState.target.y}; }

// The helpers are public because the case tables call them from captureless lambdas, through a
// CanvasMouseTest reference or, for command(), with no object at all. Points are in canvas
// coordinates and may lie outside the canvas.
class CanvasMouseTest : public MainWindowTest {
 public:
  // Opens the window with a settings file of these lines and no session picture, so the sprite is
  // stamped at start as on a first run, also after an earlier window of the same test closed.
  void start(const QStringList& settings = {}) {
    // Must come before open(): a window closed earlier in the test leaves its picture behind, and
    // restoring that picture would skip the stamp that the tests press on.
    QFile::remove(folder() + QStringLiteral("sprites/session.bmp"));
    writeSettings(settings);
    open();
  }

  void press(QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QTest::mousePress(canvas(), Qt::LeftButton, keys, at);
  }
  void ctrlPress(QPoint at) { press(at, Qt::ControlModifier); }
  void moveTo(QPoint at) { QTest::mouseMove(canvas(), at); }
  // The release carries no modifier even after ctrlPress(), so drags in these tests end with Ctrl
  // already up.
  void release(QPoint at) { QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, at); }
  void click(QPoint at) {
    press(at);
    release(at);
  }

  // The image file of the default sprite, decoded.
  QImage sprite() const {
    // Read from disk at each call, so the file must still exist. ARGB32 keeps the alpha that
    // ShowsSpriteAt looks at.
    return QImage(folder() + QStringLiteral("sprites/world.png")).convertToFormat(QImage::Format_ARGB32);
  }
  // Where the sprite's top-left corner lands for a stamp at `at` in the current mode.
  QPoint spriteTopLeftFor(QPoint at) const {
    const QImage image = sprite();
    // Reads the mode from toolState, so it is right only after start() has loaded the settings.
    // For a centred 96 x 96 sprite at (150, 80) it gives (150 - 48, 80 - 48) = (102, 32).
    return toolState.centered ? at - QPoint(image.width() / 2, image.height() / 2) : at;
  }

  // Calls the command handler directly with the id in the low word, without a menu or a key. It
  // returns when the handler does, so a command that opens a modal dialog blocks here until the
  // dialog closes.
  static void command(int id) { HandleCommand(MAKEWPARAM(static_cast<std::uint16_t>(id), 0)); }
};

TEST_F(CanvasMouseTest, PlainClickStampsAtThePoint) {
  struct Case {
    const char* centered;
    QPoint spriteTopLeft;  // for a 96 x 96 sprite clicked at (150, 80)
  };
  for (const Case& c : {Case{"Centered=1", {102, 32}}, Case{"Centered=0", {150, 80}}}) {
    SCOPED_TRACE(c.centered);
    start({QString::fromLatin1(c.centered)});
    // The expected corners in the table are worked out for this size; another sprite would make
    // them meaningless.
    ASSERT_EQ(sprite().size(), QSize(96, 96));
    click({150, 80});
    EXPECT_EQ(Target(), QPoint(150, 80));
    EXPECT_EQ(TopLeft(toolState.lastImageRect), c.spriteTopLeft);
    EXPECT_TRUE(ShowsSpriteAt(canvasPicture(), sprite(), c.spriteTopLeft));
    close();
  }
}

// The square takes part in the hit test as left <= x < right and top <= y < bottom. A press on the
// right column or the bottom row is therefore already outside, although the rectangle includes
// them.
TEST_F(CanvasMouseTest, CtrlPressOffTheLastSquareStampsANewSprite) {
  start();
  struct Case {
    const char* where;
    QPoint (*point)(const StampRect&);
  };
  const Case cases[] = {
      {"rightmost column", [](const StampRect& r) { return QPoint(r.right, (r.top + r.bottom) / 2); }},
      {"bottom row", [](const StampRect& r) { return QPoint((r.left + r.right) / 2, r.bottom); }},
      {"left of the square", [](const StampRect& r) { return QPoint(r.left - 1, (r.top + r.bottom) / 2); }},
      {"above the square", [](const StampRect& r) { return QPoint((r.left + r.right) / 2, r.top - 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    // The point is worked out from the current square in each pass, because every case stamps and
    // so moves the square.
    const QPoint at = c.point(toolState.lastStampRect);
    ctrlPress(at);
    // Checked before the release, which would end a capture anyway and hide a drag that had
    // started.
    EXPECT_EQ(GetCapture(), nullptr) << "no drag starts";
    EXPECT_EQ(Target(), at);
    EXPECT_EQ(Centre(toolState.lastImageRect), at);
    EXPECT_TRUE(ShowsSpriteAt(canvasPicture(), sprite(), spriteTopLeftFor(at)));
    release(at);
  }
}

// The counterpart of the test before: right - 1 and bottom - 1 are the last positions that still
// start a drag.
TEST_F(CanvasMouseTest, CtrlPressInsideDrawsNothingButMovesTheTarget) {
  start();
  struct Case {
    const char* where;
    QPoint (*point)(const StampRect&);
  };
  const Case cases[] = {
      {"top-left corner", [](const StampRect& r) { return QPoint(r.left, r.top); }},
      {"last column and row inside", [](const StampRect& r) { return QPoint(r.right - 1, r.bottom - 1); }},
      {"centre", [](const StampRect& r) { return Centre(r); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const StampRect square = toolState.lastStampRect;
    const QPoint at = c.point(square);
    // Copied before the press, so that anything the press draws shows up as a difference.
    const QImage before = canvasPicture();
    ctrlPress(at);
    EXPECT_EQ(GetCapture(), canvas()) << "a drag starts";
    release(at);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(canvasPicture(), before) << "nothing is drawn";
    EXPECT_EQ(toolState.lastStampRect, square);
    EXPECT_EQ(Target(), at);

    // Nothing visible has changed so far, so a wheel notch is used to show that the new target is
    // really in use. It also stamps the square that the next case presses on.
    turnWheel(WHEEL_DELTA);
    EXPECT_EQ(Centre(toolState.lastImageRect), at) << "the next notch stamps at the pressed point";
  }
}

TEST_F(CanvasMouseTest, DragKeepsTheSpriteUnderTheCursor) {
  struct Case {
    const char* centered;
    int tolerance;  // the centre of an odd-sided square lies between pixels
  };
  for (const Case& c : {Case{"Centered=0", 0}, Case{"Centered=1", 1}}) {
    SCOPED_TRACE(c.centered);
    start({QString::fromLatin1(c.centered)});
    // From here to the end of the loop body `start` names this rectangle and hides the method.
    const StampRect start = toolState.lastImageRect;
    // A point off the centre and off the corner, so that a drag which ignored the grab position
    // would make the sprite jump and fail.
    const QPoint grab = TopLeft(start) + QPoint(10, 7);
    ctrlPress(grab);
    // Each delta counts from the grab point, not from the previous move. The positions jump back
    // and forth, so a rounding error that added up from move to move would go beyond the
    // tolerance.
    for (const QPoint delta : {QPoint(13, 9), QPoint(140, -20), QPoint(-7, 131), QPoint(1, 1)}) {
      moveTo(grab + delta);
      const QPoint moved = TopLeft(toolState.lastImageRect) - TopLeft(start);
      EXPECT_LE(std::abs(moved.x() - delta.x()), c.tolerance) << "delta " << delta.x() << ", " << delta.y();
      EXPECT_LE(std::abs(moved.y() - delta.y()), c.tolerance) << "delta " << delta.x() << ", " << delta.y();
      EXPECT_EQ(Target(), grab + delta + QPoint(toolState.dragOffset.x, toolState.dragOffset.y));
      EXPECT_TRUE(ShowsSpriteAt(canvasPicture(), sprite(), TopLeft(toolState.lastImageRect)));
    }
    // Kept before the release, to show that only the later plain click sets the offset back to
    // zero.
    const StampPoint offset = toolState.dragOffset;
    release(grab + QPoint(1, 1));
    EXPECT_EQ(toolState.dragOffset, offset) << "the offset outlives the drag";
    click({300, 200});
    EXPECT_EQ(toolState.dragOffset, (StampPoint{0, 0})) << "a plain click resets it";
    close();
  }
}

// After a restart that restores the session picture, nothing is stamped, so the last stamp is
// known only from the settings; a Ctrl-drag still moves the sprite with the cursor.
TEST_F(CanvasMouseTest, DragRightAfterARestartFollowsTheCursor) {
  for (const char* centered : {"Centered=0", "Centered=1"}) {
    SCOPED_TRACE(centered);
    start({QString::fromLatin1(centered), QStringLiteral("XTarget=150"), QStringLiteral("YTarget=120")});
    // Taken in the first window, because the second stamps nothing until the drag moves.
    const QPoint stamped = TopLeft(toolState.lastImageRect);
    close();
    open();  // the session picture is restored: no stamp at start
    // Taken from the restored square. If it were not restored, the press would fall outside it and
    // stamp a new sprite instead of starting a drag.
    const QPoint grab = Centre(toolState.lastStampRect);
    ctrlPress(grab);
    ASSERT_EQ(GetCapture(), canvas());
    moveTo(grab + QPoint(40, 30));
    const QPoint moved = TopLeft(toolState.lastImageRect) - stamped;
    EXPECT_LE(std::abs(moved.x() - 40), 1) << "moved by " << moved.x() << ", " << moved.y();
    EXPECT_LE(std::abs(moved.y() - 30), 1) << "moved by " << moved.x() << ", " << moved.y();
    release(grab + QPoint(40, 30));
    close();
  }
}

// The first two cases pin the rounding together: 70.5 must go down to 70 and 69.5 up to 70.
// Rounding halves up would give 71 for the first, and cutting off the fraction would give 69 for
// the second.
TEST_F(CanvasMouseTest, CentredDragOffsetRoundsTheSquareCentreHalfToEven) {
  start();
  struct Case {
    StampRect square;
    QPoint press;
    StampPoint offset;
  };
  // (right - left) / 2 + left - x, each half going to the even neighbour.
  const Case cases[] = {
      {{129, 54, 270, 195}, {129, 54}, {70, 70}},      // 70.5 -> 70
      {{130, 55, 271, 196}, {129 + 2, 56}, {70, 70}},  // 70.5 + 130 - 131 = 69.5 -> 70
      {{100, 100, 110, 120}, {105, 110}, {0, 0}},
      {{-20, -20, 20, 21}, {-10, 0}, {10, 0}},  // y: 20.5 - 20 - 0 = 0.5 -> 0
  };
  for (const Case& c : cases) {
    // Replaces the square in the shared state without stamping, so that exact halves can be set
    // up. Each press point must lie inside its square, or the press would stamp instead of
    // starting a drag.
    toolState.lastStampRect = c.square;
    ctrlPress(c.press);
    EXPECT_EQ(GetCapture(), canvas());
    EXPECT_EQ(toolState.dragOffset, c.offset) << "square left " << c.square.left << ", press " << c.press.x();
    release(c.press);
  }
}

TEST_F(CanvasMouseTest, AutoClearDecidesBetweenMovingAndATrail) {
  struct Case {
    const char* autoClear;
    bool trail;
  };
  for (const Case& c : {Case{"AutoClear=1", false}, Case{"AutoClear=0", true}}) {
    SCOPED_TRACE(c.autoClear);
    start({QString::fromLatin1(c.autoClear)});
    const QPoint first = TopLeft(toolState.lastImageRect);
    const QPoint grab = Centre(toolState.lastStampRect);
    ctrlPress(grab);
    // Steps of 125 pixels are wider than the 96-pixel sprite, so the three copies do not overlap
    // and each can be looked for on its own.
    moveTo(grab + QPoint(125, 0));
    const QPoint second = TopLeft(toolState.lastImageRect);
    moveTo(grab + QPoint(250, 0));
    release(grab + QPoint(250, 0));
    const QImage picture = canvasPicture();
    EXPECT_TRUE(ShowsSpriteAt(picture, sprite(), TopLeft(toolState.lastImageRect)));
    // The cast turns the assertion result into a plain bool, because a missing copy is the
    // expected outcome when AutoClear is on.
    EXPECT_EQ(static_cast<bool>(ShowsSpriteAt(picture, sprite(), first)), c.trail) << "the starting copy";
    EXPECT_EQ(static_cast<bool>(ShowsSpriteAt(picture, sprite(), second)), c.trail) << "the copy between";
    close();
  }
}

TEST_F(CanvasMouseTest, DragPastTheTopLeftEdgeGoesNegative) {
  struct Case {
    const char* edge;
    QPoint cursor;
  };
  for (const Case& c : {Case{"left", {-20, 150}}, Case{"top", {250, -15}}, Case{"top-left", {-3, -2}}}) {
    SCOPED_TRACE(c.edge);
    start();
    // Grabbing at Centre() gives an offset of 0: for a square from 129 to 270 it is 70.5 + 129 -
    // 200 = -0.5, which rounds to 0. The target then equals the cursor, so even a cursor at -3
    // must give a negative target.
    const QPoint grab = Centre(toolState.lastStampRect);
    ctrlPress(grab);
    moveTo(c.cursor);
    EXPECT_EQ(Target(), c.cursor + QPoint(toolState.dragOffset.x, toolState.dragOffset.y));
    if (c.cursor.x() < 0) {
      EXPECT_LT(toolState.target.x, 0);
    }
    if (c.cursor.y() < 0) {
      EXPECT_LT(toolState.target.y, 0);
    }
    EXPECT_EQ(Centre(toolState.lastImageRect), Target());
    // ShowsSpriteAt passes over the sprite pixels beyond the edge but needs at least one inside,
    // which each of these cursor positions leaves.
    EXPECT_TRUE(ShowsSpriteAt(canvasPicture(), sprite(), TopLeft(toolState.lastImageRect)))
        << "the part inside the canvas is drawn";
    release(c.cursor);
    close();
  }
}

TEST_F(CanvasMouseTest, MovesWithoutTheCaptureChangeNothing) {
  struct Case {
    const char* how;
    bool ctrl;
    bool captureTakenAway;
  };
  for (const Case& c :
       {Case{"after a plain press", false, false}, Case{"after the capture was taken away", true, true}}) {
    SCOPED_TRACE(c.how);
    start();
    const QPoint at = Centre(toolState.lastStampRect);
    press(at, c.ctrl ? Qt::ControlModifier : Qt::NoModifier);
    // Takes the capture while the button is still down, so the following move arrives with the
    // button held but without a drag.
    if (c.captureTakenAway) ReleaseCapture();
    // Taken after the press, because a plain press stamps by itself and only the move is under
    // test.
    const QImage before = canvasPicture();
    const StampRect square = toolState.lastStampRect;
    // A stamp that is tried and fails beeps, so an equal count also rules out an attempt that left
    // the picture alone.
    const int beeps = BeepCount();
    moveTo(at + QPoint(60, 40));
    EXPECT_EQ(canvasPicture(), before);
    EXPECT_EQ(toolState.lastStampRect, square);
    EXPECT_EQ(Target(), at);
    EXPECT_EQ(BeepCount(), beeps);
    release(at + QPoint(60, 40));
    close();
  }
}

// A Ctrl-drag whose button release never reaches the canvas: the capture ends, and the next plain
// press is an ordinary click whose moves stamp nothing.
struct LostReleaseCase {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* how;
  // Runs in the middle of a drag, with `cursor` at the last drag position. It must leave the
  // window visible again, because the test presses on the canvas afterwards.
  void (*loseRelease)(QWidget* window, QWidget* canvas, QPoint cursor);
};

class LostReleaseTest : public CanvasMouseTest, public ::testing::WithParamInterface<LostReleaseCase> {};

TEST_P(LostReleaseTest, NextPlainPressIsAClick) {
  start();
  const QPoint grab = Centre(toolState.lastStampRect);
  ctrlPress(grab);
  moveTo(grab + QPoint(30, 20));
  ASSERT_EQ(GetCapture(), canvas());
  GetParam().loseRelease(window(), canvas(), grab + QPoint(30, 20));
  // Lets events queued by the interruption be handled before the capture is checked.
  QApplication::processEvents();
  EXPECT_EQ(GetCapture(), nullptr);

  const QPoint click(150, 200);
  press(click);
  EXPECT_EQ(Target(), click);
  // The square and picture are kept after the press, whose own stamp is expected; only the two
  // moves must leave them unchanged.
  const StampRect square = toolState.lastStampRect;
  const QImage stamped = canvasPicture();
  moveTo(click + QPoint(60, 40));
  moveTo(click + QPoint(90, -30));
  EXPECT_EQ(toolState.lastStampRect, square) << "a move after a plain press stamps nothing";
  EXPECT_EQ(canvasPicture(), stamped);
  release(click + QPoint(90, -30));
}

// Lets the caller say which buttons are down during the move, which moveTo() cannot. The event is
// delivered before sendEvent returns, so a local object is enough.
void SendMove(QWidget* widget, QPoint at, Qt::MouseButtons buttons) {
  QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
}

INSTANTIATE_TEST_SUITE_P(Ways, LostReleaseTest,
                         ::testing::Values(LostReleaseCase{"Minimised",
                                                           [](QWidget* window, QWidget*, QPoint) {
                                                             window->showMinimized();
                                                             // Handles the pending events while the window is
                                                             // minimised, so that the canvas goes through that
                                                             // state before the window is shown again.
                                                             QApplication::processEvents();
                                                             window->showNormal();
                                                           }},
                                           LostReleaseCase{"Hidden",
                                                           [](QWidget* window, QWidget*, QPoint) {
                                                             window->hide();
                                                             QApplication::processEvents();
                                                             window->show();
                                                           }},
                                           LostReleaseCase{"DialogTookInput",
                                                           [](QWidget*, QWidget*, QPoint) {
                                                             // Must be set before the command: the command waits
                                                             // in the dialog's own event loop, and this timer
                                                             // fires inside that loop to close the dialog. Set
                                                             // afterwards, it would never be reached.
                                                             QTimer::singleShot(0, [] {
                                                               if (QWidget* dialog = QApplication::activeModalWidget())
                                                                 dialog->close();
                                                             });
                                                             CanvasMouseTest::command(ID_SELECT);  // Ctrl+O mid-drag
                                                           }},
                                           LostReleaseCase{"MoveWithTheButtonUp",
                                                           [](QWidget*, QWidget* canvas, QPoint cursor) {
                                                             // The move reports no button down, which is the only
                                                             // sign the canvas gets that the release was missed.
                                                             SendMove(canvas, cursor + QPoint(5, 5), Qt::NoButton);
                                                           }},
                                           LostReleaseCase{"PressWithoutARelease",
                                                           [](QWidget*, QWidget* canvas, QPoint cursor) {
                                                             QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier,
                                                                               cursor);
                                                           }}),
                         [](const auto& test) { return std::string(test.param.how); });

TEST_F(CanvasMouseTest, WheelStepsFiveDegreesPerNotch) {
  start();
  command(ID_THETA);
  // Label texts are compared exactly, including their spaces: the reset text has two before the 0,
  // while the wheel writes three before a zero or positive angle and two before a minus sign.
  ASSERT_EQ(angleLabel()->text(), QStringLiteral("Angle:  0"));
  struct Step {
    int delta;
    const char* label;
    int degrees;
  };
  // A classic wheel sends one notch an event; an event of several notches turns by each of them.
  const Step steps[] = {{WHEEL_DELTA, "Angle:   5", 5},   {-WHEEL_DELTA, "Angle:   0", 0},
                        {-WHEEL_DELTA, "Angle:  -5", -5}, {2 * WHEEL_DELTA, "Angle:   5", 5},
                        {-32768, "Angle:  -1360", -1360}, {32767, "Angle:   0", 0}};
  // The last two steps also check the carried remainder. -32768 is 273 notches down with -8 left
  // over: 5 - 1365 = -1360. Then 32767 - 8 = 32759 holds 272 whole notches, so the angle returns
  // to 0; without the carry it would be 273 notches and 5 degrees.
  for (const Step& step : steps) {
    turnWheel(step.delta);
    EXPECT_EQ(angleLabel()->text(), QString::fromLatin1(step.label)) << "delta " << step.delta;
    EXPECT_EQ(toolState.angle, DegreesToRadians(step.degrees)) << "delta " << step.delta;
    EXPECT_EQ(Centre(toolState.lastImageRect), Target());
  }
}

TEST_F(CanvasMouseTest, SmallWheelStepsAddUpToWholeNotches) {
  struct Case {
    const char* device;
    std::vector<int> deltas;
    std::vector<int> degrees;  // the angle after each event
  };
  const Case cases[] = {
      {"high-resolution wheel, eighths", {15, 15, 15, 15, 15, 15, 15, 15}, {0, 0, 0, 0, 0, 0, 0, 5}},
      {"high-resolution wheel, eighths down", {-15, -15, -15, -15, -15, -15, -15, -15}, {0, 0, 0, 0, 0, 0, 0, -5}},
      {"touchpad, remainder carried past a notch", {100, 100, 40, 119}, {0, 5, 10, 10}},
      {"touchpad turned back", {60, -120, -60, 90, 30}, {0, 0, -5, -5, 0}},
      {"touchpad turned back past zero", {90, -100, -100, -40}, {0, 0, 0, -5}},
  };
  // A notch is 120 units and the rest is carried with its sign. For 100, 100, 40, 119 the sums are
  // 100, 200 (one notch, 80 left), 120 (one notch, 0 left) and 119. Each case must begin with no
  // remainder: the 119 left here plus the 60 that opens the next case would already make a notch.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    start({QStringLiteral("AutoClear=0")});
    command(ID_THETA);
    // Starts from an empty canvas, so that the first whole notch visibly changes the picture.
    command(ID_CLEAR);
    int shown = 0;
    for (std::size_t event = 0; event < c.deltas.size(); ++event) {
      const QImage before = canvasPicture();
      turnWheel(c.deltas[event]);
      // The stamp is expected only when the angle differs from that of the event before, not when
      // it differs from zero.
      const bool turned = c.degrees[event] != shown;
      shown = c.degrees[event];
      EXPECT_EQ(toolState.angle, DegreesToRadians(shown)) << "event " << event;
      // Spaces are removed because their number depends on the sign.
      EXPECT_EQ(angleLabel()->text().remove(QLatin1Char(' ')), QStringLiteral("Angle:%1").arg(shown))
          << "event " << event;
      EXPECT_EQ(canvasPicture() != before, turned) << "event " << event << " stamps only on a whole notch";
    }
    close();
  }
}

TEST_F(CanvasMouseTest, WheelRoundsTheShownAngleHalfToEven) {
  start();
  struct Case {
    const char* shown;
    int delta;
    const char* next;
  };
  const Case cases[] = {
      {"Angle:   12.5", WHEEL_DELTA, "Angle:   17"},
      {"Angle:   13.5", WHEEL_DELTA, "Angle:   19"},
      {"Angle:  -2.5", -WHEEL_DELTA, "Angle:  -7"},
      {"Angle:   7.49", WHEEL_DELTA, "Angle:   12"},
      {"Angle: none", WHEEL_DELTA, "Angle:   5"},
      {"Angle:   2147483645", WHEEL_DELTA, "Angle:   2147483647"},
      {"Angle:   1E+30", WHEEL_DELTA, "Angle:   2147483647"},
      {"Angle:   1E+9999", -WHEEL_DELTA, "Angle:   2147483642"},
      {"Angle:  -1E+30", -WHEEL_DELTA, "Angle:  -2147483648"},
  };
  // The shown number is rounded first and then turned: 12.5 becomes 12 and 17, 13.5 becomes 14 and
  // 19, -2.5 becomes -2 and -7. Text without a number counts as 0. Values beyond the int range are
  // held at its ends before and after the step, so 1E+9999 turned down gives 2147483647 - 5 =
  // 2147483642.
  for (const Case& c : cases) {
    // Changing the label is enough, because the wheel takes its starting angle from the label's
    // text.
    SetAngleLabelText(QString::fromLatin1(c.shown));
    turnWheel(c.delta);
    EXPECT_EQ(angleLabel()->text(), QString::fromLatin1(c.next)) << c.shown;
  }
}

TEST_F(CanvasMouseTest, WheelFromASavedFractionalAngle) {
  start({QStringLiteral("Theta=12.5")});
  ASSERT_EQ(angleLabel()->text(), QStringLiteral("Angle:   12.5"));
  // The half degree is lost at the first notch: 12.5 rounds to 12, and 12 + 5 = 17.
  turnWheel(WHEEL_DELTA);
  EXPECT_EQ(angleLabel()->text(), QStringLiteral("Angle:   17"));
  EXPECT_EQ(toolState.angle, DegreesToRadians(17));
}

TEST_F(CanvasMouseTest, WheelCountsPastAFullTurn) {
  start();
  // 72 notches of 5 degrees make 360, which must neither wrap to 0 here nor make the next notch
  // show 5.
  for (int notch = 0; notch < 72; ++notch) turnWheel(WHEEL_DELTA);
  EXPECT_EQ(angleLabel()->text(), QStringLiteral("Angle:   360"));
  EXPECT_EQ(toolState.angle, DegreesToRadians(360));
  // 6.282 is 2 x 3.141, about 0.0012 below 2 pi. The tolerance is far smaller than that gap, so a
  // conversion with a more exact pi fails here.
  EXPECT_NEAR(toolState.angle, 6.282, 1e-6) << "a little short of a full turn";
  turnWheel(WHEEL_DELTA);
  EXPECT_EQ(angleLabel()->text(), QStringLiteral("Angle:   365"));
}

TEST_F(CanvasMouseTest, ZeroWheelDistanceRestampsAtTheSameAngle) {
  start();
  SetAngleLabelText(QStringLiteral("Angle:   30"));
  // Empties the canvas, so that a sprite found afterwards can only come from the wheel event.
  // Unlike a small step that does not complete a notch, a distance of 0 does stamp.
  command(ID_CLEAR);
  turnWheel(0);
  EXPECT_EQ(angleLabel()->text(), QStringLiteral("Angle:   30"));
  EXPECT_EQ(toolState.angle, DegreesToRadians(30));
  EXPECT_EQ(Centre(toolState.lastImageRect), Target());
  EXPECT_NE(canvasColor(toolState.target.x, toolState.target.y), kLightBlue) << "the sprite is drawn again";
}

TEST_F(CanvasMouseTest, WheelReachesTheHandlerOncePerEventFromEachControl) {
  start();
  struct Case {
    const char* over;
    QWidget* widget;
    const char* label;
  };
  const Case cases[] = {{"canvas", canvas(), "Angle:   5"},
                        {"file-name box", fileNameBox(), "Angle:   10"},
                        {"angle label", angleLabel(), "Angle:   15"}};
  // The angle goes on from case to case, 5 degrees at a time. An event handled both by the control
  // and by a parent would show 10 already at the first case.
  for (const Case& c : cases) {
    turnWheel(WHEEL_DELTA, c.widget);
    EXPECT_EQ(angleLabel()->text(), QString::fromLatin1(c.label)) << "over the " << c.over;
  }
}

// A sprite that turning visibly changes: a red bar, 80 x 12 pixels.
QString WriteBarSprite(const QString& folder) {
  // A long, thin shape leaves most of its old place when turned, and RGB32 has no transparency, so
  // the whole bar is drawn.
  QImage bar(80, 12, QImage::Format_RGB32);
  bar.fill(qRgb(255, 0, 0));
  const QString path = folder + QStringLiteral("sprites/bar.png");
  bar.save(path);
  return path;
}

TEST_F(CanvasMouseTest, WheelWithoutAutoClearAddsACopyPerNotch) {
  struct Case {
    const char* autoClear;
    bool trail;
  };
  for (const Case& c : {Case{"AutoClear=0", true}, Case{"AutoClear=1", false}}) {
    SCOPED_TRACE(c.autoClear);
    // The bar is written while the arguments are built, so the file exists before the window opens
    // and stamps it.
    start({QString::fromLatin1(c.autoClear), QStringLiteral("FileName=") + WriteBarSprite(folder())});
    // The bar is 80 wide and centred on the target, so 38 to the right is just inside its end.
    const QPoint barEnd = Target() + QPoint(38, 0);
    ASSERT_EQ(canvasColor(barEnd.x(), barEnd.y()), 0x000000FFu);
    int painted = CountOtherThan(canvasPicture(), kLightBlue);
    for (int notch = 1; notch <= 9; ++notch) {
      turnWheel(WHEEL_DELTA);
      const int now = CountOtherThan(canvasPicture(), kLightBlue);
      // The count must grow only when copies pile up. With AutoClear a single turned bar is left,
      // whose pixel count may go either way.
      if (c.trail) {
        EXPECT_GT(now, painted) << "notch " << notch << " adds a copy";
      }
      painted = now;
    }
    // Nine notches turn the bar by 45 degrees. Its axis then passes about 27 pixels from this
    // point, far more than its half thickness of 6, so red here can only be the first copy.
    EXPECT_EQ(canvasColor(barEnd.x(), barEnd.y()) == 0x000000FFu, c.trail) << "the unturned bar's end";
    close();
  }
}

TEST_F(CanvasMouseTest, AfterClearCtrlPressStampsAndWheelUsesTheOldTarget) {
  start();
  const QPoint oldCentre = Centre(toolState.lastStampRect);
  command(ID_CLEAR);
  // With all four sides 0 the test left <= x < right holds for no point, so the Ctrl-press below
  // must stamp rather than drag.
  ASSERT_EQ(toolState.lastStampRect, (StampRect{0, 0, 0, 0}));
  ASSERT_EQ(CountOtherThan(canvasPicture(), kLightBlue), 0);
  ctrlPress(oldCentre);
  EXPECT_EQ(GetCapture(), nullptr) << "no point lies inside an empty square";
  EXPECT_TRUE(ShowsSpriteAt(canvasPicture(), sprite(), spriteTopLeftFor(oldCentre)));
  release(oldCentre);

  click({400, 250});
  // Clearing forgets the square but keeps the target, which is where the notch below has to stamp.
  command(ID_CLEAR);
  ASSERT_EQ(CountOtherThan(canvasPicture(), kLightBlue), 0);
  turnWheel(-WHEEL_DELTA);
  EXPECT_EQ(Target(), QPoint(400, 250));
  EXPECT_EQ(Centre(toolState.lastImageRect), QPoint(400, 250));
  EXPECT_NE(canvasColor(400, 250), kLightBlue);
}

TEST_F(CanvasMouseTest, LongTypedPathIsCutAt259Characters) {
  start();
  // A real sprite file whose path is exactly 259 characters long.
  const QString prefix = folder() + QStringLiteral("sprites/");
  // The 4 stands for ".png": the prefix, the run of w and the ending add up to 259. Cut one
  // character earlier or later, the path would name no file.
  const QString path = prefix + QString(259 - prefix.size() - 4, QLatin1Char('w')) + QStringLiteral(".png");
  ASSERT_EQ(path.size(), 259);
  ASSERT_TRUE(QFile::copy(folder() + QStringLiteral("sprites/world.png"), path));
  const QString typed = path + QString(41, QLatin1Char('x'));
  ASSERT_EQ(typed.size(), 300);

  fileNameBox()->clear();
  QTest::keyClicks(fileNameBox(), typed);
  // The box keeps all 300 characters; the cut happens only when the click takes the path over.
  ASSERT_EQ(fileNameBox()->text(), typed);
  const int beeps = BeepCount();
  click({300, 200});
  EXPECT_EQ(toolState.spritePath, path);
  EXPECT_EQ(BeepCount(), beeps) << "the cut path names the sprite";
  EXPECT_TRUE(ShowsSpriteAt(canvasPicture(), sprite(), spriteTopLeftFor({300, 200})));
}

TEST_F(CanvasMouseTest, ReleaseAlwaysFocusesTheFileNameBox) {
  start();
  struct Case {
    const char* how;
    void (*act)(CanvasMouseTest&);
  };
  const Case cases[] = {
      {"plain click",
       [](CanvasMouseTest& t) {
         t.click({300, 200});
       }},
      {"Ctrl-drag",
       [](CanvasMouseTest& t) {
         const QPoint at = Centre(toolState.lastStampRect);
         t.ctrlPress(at);
         t.moveTo(at + QPoint(20, 10));
         t.release(at + QPoint(20, 10));
       }},
      {"release without a press",
       [](CanvasMouseTest& t) {
         t.release({50, 50});
       }},
  };
  for (const Case& c : cases) {
    // Takes the focus away first, so that finding it in the box afterwards is the work of the
    // release.
    fileNameBox()->clearFocus();
    ASSERT_EQ(window()->focusWidget(), nullptr);
    c.act(*this);
    EXPECT_EQ(window()->focusWidget(), fileNameBox()) << c.how;
    // The window remembers its focus widget even while inactive, but the application reports one
    // only for an active window, hence the wait before the next check.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window()));
    EXPECT_EQ(QApplication::focusWidget(), fileNameBox()) << c.how;
  }
}

TEST_F(CanvasMouseTest, MissingSpriteBeepsAndKeepsTheRectangles) {
  struct Case {
    const char* how;
    int beeps;
    void (*act)(CanvasMouseTest&);
  };
  const Case cases[] = {
      {"click", 1,
       [](CanvasMouseTest& t) {
         t.click({300, 200});
       }},
      {"drag step", 1,
       [](CanvasMouseTest& t) {
         const QPoint at = Centre(toolState.lastStampRect);
         t.ctrlPress(at);
         t.moveTo(at + QPoint(20, 10));
         t.release(at + QPoint(20, 10));
       }},
      {"wheel notch", 1, [](CanvasMouseTest& t) { t.turnWheel(WHEEL_DELTA); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    start();
    // Removed only after start(), so the first stamp has succeeded and there are real rectangles
    // to keep.
    ASSERT_TRUE(QFile::remove(folder() + QStringLiteral("sprites/world.png")));
    const StampRect square = toolState.lastStampRect;
    const StampRect image = toolState.lastImageRect;
    const int beeps = BeepCount();
    c.act(*this);
    // One beep per failed stamp. The Ctrl-press of the drag draws nothing and the releases stamp
    // nothing, so the single move accounts for the drag's beep.
    EXPECT_EQ(BeepCount(), beeps + c.beeps);
    EXPECT_EQ(toolState.lastStampRect, square);
    EXPECT_EQ(toolState.lastImageRect, image);
    EXPECT_EQ(CountOtherThan(canvasPicture(), kLightBlue), 0) << "AutoClear cleared the canvas first";
    close();
    // Puts the sprite back for the next case. QFile::copy does not overwrite, so this also relies
    // on the file still being absent.
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("ROTAMARK_BIN") + QStringLiteral("/sprites/world.png"),
                            folder() + QStringLiteral("sprites/world.png")));
  }
}

// The canvas's own procedure as seen from CanvasMouseProc: it records what reaches it.
struct Message {
  HWND window;
  unsigned message;
  WPARAM wParam;
  LPARAM lParam;
};
// The recording procedure is a plain function without an object of its own, so its messages go to
// this one shared list.
std::vector<Message>& PassedOn() {
  static std::vector<Message> messages;
  return messages;
}
LRESULT RecordingProc(HWND window, unsigned message, WPARAM wParam, LPARAM lParam) {
  PassedOn().push_back({window, message, wParam, lParam});
  // A result that depends on the message shows that the caller hands back this procedure's answer
  // and not a fixed value.
  return 1000 + message;
}

TEST_F(CanvasMouseTest, EveryMessageIsPassedOnUnchanged) {
  start();
  const WNDPROC own = toolState.oldCanvasProc;
  // Puts the recorder in the place of the canvas's own procedure, which is kept in `own` and put
  // back at the end so that the window can go on working.
  toolState.oldCanvasProc = RecordingProc;
  // Each coordinate is packed into 16 bits, so -30 travels as 65506 and has to be read back as a
  // signed number.
  const auto at = [](int x, int y) { return MAKELPARAM(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)); };
  const Message messages[] = {
      {canvas(), WM_LBUTTONDOWN, MK_LBUTTON, at(-30, -40)},
      {canvas(), WM_MOUSEMOVE, MK_LBUTTON, at(10, 20)},
      {canvas(), WM_LBUTTONUP, 0, at(10, 20)},
      {canvas(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), at(5, 5)},
      {canvas(), WM_SIZE, 0, at(400, 300)},
  };
  for (const Message& m : messages) {
    // Emptied just before each call, so the size check below counts this message alone: passed on
    // once, neither dropped nor repeated.
    PassedOn().clear();
    EXPECT_EQ(CanvasMouseProc(m.window, m.message, m.wParam, m.lParam), static_cast<LRESULT>(1000 + m.message));
    ASSERT_EQ(PassedOn().size(), 1u) << "message " << m.message;
    EXPECT_EQ(PassedOn()[0].window, m.window);
    EXPECT_EQ(PassedOn()[0].message, m.message);
    EXPECT_EQ(PassedOn()[0].wParam, m.wParam);
    EXPECT_EQ(PassedOn()[0].lParam, m.lParam);
    if (m.message == WM_LBUTTONDOWN) {
      EXPECT_EQ(Target(), QPoint(-30, -40)) << "positions are signed";
    }
  }
  toolState.oldCanvasProc = own;
}

}  // namespace
