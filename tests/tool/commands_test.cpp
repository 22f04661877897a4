// The commands: each through its toolbar button and its key, with the dialogs and the confirmation
// box answered from the test the way a user answers them.
#include <QApplication>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <functional>

#include "canvas/canvas_engine.h"
#include "platform/controls.h"
#include "platform/message_box.h"
#include "platform/window_proc.h"
#include "tests/tool/answer_window.h"
#include "tests/tool/main_window_fixture.h"
#include "tool/ids.h"
#include "tool/tool_state.h"

namespace {

// Colours are 0x00BBGGRR with red in the low byte: this one is red 0xAD, green 0xD8, blue 0xE6.
// ToQRgb() turns such a value into Qt's order before it is painted or compared with a QColor.
constexpr unsigned kLightBlue = 0x00E6D8AD;
constexpr unsigned kBarColor = 0x0000FF00;      // green: neither the outline red nor the text black
constexpr unsigned kOutlineColor = 0x000000FF;  // red
const QString kConfirmText = QStringLiteral("Are you sure? This will erase all but the most recent sprite!");

// A command as the user gives it: its toolbar caption (none for Local Help) and its key (none
// for the commands without one; F1 alone, the letters with Ctrl).
struct Command {
  // A command without a caption has to be given by key, and one with Qt::Key_unknown by toolbar.
  // The pair is not checked here, so the test that calls give() must choose a way the command has.
  const char* caption;
  Qt::Key key;
};
constexpr Command kSelect{"Select", Qt::Key_O};
constexpr Command kClear{"Clear", Qt::Key_N};
constexpr Command kLastOnly{"Last Only", Qt::Key_unknown};
constexpr Command kTheta{"Theta", Qt::Key_Z};
constexpr Command kSprite{"Sprite", Qt::Key_unknown};
constexpr Command kTColor{"T-Color", Qt::Key_T};
constexpr Command kBgColor{"BG-Color", Qt::Key_B};
constexpr Command kCentered{"Centered", Qt::Key_unknown};
constexpr Command kAutoClear{"AutoClear", Qt::Key_A};
constexpr Command kOutlines{"Outlines", Qt::Key_S};
constexpr Command kHelp{"Help", Qt::Key_F1};
constexpr Command kLocalHelp{nullptr, Qt::Key_H};

enum class Way { Toolbar, Key };

// Supplies the last part of a parameterised test's name, such as
// Commands/BothWays.HelpOpensTheConfiguredAddress/Key. GoogleTest needs these names to be unique
// and made of plain letters and digits.
std::string WayName(const ::testing::TestParamInfo<Way>& info) {
  return info.param == Way::Toolbar ? "Toolbar" : "Key";
}

// Clicks a dialog button; a missing or disabled one fails the test and rejects the dialog, so that
// the command waiting for it goes on.
void Click(QDialog* dialog, QAbstractButton* button) {
  // Clicking a disabled button would do nothing and leave the dialog up, with the command still
  // waiting inside it. Both cases are therefore caught before the click.
  if (!button || !button->isEnabled()) {
    ADD_FAILURE() << "no usable button in " << dialog->metaObject()->className();
    dialog->reject();
    return;
  }
  QTest::mouseClick(button, Qt::LeftButton);
}

// Finds the button by its standard role, so the test does not depend on its label or language. A
// dialog without a button box passes a null button on, which Click() reports as a failure.
void ClickBoxButton(QDialog* dialog, QDialogButtonBox::StandardButton which) {
  auto* buttons = dialog->findChild<QDialogButtonBox*>();
  Click(dialog, buttons ? buttons->button(which) : nullptr);
}

// What the confirmation box looked like when it came up.
struct BoxSeen {
  // The values are copied because the box is gone by the time the test checks them. The defaults
  // do not describe a confirmation box: if the callback did not run, the icon, parentless and
  // modeless checks would fail.
  QString text;
  QString caption;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  bool parentless = false;
  bool modeless = false;
};

BoxSeen LookAt(QMessageBox* box) {
  // The values stand in the order of BoxSeen's fields, so a field added or moved there must be
  // moved here too. The last one asks for two things: the box itself is not modal, and no other
  // modal window is up in the program.
  return {box->text(),
          box->windowTitle(),
          box->icon(),
          box->standardButtons(),
          box->parentWidget() == nullptr,
          box->windowModality() == Qt::NonModal && QGuiApplication::modalWindow() == nullptr};
}

void ExpectConfirmationBox(const BoxSeen& seen) {
  EXPECT_EQ(seen.text, kConfirmText);
  EXPECT_EQ(seen.caption, QStringLiteral("Set Background Color"));
  EXPECT_EQ(seen.icon, QMessageBox::Question);
  EXPECT_EQ(seen.buttons, QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_TRUE(seen.parentless);
  EXPECT_TRUE(seen.modeless) << "the main window must keep taking input while the box waits";
}

// The three ways a user turns the confirmation down.
enum class Refusal { CancelButton, Escape, CloseBox };

// The tests expect the same outcome from the three ways: the flag and the picture stay as they
// were. Escape and closing work through the box's escape button, not through a click, so they are
// tried separately.
void Refuse(QMessageBox* box, Refusal refusal) {
  switch (refusal) {
    case Refusal::CancelButton: QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton); break;
    case Refusal::Escape: QTest::keyClick(box, Qt::Key_Escape); break;
    case Refusal::CloseBox: box->close(); break;
  }
}

// Has the signature of an answering callback, so it can be handed to Answer<QMessageBox> as it is.
void Confirm(QMessageBox* box) { QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton); }

QColor ToQColor(unsigned colorRef) { return QColor(ToQRgb(colorRef)); }

bool InstructionLinesShow(const QImage& picture) {
  // Looks for black in four bands, 14 pixels high and 20 apart: rows 10 to 23, 30 to 43, 50 to 63
  // and 70 to 83. One band without black is enough for false, so a false result means that the
  // text is not complete.
  for (int y : {10, 30, 50, 70}) {
    if (!HasBlack(picture, QRect(10, y, 300, 14))) return false;
  }
  return true;
}

bool SameRect(const StampRect& a, const StampRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class CommandsTest : public MainWindowTest {
 protected:
  // Opens the main window with a 60 x 12 green bar as the sprite, stamped centred at (200, 125)
  // at start-up, and any further settings lines.
  void openWithBar(const QStringList& settings = {}) {
    // The bar is wider than high so that its angle can be read from single pixels. Centred at
    // (200, 125) it reaches from about x 170 to 230 and y 119 to 131; turned by 90 degrees, from
    // about x 194 to 206 and y 95 to 155.
    QImage bar(60, 12, QImage::Format_RGB32);
    bar.fill(ToQRgb(kBarColor));
    // The image has to be on disk, and the settings have to name it, before open(), because the
    // window stamps its sprite at start-up.
    ASSERT_TRUE(bar.save(barPath()));
    writeSettings(QStringList{QStringLiteral("FileName=") + barPath()} + settings);
    open();
  }
  QString barPath() const { return folder() + QStringLiteral("bar.png"); }

  // Looked up anew at each call, since several commands replace the toolbar and a pointer kept
  // from before such a command may no longer be valid.
  QWidget* toolbar() const { return GetDlgItem(window(), ID_TOOLBAR); }
  // Gives the command by its toolbar button or by its key (into the file-name box, where the
  // focus stays), then lets the posted work land.
  void give(const Command& command, Way way) {
    // A command that opens a box or dialog comes back from the click or key press once that window
    // has been answered. The Answer object must therefore be set up before give() is called.
    if (way == Way::Toolbar) {
      QToolButton* button = toolbarButton(QString::fromLatin1(command.caption));
      // A fatal assertion leaves this function but not the test that called it, so the test's own
      // checks still run after a missing button.
      ASSERT_NE(button, nullptr) << command.caption;
      QTest::mouseClick(button, Qt::LeftButton);
    } else {
      // F1 goes out bare and the other keys with Ctrl, so Qt::Key_O stands for Ctrl+O.
      const Qt::KeyboardModifiers modifiers = command.key == Qt::Key_F1 ? Qt::NoModifier : Qt::ControlModifier;
      QTest::keyClick(fileNameBox(), command.key, modifiers);
    }
    QApplication::processEvents();
  }

  // Takes the focus away from the file-name box, so that a command's focus step shows.
  void moveFocusAway() {
    // The assertion guards the later check: if the box still had the focus here,
    // focusInFileNameBox() would hold afterwards even if the command did not set it.
    fileNameBox()->clearFocus();
    ASSERT_NE(QApplication::focusWidget(), fileNameBox());
  }
  bool focusInFileNameBox() const { return QApplication::focusWidget() == fileNameBox(); }

  // Clicks through the window system, where a modal box would hold them back.
  void clickThroughWindow(QWidget* widget, QPoint at) {
    // QTest's widget overload hands the event straight to the widget, whatever modal window is up.
    // Sending it to the native window makes Qt apply modality, so a click that arrives proves that
    // the main window is not blocked.
    QTest::mouseClick(window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(window(), at));
  }

  bool checkLook(const Command& command) const {
    QToolButton* button = toolbarButton(QString::fromLatin1(command.caption));
    // A missing button also reads as not checked.
    return button && button->isChecked();
  }
};

// Commands that have both a toolbar button and a key run once each way.
class BothWays : public CommandsTest, public ::testing::WithParamInterface<Way> {};
INSTANTIATE_TEST_SUITE_P(Commands, BothWays, ::testing::Values(Way::Toolbar, Way::Key), WayName);

TEST_P(BothWays, ClearLeavesTheBackgroundAndForgetsTheLastStamp) {
  openWithBar();
  // Kept from before the command, because Clear must reset the last stamp's rectangle but leave
  // the image rectangle and the target alone.
  const StampRect image = toolState.lastImageRect;
  const StampPoint target = toolState.target;
  give(kClear, GetParam());

  const QImage picture = canvasPicture();
  EXPECT_EQ(CountColor(picture, kLightBlue), picture.width() * picture.height());
  EXPECT_TRUE(SameRect(toolState.lastStampRect, StampRect{}));
  EXPECT_TRUE(SameRect(toolState.lastImageRect, image));
  EXPECT_EQ(toolState.target.x, target.x);
  EXPECT_EQ(toolState.target.y, target.y);

  // A Ctrl-press where the bar was finds no last stamp: it stamps instead of starting a drag.
  QTest::mousePress(canvas(), Qt::LeftButton, Qt::ControlModifier, QPoint(200, 125));
  // A drag would hold the mouse capture, so no capture after the press means that no drag began.
  // The bar at (200, 125) then shows that the press was taken as a stamp.
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(canvasColor(200, 125), kBarColor);
  // The point (300, 200) lies outside the bar just stamped, which ends near x 230. A drag would
  // have carried the bar there and turned this pixel green.
  QTest::mouseMove(canvas(), QPoint(300, 200));
  QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::ControlModifier, QPoint(300, 200));
  EXPECT_EQ(canvasColor(300, 200), kLightBlue) << "no drag, so the move stamps nothing";
}

TEST_P(BothWays, ThetaResetsTheAngleForTheNextStampOnly) {
  openWithBar({QStringLiteral("Theta=90")});
  // The label is compared with its spaces: three before 90 at start-up, two before the 0 that the
  // command writes.
  ASSERT_EQ(angleLabel()->text(), QStringLiteral("Angle:   90"));
  const QImage before = canvasPicture();
  give(kTheta, GetParam());
  EXPECT_EQ(angleLabel()->text(), QStringLiteral("Angle:  0"));
  EXPECT_EQ(toolState.angle, 0.0f);
  EXPECT_EQ(canvasPicture(), before);
}

TEST_F(CommandsTest, CenteredTogglesTheLowestBitAndDrawsNothing) {
  // Centered is a number whose lowest bit is switched while the others stay: 2 becomes 3, and 3
  // becomes 2 again. Starting from 2 shows that the value is not reduced to 0 or 1.
  openWithBar({QStringLiteral("Centered=2")});
  const QImage before = canvasPicture();
  give(kCentered, Way::Toolbar);
  EXPECT_EQ(toolState.centered, 3) << "2 is on, and stays on";
  give(kCentered, Way::Toolbar);
  EXPECT_EQ(toolState.centered, 2);
  EXPECT_EQ(canvasPicture(), before);
}

TEST_P(BothWays, AutoClearOffDrawsNothing) {
  openWithBar();
  const QImage before = canvasPicture();
  give(kAutoClear, GetParam());
  // No AutoClear line was written, so the run starts with it on and one press brings it to 0.
  EXPECT_EQ(toolState.autoClear, 0);
  EXPECT_EQ(canvasPicture(), before);
}

TEST_P(BothWays, AutoClearOnClearsAndStampsAgain) {
  openWithBar({QStringLiteral("AutoClear=0")});
  // With AutoClear off the start-up stamp leaves the instruction lines on the canvas. They must be
  // there first, or their absence after the command would prove nothing.
  ASSERT_TRUE(InstructionLinesShow(canvasPicture()));
  moveFocusAway();
  give(kAutoClear, GetParam());
  EXPECT_EQ(toolState.autoClear, 1);
  const QImage picture = canvasPicture();
  EXPECT_FALSE(InstructionLinesShow(picture));
  EXPECT_EQ(canvasColor(200, 125), kBarColor);
  // Exactly 720 green pixels means one whole level bar: a second one elsewhere would add to the
  // count, and a clipped or turned one would most likely change it.
  EXPECT_EQ(CountColor(picture, kBarColor), 60 * 12);
  EXPECT_TRUE(focusInFileNameBox());
}

// The check look follows the click, not the flag; the flag changes only once the erase is
// confirmed, which then clears the canvas and stamps the bar again with the outlines.
TEST_P(BothWays, OutlinesAskFirst) {
  const Way way = GetParam();
  openWithBar();
  QApplication::processEvents();
  ASSERT_FALSE(checkLook(kOutlines));
  const QImage before = canvasPicture();

  // The three refusals run in one window without a reset, so each one must leave the flag and the
  // picture fit for the next.
  for (Refusal refusal : {Refusal::CancelButton, Refusal::Escape, Refusal::CloseBox}) {
    BoxSeen seen;
    Answer<QMessageBox> refuse([&](QMessageBox* box) {
      seen = LookAt(box);
      Refuse(box, refusal);
    });
    const bool lookBefore = checkLook(kOutlines);
    give(kOutlines, way);
    ASSERT_TRUE(refuse.shown());
    ExpectConfirmationBox(seen);
    EXPECT_EQ(toolState.showOutlines, 0);
    EXPECT_EQ(canvasPicture(), before);
    // By toolbar, the button toggles itself when clicked, even if the erase is then refused: over
    // the three refusals the look goes from off to on, off and on, while showOutlines stays 0. By
    // key the button is not clicked, so its look stays.
    EXPECT_EQ(checkLook(kOutlines), way == Way::Toolbar ? !lookBefore : lookBefore);
  }

  const bool lookBefore = checkLook(kOutlines);
  moveFocusAway();
  Answer<QMessageBox> confirm(Confirm);
  give(kOutlines, way);
  ASSERT_TRUE(confirm.shown());
  EXPECT_EQ(toolState.showOutlines, 1);
  // By toolbar the look was on after three refusals, so this click turns it off although the
  // outlines are now shown. Look and flag are checked separately and must not be taken for the
  // same thing.
  EXPECT_EQ(checkLook(kOutlines), way == Way::Toolbar ? !lookBefore : lookBefore);
  const QImage picture = canvasPicture();
  EXPECT_FALSE(InstructionLinesShow(picture));
  EXPECT_EQ(canvasColor(200, 125), kBarColor);
  EXPECT_GT(CountColor(picture, kOutlineColor), 0);
  // The picture from before had no red, so the red counted above comes from the outlines.
  EXPECT_EQ(CountColor(before, kOutlineColor), 0);
  EXPECT_TRUE(focusInFileNameBox());
}

// Picks `color` in the colour dialog and checks how the dialog came up.
std::function<void(QColorDialog*)> PickInDialog(QWidget* owner, unsigned initial, unsigned color) {
  // The callback runs after this function has returned, so it captures its values by copy. The
  // owner is captured as a pointer and must still exist when the dialog comes up.
  return [=](QColorDialog* dialog) {
    EXPECT_EQ(dialog->currentColor(), ToQColor(initial));
    // The dialog's corner lies 200 pixels right of and below the corner of the owner's frame,
    // title bar included.
    EXPECT_EQ(dialog->pos(), owner->frameGeometry().topLeft() + QPoint(200, 200));
    EXPECT_EQ(dialog->parentWidget(), owner);
    EXPECT_EQ(QGuiApplication::modalWindow(), dialog->windowHandle()) << "the main window waits for the dialog";
    dialog->setCurrentColor(ToQColor(color));
    ClickBoxButton(dialog, QDialogButtonBox::Ok);
  };
}

void CancelColorDialog(QColorDialog* dialog) {
  // Another colour is set before cancelling, so that a command which took the dialog's current
  // colour in spite of Cancel would be noticed.
  dialog->setCurrentColor(Qt::magenta);
  ClickBoxButton(dialog, QDialogButtonBox::Cancel);
}

// Every pixel of a 24 x 24 toolbar image has the colour.
bool SolidSwatch(const QImage& image, unsigned color) {
  // The size is checked as well as the count, since 576 matching pixels could also be found in a
  // larger image.
  return image.size() == QSize(24, 24) && CountColor(image, color) == 24 * 24;
}

TEST_P(BothWays, TransparentColorRebuildsTheToolbarWithItsSwatch) {
  openWithBar();
  constexpr unsigned kChosen = 0x00123456;
  const QImage before = canvasPicture();
  // The pointer becomes null when the old toolbar is destroyed. A new toolbar may then be placed
  // at the same address, so comparing raw pointers could wrongly report that nothing was rebuilt.
  QPointer<QWidget> oldToolbar = toolbar();
  Answer<QColorDialog> pick(PickInDialog(window(), 0, kChosen));
  give(kTColor, GetParam());
  ASSERT_TRUE(pick.shown());
  EXPECT_EQ(toolState.transparentColor, kChosen);
  // A fatal check, because the lines below index entries 10 and 11 and would read past the end of
  // a shorter list. Entry 10 is the swatch of the transparent colour and entry 11 that of the
  // background.
  ASSERT_EQ(toolState.imageList.size(), 12u);
  EXPECT_TRUE(SolidSwatch(toolState.imageList[10], kChosen));
  EXPECT_TRUE(SolidSwatch(toolState.imageList[11], kLightBlue));
  EXPECT_EQ(canvasPicture(), before) << "the new colour applies from the next stamp on";
  ASSERT_NE(toolbar(), nullptr);
  EXPECT_TRUE(oldToolbar.isNull() || oldToolbar != toolbar()) << "a new toolbar";

  oldToolbar = toolbar();
  // The second round cancels: the colour and its swatch stay as chosen, yet the toolbar is still
  // replaced.
  Answer<QColorDialog> cancel(CancelColorDialog);
  give(kTColor, GetParam());
  ASSERT_TRUE(cancel.shown());
  EXPECT_EQ(toolState.transparentColor, kChosen);
  EXPECT_TRUE(SolidSwatch(toolState.imageList[10], kChosen));
  ASSERT_NE(toolbar(), nullptr);
  EXPECT_TRUE(oldToolbar.isNull() || oldToolbar != toolbar()) << "rebuilt all the same";
}

TEST_P(BothWays, BackgroundColorAsksThenClearsInTheNewColour) {
  openWithBar();
  constexpr unsigned kChosen = 0x00204080;
  moveFocusAway();

  QPointer<QWidget> oldToolbar = toolbar();
  BoxSeen seen;
  // Both answers are set up before the command is given, because the confirmation and then the
  // colour dialog come up within that one call. Each answer takes its own type of window.
  Answer<QMessageBox> confirm([&](QMessageBox* box) {
    seen = LookAt(box);
    Confirm(box);
  });
  Answer<QColorDialog> pick(PickInDialog(window(), kLightBlue, kChosen));
  give(kBgColor, GetParam());
  ASSERT_TRUE(confirm.shown());
  ASSERT_TRUE(pick.shown());
  ExpectConfirmationBox(seen);
  EXPECT_EQ(toolState.backgroundColor, kChosen);
  QImage picture = canvasPicture();
  EXPECT_EQ(canvasColor(5, 5), kChosen);
  EXPECT_EQ(canvasColor(picture.width() - 1, picture.height() - 1), kChosen);
  // The two counts add up to the whole canvas, so no pixel has a third colour. A leftover of the
  // old background or of the black text would make the sum too small.
  EXPECT_EQ(CountColor(picture, kChosen) + CountColor(picture, kBarColor), picture.width() * picture.height())
      << "the lines are gone; only the bar stands on the new colour";
  EXPECT_EQ(canvasColor(200, 125), kBarColor);
  EXPECT_TRUE(SolidSwatch(toolState.imageList[11], kChosen));
  EXPECT_TRUE(oldToolbar.isNull() || oldToolbar != toolbar());
  EXPECT_TRUE(focusInFileNameBox());

  // Cancel in the colour dialog keeps the colour, but the erase was confirmed: clear and restamp.
  give(kLocalHelp, Way::Key);
  // The text was put back on purpose: with the colour unchanged after Cancel, its disappearance is
  // what shows that the canvas was cleared.
  ASSERT_TRUE(InstructionLinesShow(canvasPicture()));
  oldToolbar = toolbar();
  Answer<QMessageBox> confirmAgain(Confirm);
  Answer<QColorDialog> cancel(CancelColorDialog);
  give(kBgColor, GetParam());
  ASSERT_TRUE(cancel.shown());
  EXPECT_EQ(toolState.backgroundColor, kChosen);
  picture = canvasPicture();
  EXPECT_FALSE(InstructionLinesShow(picture));
  EXPECT_EQ(canvasColor(200, 125), kBarColor);
  EXPECT_TRUE(oldToolbar.isNull() || oldToolbar != toolbar());
}

TEST_P(BothWays, BackgroundColorRefusedChangesNothing) {
  openWithBar();
  const QImage before = canvasPicture();
  QPointer<QWidget> oldToolbar = toolbar();
  Answer<QMessageBox> refuse([](QMessageBox* box) { Refuse(box, Refusal::CancelButton); });
  // Stands by for a dialog that must not come up. If it did, it would be rejected as well as
  // reported, so that the command could return and the test end.
  Answer<QColorDialog> pick([](QColorDialog* dialog) {
    ADD_FAILURE() << "no colour dialog after a refusal";
    dialog->reject();
  });
  give(kBgColor, GetParam());
  ASSERT_TRUE(refuse.shown());
  EXPECT_FALSE(pick.shown());
  EXPECT_EQ(toolState.backgroundColor, kLightBlue);
  EXPECT_EQ(canvasPicture(), before);
  // Here the very same widget is expected, unlike after a confirmed command, where the toolbar is
  // replaced.
  EXPECT_EQ(oldToolbar.data(), toolbar()) << "the toolbar stays";
}

TEST_P(BothWays, ColorDialogKeepsTheCustomColoursOfTheRun) {
  openWithBar();
  // Colour 0x00332211 has red 0x11, green 0x22 and blue 0x33, which is what slot 3 of the dialog
  // must show. It is set before the command, so that the dialog has to pick it up.
  toolState.customColors[3] = 0x00332211;
  QColor shownInSlot3;
  Answer<QColorDialog> pick([&](QColorDialog* dialog) {
    shownInSlot3 = QColorDialog::customColor(3);
    // Custom colours are changed inside the dialog, which is then cancelled. The change must reach
    // toolState all the same: pure red in slot 5 comes back as 0x000000FF.
    QColorDialog::setCustomColor(5, QColor(0xFF, 0, 0));
    CancelColorDialog(dialog);
  });
  give(kTColor, GetParam());
  ASSERT_TRUE(pick.shown());
  EXPECT_EQ(shownInSlot3, QColor(0x11, 0x22, 0x33));
  EXPECT_EQ(toolState.customColors[5], 0x000000FFu);
  EXPECT_EQ(toolState.customColors[3], 0x00332211u);
}

// What the open-file dialog showed when it came up, and the file to choose (none: cancel).
struct FileDialogSeen {
  // A copy of what the dialog showed, since the dialog is gone when select() returns. With
  // ownedAndModal false by default, an answer that did not run cannot pass for an owned modal
  // dialog.
  QString folder;
  QString name;
  QStringList filters;
  QPoint pos;
  bool ownedAndModal = false;
};

class SelectTest : public BothWays {
 protected:
  // Gives Select and answers the dialog with `choice`, or cancels it when `choice` is empty.
  FileDialogSeen select(const QString& choice) {
    FileDialogSeen seen;
    Answer<QFileDialog> answer([&](QFileDialog* dialog) {
      // Read before a file is chosen, as selectFile() would replace the name and may change the
      // folder. The values follow the order of FileDialogSeen's fields.
      seen = {dialog->directory().absolutePath(), dialog->selectedFiles().value(0), dialog->nameFilters(),
              dialog->pos(),
              dialog->parentWidget() == window() && QGuiApplication::modalWindow() == dialog->windowHandle()};
      if (choice.isEmpty()) return ClickBoxButton(dialog, QDialogButtonBox::Cancel);
      dialog->selectFile(choice);
      ClickBoxButton(dialog, QDialogButtonBox::Open);
    });
    give(kSelect, GetParam());
    // EXPECT is used because GoogleTest's ASSERT macros need a function that returns void, and
    // this one returns what it saw.
    EXPECT_TRUE(answer.shown());
    return seen;
  }

  // A real image file at `path`, with its folders.
  static void writeImage(const QString& path) {
    // The folders are created first, because QImage::save() does not create them and would fail.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path, "BMP"));
  }
};
// GoogleTest instantiates a suite by its own name, so the values given to BothWays do not carry
// over to this derived class.
INSTANTIATE_TEST_SUITE_P(Commands, SelectTest, ::testing::Values(Way::Toolbar, Way::Key), WayName);

TEST_P(SelectTest, PicksAFileIntoThePathAndTheBox) {
  open();
  // The file lies outside the program's folder, so a dialog that moved the current directory to
  // the chosen file would be caught by the comparison below.
  const QTemporaryDir elsewhere;
  const QString chosen = elsewhere.path() + QStringLiteral("/pick.bmp");
  writeImage(chosen);
  const QString directory = QDir::currentPath();
  const QImage before = canvasPicture();

  const FileDialogSeen seen = select(chosen);
  EXPECT_EQ(seen.folder, folder() + QStringLiteral("sprites"));
  // The name comes back as a full path because QFileDialog::selectedFiles() returns absolute
  // paths.
  EXPECT_EQ(seen.name, folder() + QStringLiteral("sprites/world.png"));
  EXPECT_EQ(seen.filters, QStringList{QStringLiteral("Image Files (*.bmp *.jpg *.gif *.png)")});
  EXPECT_EQ(seen.pos, window()->frameGeometry().topLeft() + QPoint(100, 100));
  EXPECT_TRUE(seen.ownedAndModal) << "the main window waits for the dialog";

  EXPECT_EQ(toolState.spritePath, chosen);
  EXPECT_EQ(fileNameBox()->text(), chosen);
  EXPECT_EQ(QDir::currentPath(), directory);
  EXPECT_EQ(canvasPicture(), before) << "nothing is drawn until the next stamp";
}

TEST_P(SelectTest, CancelChangesNothing) {
  open();
  const QString path = toolState.spritePath;
  const QString directory = QDir::currentPath();
  select(QString());
  EXPECT_EQ(toolState.spritePath, path);
  EXPECT_EQ(fileNameBox()->text(), path);
  EXPECT_EQ(QDir::currentPath(), directory);
}

TEST_P(SelectTest, StartsInTheImagesFolderWithoutAnExistingSprite) {
  ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("images")));
  writeSettings({QStringLiteral("FileName=missing.png")});
  open();
  const FileDialogSeen seen = select(QString());
  // The sprite from the settings does not exist, so the dialog falls back to the images folder.
  // The missing name is still offered; its folder part is left out of the comparison.
  EXPECT_EQ(seen.folder, folder() + QStringLiteral("images"));
  EXPECT_EQ(QFileInfo(seen.name).fileName(), QStringLiteral("missing.png"));
}

TEST_P(SelectTest, NameBoxShowsAMissingPathWhole) {
  const QString missing = QStringLiteral("/nonexistent-rotamark-folder/sub/missing.png");
  writeSettings({QStringLiteral("FileName=") + missing});
  open();
  QString nameBox;
  Answer<QFileDialog> answer([&](QFileDialog* dialog) {
    // Reads the line edit of Qt's own file dialog by its object name. If it is not found, nameBox
    // stays empty and the comparison with the missing path fails.
    if (auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) nameBox = box->text();
    ClickBoxButton(dialog, QDialogButtonBox::Cancel);
  });
  give(kSelect, GetParam());
  ASSERT_TRUE(answer.shown());
  EXPECT_EQ(nameBox, missing);
  EXPECT_EQ(toolState.spritePath, missing);
}

TEST_P(SelectTest, DoesNotCreateAMissingImagesFolder) {
  writeSettings({QStringLiteral("FileName=missing.png")});
  open();
  // Cancelling is enough here: the images folder would have to be created, if at all, while the
  // dialog's starting folder is worked out.
  select(QString());
  EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("images")));
}

TEST_P(SelectTest, CutsALongPathTo259Characters) {
  open();
  // The file has a long folder name and a long file name, 200 and 94 characters, instead of one
  // name too long for common file systems. With the slash that is 295 characters on top of the
  // program's folder.
  const QString chosen = folder() + QString(200, QLatin1Char('d')) + QLatin1Char('/') + QString(90, QLatin1Char('f')) +
                         QStringLiteral(".bmp");
  ASSERT_GT(chosen.size(), 300);
  writeImage(chosen);
  select(chosen);
  // The path is cut at its end, so the stored text loses the .bmp suffix and no longer names the
  // file that was picked. The box must show the same shortened text as toolState holds.
  EXPECT_EQ(toolState.spritePath, chosen.left(259));
  EXPECT_EQ(fileNameBox()->text(), chosen.left(259));
}

// Collects the addresses that the desktop is asked to open.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  // QDesktopServices calls this through the meta-object by the name "open". It must therefore stay
  // a slot, and the string passed to setUrlHandler() must change with its name.
  void open(const QUrl& url) { urls.append(url); }
};

// The help address the build configured; empty means the guide page beside the program.
QUrl ExpectedHelp(const QString& programFolder) {
  // The macro must expand to a string literal. The folder is joined to the page name without a
  // separator, so it has to end in a slash, as the fixture's folder() does.
  const QString online = QStringLiteral(ROTAMARK_HELP_URL);
  return online.isEmpty() ? QUrl::fromLocalFile(programFolder + QStringLiteral("rotamark-guide.html"))
                          : QUrl::fromUserInput(online);
}

TEST_P(BothWays, HelpOpensTheConfiguredAddress) {
  open();
  const QUrl expected = ExpectedHelp(folder());
  UrlCatcher catcher;
  // The handler is registered for the scheme of the expected address, which is "file" when the
  // guide page is used. An address with another scheme would not reach the catcher, and the list
  // would stay empty.
  QDesktopServices::setUrlHandler(expected.scheme(), &catcher, "open");
  give(kHelp, GetParam());
  // Handlers apply to the whole process. It is removed so that the test of help without a way to
  // open the page finds nothing that would catch the address.
  QDesktopServices::unsetUrlHandler(expected.scheme());
  // Comparing whole lists also checks that the address was asked for exactly once.
  EXPECT_EQ(catcher.urls, QList<QUrl>{expected});
}

// The offscreen platform has no way to open a page, as a desktop without a browser.
TEST_F(CommandsTest, HelpWithNoWayToOpenThePageSaysSo) {
  open();
  QString said;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  Answer<QMessageBox> box([&](QMessageBox* shown) {
    said = shown->text();
    icon = shown->icon();
    shown->accept();
  });
  give(kHelp, Way::Key);
  ASSERT_TRUE(box.shown());
  // With PreferLocalFile a guide page on disk appears as a plain path instead of a file address,
  // so the box must name it in that form. An online address is shown as an address.
  EXPECT_TRUE(said.contains(ExpectedHelp(folder()).toDisplayString(QUrl::PreferLocalFile))) << said.toStdString();
  EXPECT_EQ(icon, QMessageBox::Information);
}

TEST_F(CommandsTest, LastOnlyClearsAndStampsTheCurrentSpriteAgain) {
  openWithBar({QStringLiteral("AutoClear=0")});
  // The second bar, around (100, 200), does not touch the first around (200, 125), and with
  // AutoClear off both stay. Last Only must keep the newer one, because the click moved the
  // target.
  QTest::mouseClick(canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 200));
  ASSERT_EQ(canvasColor(100, 200), kBarColor);
  ASSERT_EQ(canvasColor(200, 125), kBarColor);
  moveFocusAway();
  give(kLastOnly, Way::Toolbar);
  const QImage picture = canvasPicture();
  EXPECT_EQ(canvasColor(100, 200), kBarColor);
  EXPECT_EQ(canvasColor(200, 125), kLightBlue);
  // One bar of 720 pixels is left, so the older bar is gone completely and not just at the pixel
  // tested above.
  EXPECT_EQ(CountColor(picture, kBarColor), 60 * 12);
  EXPECT_FALSE(InstructionLinesShow(picture));
  EXPECT_TRUE(focusInFileNameBox());
}

// The bar turned by 90 degrees stands upright; Sprite stamps it level at the same place.
TEST_F(CommandsTest, SpriteWithAutoClearLeavesOnlyTheLevelBar) {
  openWithBar({QStringLiteral("Theta=90"), QStringLiteral("AutoClear=1")});
  // Two points tell the angles apart: (200, 100) lies in the upright bar alone and (175, 125) in
  // the level bar alone.
  ASSERT_EQ(canvasColor(200, 100), kBarColor);
  moveFocusAway();
  give(kSprite, Way::Toolbar);
  EXPECT_EQ(angleLabel()->text(), QStringLiteral("Angle:  0"));
  EXPECT_EQ(toolState.angle, 0.0f);
  EXPECT_EQ(canvasColor(175, 125), kBarColor);
  EXPECT_EQ(canvasColor(200, 100), kLightBlue);
  EXPECT_EQ(CountColor(canvasPicture(), kBarColor), 60 * 12);
  EXPECT_TRUE(focusInFileNameBox());
}

TEST_F(CommandsTest, SpriteWithoutAutoClearStampsOverTheTurnedBar) {
  openWithBar({QStringLiteral("Theta=90"), QStringLiteral("AutoClear=0")});
  give(kSprite, Way::Toolbar);
  EXPECT_EQ(angleLabel()->text(), QStringLiteral("Angle:  0"));
  // Both test points are green this time: the level bar is added while the upright one and the
  // text stay.
  EXPECT_EQ(canvasColor(175, 125), kBarColor);
  EXPECT_EQ(canvasColor(200, 100), kBarColor) << "the upright bar stays visible";
  EXPECT_TRUE(InstructionLinesShow(canvasPicture()));
}

TEST_F(CommandsTest, ZoomCyclesAndRebuildsTheToolbar) {
  openWithBar({QStringLiteral("Zoom=25")});
  const QImage before = canvasPicture();
  QString shown = QStringLiteral(" 25 %");
  // The first element names std::pair so that the list has a type; the plain braces after it are
  // converted to that type. The last step returns from 400 to 25, which closes the cycle.
  for (const auto& [zoom, caption] :
       {std::pair{50, " 50 %"}, {100, "100%"}, {200, "200%"}, {400, "400%"}, {25, " 25 %"}}) {
    // The button is found by the caption left by the previous step, so each round also proves that
    // the toolbar was rebuilt with the new zoom in it.
    QToolButton* button = toolbarButton(shown);
    ASSERT_NE(button, nullptr) << shown.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(toolState.zoomPercent, zoom);
    shown = QString::fromLatin1(caption);
  }
  EXPECT_NE(toolbarButton(shown), nullptr);
  EXPECT_EQ(canvasPicture(), before);
}

TEST_F(CommandsTest, ZoomOutsideTheCycleStays) {
  openWithBar({QStringLiteral("Zoom=75")});
  // Pressing twice shows that 75 is not just kept once and then drawn into the cycle of 25, 50,
  // 100, 200 and 400.
  for (int press = 0; press < 2; ++press) {
    QPointer<QWidget> oldToolbar = toolbar();
    QToolButton* button = toolbarButton(QStringLiteral(" 75 %"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(toolState.zoomPercent, 75);
    EXPECT_TRUE(oldToolbar.isNull() || oldToolbar != toolbar()) << "rebuilt all the same";
  }
}

TEST_F(CommandsTest, LocalHelpPrintsTheLinesOverThePicture) {
  openWithBar();
  // Last Only first removes the text printed at start-up, so that the lines found later can come
  // from Local Help alone.
  give(kLastOnly, Way::Toolbar);
  const QImage before = canvasPicture();
  ASSERT_FALSE(InstructionLinesShow(before));
  give(kLocalHelp, Way::Key);
  const QImage after = canvasPicture();
  EXPECT_TRUE(InstructionLinesShow(after));
  // The last band of text ends at row 83, so everything from row 90 down must match the earlier
  // picture pixel for pixel.
  EXPECT_EQ(after.copy(0, 90, after.width(), after.height() - 90),
            before.copy(0, 90, before.width(), before.height() - 90))
      << "the rest of the picture stays, the bar with it";
}

TEST_F(CommandsTest, TheNotificationCodeDoesNotMatter) {
  openWithBar();
  int centered = toolState.centered;
  for (int code : {0, 1, 0x300, 0xFFFF}) {
    // The id goes into the low word of wParam and the notification code into the high word. For
    // each of the four codes the lowest bit of Centered must flip once, which shows that the
    // command ran whatever the code.
    window()->SendMessage(WM_COMMAND, MAKEWPARAM(ID_CENTERED, static_cast<std::uint16_t>(code)), 0);
    EXPECT_EQ(toolState.centered, centered ^ 1) << "code " << code;
    centered = toolState.centered;
  }
}

TEST_F(CommandsTest, IdsWithoutACommandDoNothing) {
  openWithBar();
  QApplication::processEvents();
  const QImage before = canvasPicture();
  const ToolState state = toolState;
  // Besides unused numbers, the list holds the ids of the window's own controls, which may also
  // arrive in WM_COMMAND and must not be taken for commands.
  for (int id : {0, 499, 505, 512, ID_CANVAS, ID_FILENAME, ID_TOOLBAR, ID_ANGLE, 519}) {
    window()->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<std::uint16_t>(id), 0), 0);
    QApplication::processEvents();
  }
  EXPECT_EQ(canvasPicture(), before);
  EXPECT_EQ(toolState.spritePath, state.spritePath);
  EXPECT_EQ(toolState.zoomPercent, state.zoomPercent);
  EXPECT_EQ(toolState.centered, state.centered);
  EXPECT_EQ(toolState.autoClear, state.autoClear);
  EXPECT_EQ(toolState.showOutlines, state.showOutlines);
  EXPECT_EQ(toolState.angle, state.angle);
  EXPECT_TRUE(SameRect(toolState.lastStampRect, state.lastStampRect));
}

// While the confirmation box waits, a click on the canvas and a toolbar command are handled;
// the waiting command then goes on with the state it finds.
TEST_F(CommandsTest, ClicksWhileTheBoxWaitsAreHandled) {
  openWithBar();
  StampPoint targetWhileWaiting{};
  int centeredWhileWaiting = -1;
  bool boxStillUp = false;
  Answer<QMessageBox> confirmLater([&](QMessageBox* box) {
    // This runs inside the nested event loop of the Outlines command, while its box is up. The
    // click moves the target to (120, 200), and the next one turns Centered from 1 to 0.
    clickThroughWindow(canvas(), QPoint(120, 200));
    QToolButton* centered = toolbarButton(QStringLiteral("Centered"));
    if (centered) clickThroughWindow(centered, centered->rect().center());
    // The values are read before the box is confirmed, to show that the clicks took effect during
    // the wait and were not held back until after it.
    targetWhileWaiting = toolState.target;
    centeredWhileWaiting = toolState.centered;
    boxStillUp = box->isVisible();
    Confirm(box);
  });
  give(kOutlines, Way::Toolbar);
  ASSERT_TRUE(confirmLater.shown());
  EXPECT_TRUE(boxStillUp);
  EXPECT_EQ(targetWhileWaiting.x, 120);
  EXPECT_EQ(targetWhileWaiting.y, 200);
  EXPECT_EQ(centeredWhileWaiting, 0);
  EXPECT_EQ(toolState.showOutlines, 1);
  // The restamp after the box uses the new target and, Centered now off, puts the bar's top-left
  // corner there.
  EXPECT_EQ(toolState.lastImageRect.left, 120);
  EXPECT_EQ(toolState.lastImageRect.top, 200);
  // With its corner at (120, 200) the bar covers x 120 to 179 and y 200 to 211, so (150, 205) lies
  // inside it.
  EXPECT_EQ(canvasColor(150, 205), kBarColor);
  EXPECT_EQ(canvasColor(200, 125), kLightBlue) << "the first bar was cleared";
}

// While the confirmation box waits, keys aimed at the main window go to the box: no accelerator
// acts behind it, and Esc answers it.
TEST_F(CommandsTest, KeysWhileTheBoxWaitsGoToTheBox) {
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int showOutlinesAfter;  // Esc refuses the box; the other keys leave it for the test to confirm
  };
  const Case cases[] = {
      {"Ctrl+N would clear the canvas", Qt::Key_N, Qt::ControlModifier, 1},
      {"Ctrl+S would open a second box", Qt::Key_S, Qt::ControlModifier, 1},
      {"Ctrl+B would open a box and a colour dialog", Qt::Key_B, Qt::ControlModifier, 1},
      {"Esc answers the box", Qt::Key_Escape, Qt::NoModifier, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openWithBar();
    int otherWindows = 0;
    bool barKept = false;
    Answer<QMessageBox> keysThenConfirm([&](QMessageBox* box) {
      // Anything else that comes up is counted and sent away, so that the test goes on.
      QTimer guard;
      // If the key did open another dialog, keyClick() might not return until that dialog closed.
      // The timer also fires inside such a nested loop, so it can close the dialog and let the
      // test report it.
      QObject::connect(&guard, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
          if (widget == box || widget == window() || !widget->isVisible() || !qobject_cast<QDialog*>(widget)) continue;
          ++otherWindows;
          widget->close();
        }
      });
      guard.start(5);
      QTest::keyClick(fileNameBox(), c.key, c.modifiers);
      QTest::qWait(50);
      // If Ctrl+N reached the window, Clear would leave no green pixel. This is read before the
      // box is confirmed, since confirming clears and stamps anew.
      barKept = CountColor(canvasPicture(), kBarColor) > 0;
      // After Esc the box is already down and the command has been refused. Confirming applies to
      // the other three cases, which is why they end with showOutlines at 1.
      if (box->isVisible()) Confirm(box);
    });
    give(kOutlines, Way::Toolbar);
    ASSERT_TRUE(keysThenConfirm.shown());
    EXPECT_EQ(otherWindows, 0);
    EXPECT_TRUE(barKept) << "the canvas behind the box is untouched";
    EXPECT_EQ(toolState.showOutlines, c.showOutlinesAfter);
    close();
  }
}

// Two boxes wait, the second opened from the toolbar while the first is up. Esc goes once, to the
// box it is aimed at, or to the newest box when it is aimed at the main window.
TEST_F(CommandsTest, OneKeyWithTwoBoxesUpAnswersOneBox) {
  enum class Aim { MainWindow, NewestBox, OlderBox };
  struct Case {
    const char* name;
    Aim aim;
    bool newestAnswered;  // else the older box is
  };
  const Case cases[] = {
      {"aimed at the main window", Aim::MainWindow, true},
      {"aimed at the newest box", Aim::NewestBox, true},
      {"aimed at the older box", Aim::OlderBox, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openWithBar();
    bool newestUpAfterKey = true;
    bool olderUpAfterKey = true;
    Answer<QMessageBox> older([&](QMessageBox* olderBox) {
      // The older box is handed over as the second argument, since it is itself a visible message
      // box and must not be taken for the one awaited.
      Answer<QMessageBox> newest(
          [&](QMessageBox* newestBox) {
            // The cast gives the branches a common type, because a line edit and a message box do
            // not convert to each other.
            QWidget* aim = c.aim == Aim::MainWindow ? fileNameBox()
                           : c.aim == Aim::NewestBox ? static_cast<QWidget*>(newestBox)
                                                     : olderBox;
            QTest::keyClick(aim, Qt::Key_Escape);
            QApplication::processEvents();
            // Both states are noted before anything else is closed. The refusals that follow are
            // clean-up: the two commands wait one inside the other, and both boxes must go before
            // give() can return.
            newestUpAfterKey = newestBox->isVisible();
            olderUpAfterKey = olderBox->isVisible();
            if (newestBox->isVisible()) Refuse(newestBox, Refusal::CancelButton);
            if (olderBox->isVisible()) Refuse(olderBox, Refusal::CancelButton);
          },
          olderBox);
      QToolButton* bgColor = toolbarButton(QStringLiteral("BG-Color"));
      ASSERT_NE(bgColor, nullptr);
      clickThroughWindow(bgColor, bgColor->rect().center());
      EXPECT_TRUE(newest.shown());
      // If the second box did not come up, the older one is still waiting here and has to be
      // refused, or the command would not end.
      if (olderBox->isVisible()) Refuse(olderBox, Refusal::CancelButton);
    });
    give(kOutlines, Way::Toolbar);
    ASSERT_TRUE(older.shown());
    // Answered means no longer visible, hence the unequal comparison. For Esc aimed at the main
    // window newestAnswered is true, so the newest box must be down and the older one still up;
    // aimed at the older box, it is the reverse.
    EXPECT_NE(newestUpAfterKey, c.newestAnswered);
    EXPECT_EQ(olderUpAfterKey, c.newestAnswered);
    EXPECT_EQ(toolState.showOutlines, 0);
    close();
  }
}

// While the box waits, a dialog opened from the window (the colour dialog from the toolbar, the
// save dialog from the canvas menu) takes its own keys: the box neither gets them nor answers.
TEST_F(CommandsTest, KeysAimedAtAnotherDialogWhileTheBoxWaitsStayThere) {
  const QString saved = folder() + QStringLiteral("typed.bmp");
  struct Case {
    const char* name;
    // Each case pairs a way of opening a dialog with the keys that should close it, so that one
    // loop can run both through the same checks.
    std::function<void()> openDialog;
    std::function<void(QDialog*)> useKeys;
  };
  const Case cases[] = {
      {"Esc closes the colour dialog",
       [&] {
         QToolButton* tColor = toolbarButton(QStringLiteral("T-Color"));
         clickThroughWindow(tColor, tColor->rect().center());
       },
       [](QDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }},
      {"a name typed into the save dialog and Enter save the picture",
       [this] { window()->SendMessage(WM_COMMAND, ID_SAVEPICTURE, 0); },
       [&](QDialog* dialog) {
         auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
         ASSERT_NE(name, nullptr);
         name->setFocus();
         // An absolute path is typed, so the file lands in the test's folder whatever folder the
         // dialog starts in.
         QTest::keyClicks(name, saved);
         QTest::keyClick(name, Qt::Key_Return);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openWithBar();
    bool boxUpAfterDialog = false;
    bool dialogClosedByKeys = false;
    Answer<QMessageBox> confirmLater([&](QMessageBox* box) {
      // The waiting box goes along as the second argument: a QMessageBox is a QDialog too, and the
      // new dialog has to be told apart from it.
      Answer<QDialog> keys(
          [&](QDialog* dialog) {
            // The keys may close the dialog and have it deleted, so it is watched through a
            // QPointer and tested for null before it is used again.
            const QPointer<QDialog> alive(dialog);
            // The new dialog takes the keyboard, as a window manager gives it.
            dialog->activateWindow();
            QApplication::processEvents();
            c.useKeys(dialog);
            QTest::qWait(50);
            dialogClosedByKeys = !alive || !alive->isVisible();
            // A dialog that ignored the keys is sent away, so that openDialog() can return and the
            // failure be reported.
            if (alive && alive->isVisible()) alive->reject();
          },
          box);
      c.openDialog();
      EXPECT_TRUE(keys.shown());
      // The main result: after the dialog has had its keys, the box must still be up. It is noted
      // before the box is refused, which would hide the difference.
      boxUpAfterDialog = box->isVisible();
      if (box->isVisible()) Refuse(box, Refusal::CancelButton);
    });
    give(kOutlines, Way::Toolbar);
    ASSERT_TRUE(confirmLater.shown());
    EXPECT_TRUE(dialogClosedByKeys);
    EXPECT_TRUE(boxUpAfterDialog) << "the keys answered the waiting box";
    EXPECT_EQ(toolState.showOutlines, 0);
    close();
  }
  // Checked once after the loop. The file exists only if the typed name and Enter reached the save
  // dialog, so the keys are shown to have worked and not merely to have closed a window.
  EXPECT_TRUE(QFileInfo(saved).isFile());
}

// While the box waits, the canvas menu takes its own keys: Esc closes the menu, not the box.
TEST_F(CommandsTest, KeysAimedAtTheCanvasMenuWhileTheBoxWaitsStayThere) {
  openWithBar();
  bool menuClosedByEsc = false;
  bool boxUpAfterMenu = false;
  Answer<QMessageBox> confirmLater([&](QMessageBox* box) {
    // No second argument is needed here, because the waiting box is not a QMenu and cannot be
    // mistaken for one.
    Answer<QMenu> menu([&](QMenu* shown) {
      QTest::keyClick(shown, Qt::Key_Escape);
      menuClosedByEsc = !shown->isVisible();
      if (shown->isVisible()) shown->close();
    });
    const QPoint at(300, 200);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, canvas()->mapToGlobal(at));
    // The answer for the menu is set up first, since sendEvent() delivers the request at once and
    // the menu may run its own loop before the call returns.
    QApplication::sendEvent(canvas(), &request);
    EXPECT_TRUE(menu.shown());
    boxUpAfterMenu = box->isVisible();
    if (box->isVisible()) Refuse(box, Refusal::CancelButton);
  });
  give(kOutlines, Way::Toolbar);
  ASSERT_TRUE(confirmLater.shown());
  EXPECT_TRUE(menuClosedByEsc);
  EXPECT_TRUE(boxUpAfterMenu) << "Esc in the menu answered the waiting box";
}

// The box waits without blocking anything when it has no owner, and blocks its owner when it has
// one; Esc answers Cancel where there is one and OK where OK stands alone.
TEST_F(CommandsTest, MessageBoxAnswersAndModality) {
  open();
  struct Case {
    bool owned;
    unsigned type;
    bool escape;
    int result;
  };
  // The cases cover a click on OK with and without an owner, Esc where Cancel exists, giving
  // IDCANCEL, and Esc where OK stands alone, giving IDOK.
  for (const Case& c : {Case{false, MB_OKCANCEL | MB_ICONQUESTION, false, IDOK},
                        Case{false, MB_OKCANCEL | MB_ICONQUESTION, true, IDCANCEL}, Case{true, MB_OK, true, IDOK},
                        Case{true, MB_OKCANCEL, false, IDOK}}) {
    bool modal = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Answer<QMessageBox> answer([&](QMessageBox* box) {
      // Read while the box is up: an owned box must be the program's modal window, and a box
      // without an owner must not be.
      modal = QGuiApplication::modalWindow() == box->windowHandle();
      icon = box->icon();
      if (c.escape) return QTest::keyClick(box, Qt::Key_Escape);
      Confirm(box);
    });
    // The call returns once the box has been answered, so the answer has to be in place before it.
    EXPECT_EQ(MessageBoxW(c.owned ? window() : nullptr, QStringLiteral("text"), QStringLiteral("caption"), c.type),
              c.result);
    EXPECT_TRUE(answer.shown());
    EXPECT_EQ(modal, c.owned);
    EXPECT_EQ(icon, (c.type & MB_ICONQUESTION) ? QMessageBox::Question : QMessageBox::NoIcon);
  }
}

}  // namespace

#include "commands_test.moc"
