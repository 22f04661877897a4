// The main window: its controls, first-run picture, layout, keys and angle label.
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <bit>
#include <cstdint>

#include "canvas/canvas_engine.h"
#include "platform/beep.h"
#include "tests/tool/answer_window.h"
#include "tests/tool/main_window_fixture.h"
#include "tool/interface_font.h"
#include "tool/main_window.h"
#include "tool/tool_state.h"

namespace {

// In 0x00BBGGRR order this is red 0xAD, green 0xD8 and blue 0xE6.
constexpr unsigned kLightBlue = 0x00E6D8AD;

// True when some pixel of the row span [x1, x2] at y differs from `color`.
bool RowHasOtherThan(const QImage& picture, int y, int x1, int x2, unsigned color) {
  for (int x = x1; x <= x2; ++x) {
    if (ToColorRef(picture.pixel(x, y)) != color) return true;
  }
  return false;
}

TEST_F(MainWindowTest, FirstRunShowsLinesSpriteLabelAndFocus) {
  open();
  EXPECT_EQ(window()->windowTitle(), QStringLiteral("Rotamark    v1.0"));
  EXPECT_EQ(angleLabel()->text(), QStringLiteral("Angle:   0"));
  EXPECT_EQ(fileNameBox()->text(), folder() + QStringLiteral("sprites/world.png"));
  // Qt reports no focus widget until the window is active, so the focus check has to wait for
  // activation.
  EXPECT_TRUE(QTest::qWaitForWindowActive(window()));
  EXPECT_EQ(QApplication::focusWidget(), fileNameBox());

  const QImage picture = canvasPicture();
  EXPECT_EQ(canvasColor(picture.width() - 1, picture.height() - 1), kLightBlue);
  EXPECT_EQ(canvasColor(5, 5), kLightBlue);
  for (int y : {10, 30, 50, 70}) {
    EXPECT_TRUE(HasBlack(picture, QRect(10, y, 300, 14))) << "instruction line at y=" << y;
  }
  EXPECT_NE(canvasColor(200, 125), kLightBlue) << "the default sprite is stamped centred at (200, 125)";
  const StampRect& image = toolState.lastImageRect;
  // The rectangle's right and bottom edges are inclusive, hence the + 1. A sprite 64 pixels wide
  // would span 168 to 231, and 168 + 64 / 2 = 200.
  EXPECT_EQ(image.left + (image.right - image.left + 1) / 2, 200);
  EXPECT_EQ(image.top + (image.bottom - image.top + 1) / 2, 125);
}

TEST_F(MainWindowTest, ControlsKeepTheirRowAndFollowTheWidth) {
  open();
  window()->resize(630, 310);
  EXPECT_EQ(angleLabel()->geometry(), QRect(10, 60, 65, 20));
  // The box takes what the width leaves after its left edge at 80 and a margin of 10: 630 - 80 -
  // 10 = 540.
  EXPECT_EQ(fileNameBox()->geometry(), QRect(80, 60, 540, 20));
  // The canvas is as tall as the whole client area although it starts at y = 90, so its last 90
  // rows lie below the window's edge. Tests that compare the shown part have to cut them off.
  EXPECT_EQ(canvas()->geometry(), QRect(0, 90, 630, 310));
  EXPECT_EQ(canvasPicture().size(), QSize(630, 310));
}

TEST_F(MainWindowTest, ResizeKeepsTheTopLeftAndFillsWithTheBackground) {
  open();
  window()->resize(400, 300);
  const QImage before = canvasPicture();
  // Shrinking crops the picture to 300 x 200, and growing again adds background to the right of
  // column 299 and below row 199. Rows 0 and 199 test the new columns beside the kept part, rows
  // 250 and 349 those beside and below it.
  window()->resize(300, 200);
  window()->resize(500, 350);
  const QImage after = canvasPicture();
  EXPECT_EQ(after.copy(0, 0, 300, 200), before.copy(0, 0, 300, 200));
  for (int y : {0, 199, 250, 349}) {
    EXPECT_FALSE(RowHasOtherThan(after, y, 300, 499, kLightBlue)) << "row " << y << " right of the old crop";
  }
  EXPECT_FALSE(RowHasOtherThan(after, 260, 0, 499, kLightBlue)) << "the cropped rows do not come back";
}

// A platform may shrink the client area while the window is minimised and give its size back on
// restoring; the layout waits for the restore, so the picture is not cropped meanwhile.
TEST_F(MainWindowTest, MinimiseAndRestoreKeepThePicture) {
  open();
  const QImage before = canvasPicture();
  const QSize normal = window()->size();
  window()->showMinimized();
  ASSERT_TRUE(window()->isMinimized());
  // The 1 x 1 size stands for a platform that shrinks a minimised window. If the layout followed
  // it, the picture would be cropped to almost nothing and the comparison at the end would fail.
  window()->resize(1, 1);
  QApplication::processEvents();
  window()->resize(normal);
  window()->showNormal();
  QApplication::processEvents();
  EXPECT_EQ(canvasPicture(), before);
}

TEST_F(MainWindowTest, MissingSpriteBeepsAndLeavesTheLinesOnly) {
  // The sprite has to go before open(), because the first picture is drawn while the window
  // starts.
  QFile::remove(folder() + QStringLiteral("sprites/world.png"));
  // The count is compared with its value before opening, so beeps from earlier tests do not
  // matter.
  const int beeps = BeepCount();
  open();
  EXPECT_EQ(BeepCount(), beeps + 1);
  const QImage picture = canvasPicture();
  // Row 125 runs through the point where the sprite would be centred, so plain background along it
  // shows that nothing was stamped.
  EXPECT_FALSE(RowHasOtherThan(picture, 125, 0, picture.width() - 1, kLightBlue));
  EXPECT_TRUE(HasBlack(picture, QRect(10, 10, 300, 14)));
}

TEST_F(MainWindowTest, EscapeAndEnterLeaveTheWindowOpen) {
  open();
  QTest::keyClick(fileNameBox(), Qt::Key_Escape);
  QTest::keyClick(fileNameBox(), Qt::Key_Return);
  QApplication::processEvents();
  // window() reads a QPointer, so it would be null here if a key had closed and deleted the
  // window.
  ASSERT_NE(window(), nullptr);
  EXPECT_TRUE(window()->isVisible());
}

TEST_F(MainWindowTest, AcceleratorsComeBeforeTheFileNameBox) {
  open();
  fileNameBox()->setFocus();
  fileNameBox()->setText(QStringLiteral("typed"));
  fileNameBox()->deselect();
  QTest::keyClick(fileNameBox(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_TRUE(fileNameBox()->selectedText().isEmpty()) << "Ctrl+A must not select the box's text";
  // The typed x gives the box something to undo; if Ctrl+Z reached the box, the text would change
  // back from "typedx".
  QTest::keyClick(fileNameBox(), Qt::Key_X);
  QTest::keyClick(fileNameBox(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(fileNameBox()->text(), QStringLiteral("typedx")) << "Ctrl+Z must not undo in the box";
}

TEST_F(MainWindowTest, AngleLabelTextsReadBack) {
  open();
  struct Case {
    long double degrees;
    int digits;
    const char* text;
  };
  // The label drops the zero before a decimal point, and a minus sign replaces the third space.
  // The values 0.5 and 12.5 are exact in binary, so what is read back can be compared for
  // equality.
  for (const Case& c : {Case{0.5L, 7, "Angle:   .5"}, Case{12.5L, 7, "Angle:   12.5"}, Case{-5, 15, "Angle:  -5"},
                        Case{360, 15, "Angle:   360"}}) {
    WriteAngleLabel(c.degrees, c.digits);
    EXPECT_EQ(angleLabel()->text(), QString::fromLatin1(c.text));
    EXPECT_EQ(ReadAngleLabel(), c.degrees) << c.text;
  }
  // Text without a number, and even an empty label, reads as 0 instead of failing.
  for (const char* text : {"Angle: 0", "Angle:  0", "Angle: none", ""}) {
    SetAngleLabelText(QString::fromLatin1(text));
    EXPECT_EQ(ReadAngleLabel(), 0.0L) << text;
  }
}

TEST_F(MainWindowTest, AngleLabelShowsEveryAngleOfUpToFiveCharactersWhole) {
  open();
  EXPECT_EQ(angleLabel()->width(), 65);
  EXPECT_TRUE(ShowsAngleTextsWhole(*angleLabel()));
}

// The label keeps its 65 pixels and 8 points: Wine's Tahoma where fonts-wine is installed, DejaVu
// Sans Condensed where no Tahoma is found, both tall enough to read and whole inside the frame.
TEST_F(MainWindowTest, AngleLabelTextReadsAtEightPoints) {
  open();
  QLabel& label = *angleLabel();
  EXPECT_EQ(label.width(), 65);
  // Which face the window gets depends on the machine, so Tahoma is required only where its file
  // exists.
  if (QFile::exists(QString::fromLatin1(kTahomaMetricFile))) {
    EXPECT_EQ(QFontInfo(label.font()).family(), QStringLiteral("Tahoma"));
  }
  EXPECT_TRUE(ShowsReadableAngleText(label, 1));
  EXPECT_TRUE(ShowsAngleTextsWhole(label));
  // A face that cannot be found forces the fallback, so DejaVu Sans Condensed is checked on
  // machines with Tahoma as well.
  label.setFont(AngleLabelFont(QFont(QStringLiteral("No Such Face"), 8)));
  EXPECT_EQ(QFontInfo(label.font()).family(), QStringLiteral("DejaVu Sans Condensed"));
  EXPECT_EQ(label.font().pointSizeF(), 8);
  EXPECT_TRUE(ShowsReadableAngleText(label, 1));
  EXPECT_TRUE(ShowsAngleTextsWhole(label));
}

TEST(DegreesToRadians, UsesTheSinglePrecisionFactor) {
  // The factor is about 0.01745, so 30 degrees give 0.5235, where pi / 180 would give 0.523599.
  // That gap of about 0.0001 is far beyond the tolerance, so a more exact factor fails here.
  EXPECT_NEAR(DegreesToRadians(30), 0.5235, 1e-6);
  EXPECT_NEAR(DegreesToRadians(90), 1.5705, 1e-6);
  EXPECT_NEAR(DegreesToRadians(360), 6.282, 1e-6);
  // Comparing the bits pins the exact float, which the tolerances above would not.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(kRadiansPerDegree), 0x3C8EF34Du);
}

// The path box's own menu shows only keys that act in the box: the window takes Ctrl+Z,
// Ctrl+Shift+Z, Ctrl+Y and Ctrl+A first, so the entries of those keys show none.
TEST_F(MainWindowTest, ThePathBoxMenuShowsOnlyTheKeysThatActThere) {
  open();
  QStringList shownKeys;
  qsizetype entries = 0;
  // The answer has to be in place before the request that brings the menu up; it notes the entries
  // and closes the menu.
  Answer<QMenu> menu([&](QMenu* opened) {
    for (const QAction* action : opened->actions()) {
      if (!action->isSeparator()) ++entries;
      // Qt menu texts carry the key after a tab, so "Cut\tCtrl+X" would yield "Ctrl+X"; an entry
      // without a tab shows no key and adds nothing.
      if (action->text().contains(u'\t')) shownKeys << action->text().section(u'\t', 1);
    }
    opened->close();
  });
  const QPoint at(20, 10);
  QContextMenuEvent request(QContextMenuEvent::Mouse, at, fileNameBox()->mapToGlobal(at));
  QApplication::sendEvent(fileNameBox(), &request);
  ASSERT_TRUE(menu.shown());
  EXPECT_EQ(entries, 7) << "Undo, Redo, Cut, Copy, Paste, Delete and Select All all stay";
  EXPECT_EQ(shownKeys, QStringList({QStringLiteral("Ctrl+X"), QStringLiteral("Ctrl+C"), QStringLiteral("Ctrl+V")}));
  // The keys shown do act in the box.
  fileNameBox()->setText(QStringLiteral("abc"));
  fileNameBox()->selectAll();
  // Cutting empties the box and pasting brings "abc" back, so the pair also shows that the cut
  // text reached the clipboard.
  QTest::keyClick(fileNameBox(), Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(fileNameBox()->text(), QString());
  QTest::keyClick(fileNameBox(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(fileNameBox()->text(), QStringLiteral("abc"));
}

}  // namespace
