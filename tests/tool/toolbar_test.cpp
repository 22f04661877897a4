// The toolbar: its buttons, pictures and captions, tooltips, check looks, clicks, rebuilds and
// placement, on the real main window and on a window whose callback records what reaches it.
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <string_view>
#include <vector>

#include "artwork/icon_resources.h"
#include "canvas/canvas_control.h"
#include "canvas/canvas_engine.h"
#include "platform/controls.h"
#include "platform/dialog_window.h"
#include "tests/tool/main_window_fixture.h"
#include "tool/ids.h"
#include "tool/tool_state.h"
#include "tool/toolbar.h"

namespace {

// Checks the toolbar in two surroundings: the real main window, for captions, pictures, placement
// and check looks, and a bare DialogWindow whose callback records the commands and tooltip
// requests that reach it. The toolbar is built from the global toolState, so a test changes the
// state and then rebuilds. Check looks follow the flags through a queued call, so the event loop
// has to run before they are read. A replaced toolbar leaves the window at once but is deleted
// later, which the tests bring about by sending the deferred deletes themselves.
struct ButtonCase {
  int id;
  const char* caption;  // at the default zoom of 100 %
  int imageNumber;
  bool checkable;
};
// Listed from left to right. imageNumber counts from 1, so a button's picture is
// imageList[imageNumber - 1]: Select has entry 0, Help entry 5. Sprite and Theta share number 3,
// 11 and 12 are the colour swatches, and number 7, the logo, belongs to no button.
constexpr ButtonCase kButtons[] = {
    {ID_SELECT, "Select", 1, false},    {ID_CLEAR, "Clear", 2, false},        {ID_LASTONLY, "Last Only", 8, false},
    {ID_SPRITE, "Sprite", 3, false},    {ID_THETA, "Theta", 3, false},        {ID_ZOOM, "100%", 10, false},
    {ID_TCOLOR, "T-Color", 11, false},  {ID_BGCOLOR, "BG-Color", 12, false},  {ID_OUTLINES, "Outlines", 9, true},
    {ID_CENTERED, "Centered", 4, true}, {ID_AUTOCLEAR, "AutoClear", 5, true}, {ID_HELP, "Help", 6, false},
};

// In image-list order: entry i is the name of image i + 1. The ten names cover entries 0 to 9; the
// two swatches after them are made from colours instead.
constexpr const char* kIconNames[] = {"xopen", "xclear", "xreset",   "xcentered", "xautoclear",
                                      "xhelp", "logo",   "xonlyone", "xoutlines", "xzoom"};

QWidget* Toolbar(QWidget* window) { return GetDlgItem(window, ID_TOOLBAR); }

std::vector<QToolButton*> ButtonsLeftToRight(QWidget* toolbar) {
  std::vector<QToolButton*> buttons;
  for (auto* button : toolbar->findChildren<QToolButton*>()) buttons.push_back(button);
  std::ranges::sort(buttons, {}, [](const QToolButton* button) { return button->x(); });
  return buttons;
}

// QImage's comparison fails on unequal formats, so both sides are brought to one; premultiplying
// also wipes out colour hidden under zero alpha.
QImage Premultiplied(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32_Premultiplied); }

QImage IconPicture(const QToolButton* button) { return Premultiplied(button->icon().pixmap(24, 24).toImage()); }

// The first pixel of `image` that is not `pixel`, as text, or empty when all are.
std::string OtherPixel(const QImage& image, QRgb pixel) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != pixel) return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  }
  return {};
}

// Swaps the toolbar and leaves the image list as it is, so after a colour change
// BuildToolbarImages() has to come first. The new check buttons start unchecked until
// SyncToolbarChecks() has been called and the event loop has run.
void RebuildToolbar() {
  DestroyToolbar();
  BuildToolbar();
}

// Sends the tooltip request a hovering mouse causes, and gives the text then on show.
QString RequestTooltip(QToolButton* button) {
  const QPoint at = button->rect().center();
  QHelpEvent event(QEvent::ToolTip, at, button->mapToGlobal(at));
  QApplication::sendEvent(button, &event);
  // sendEvent() has finished the handling by now, so the answer can be read at once. A tip still
  // up from an earlier request also counts as visible.
  return QToolTip::isVisible() ? QToolTip::text() : QString();
}

struct CheckLooks {
  bool centered, autoClear, outlines;
  bool operator==(const CheckLooks&) const = default;
};
std::ostream& operator<<(std::ostream& out, const CheckLooks& looks) {
  return out << "{centered " << looks.centered << ", autoClear " << looks.autoClear << ", outlines " << looks.outlines
             << "}";
}
// Needs a built toolbar: ToolbarButton() gives null for a missing button, and the pointers are
// used unchecked.
CheckLooks CurrentLooks() {
  return {ToolbarButton(ID_CENTERED)->isChecked(), ToolbarButton(ID_AUTOCLEAR)->isChecked(),
          ToolbarButton(ID_OUTLINES)->isChecked()};
}

// The flags are ints because values other than 0 and 1 occur, such as AutoClear = 2. Writing them
// does not touch the buttons; SyncToolbarChecks() does that.
void SetFlags(int centered, int autoClear, int outlines) {
  toolState.centered = centered;
  toolState.autoClear = autoClear;
  toolState.showOutlines = outlines;
}

using ToolbarTest = MainWindowTest;

TEST_F(ToolbarTest, TwelveButtonsInFourGroupsWithCaptionsKindsAndIds) {
  open();
  const std::vector<QToolButton*> buttons = ButtonsLeftToRight(Toolbar(window()));
  ASSERT_EQ(buttons.size(), std::size(kButtons));
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const ButtonCase& expected = kButtons[i];
    SCOPED_TRACE(expected.caption);
    EXPECT_EQ(buttons[i], ToolbarButton(expected.id));
    EXPECT_EQ(buttons[i]->text(), QString::fromLatin1(expected.caption));
    EXPECT_EQ(buttons[i]->isCheckable(), expected.checkable);
    EXPECT_EQ(buttons[i]->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(buttons[i]->iconSize(), QSize(24, 24));
    EXPECT_TRUE(buttons[i]->autoRaise());
    EXPECT_GT(buttons[i]->width(), buttons[i]->fontMetrics().horizontalAdvance(buttons[i]->text())) << "caption cut";
    EXPECT_GT(buttons[i]->width(), 24) << "picture cut";
  }
  // Separators of 19 pixels follow Last Only, Theta and BG-Color; the other buttons touch.
  for (std::size_t i = 0; i + 1 < buttons.size(); ++i) {
    // QRect::right() is the last column inside, x + width - 1. A button at 0 with width 50 ends at
    // 49, so a neighbour at 50 gives 50 - 49 - 1 = 0.
    const int gap = buttons[i + 1]->x() - buttons[i]->geometry().right() - 1;
    EXPECT_EQ(gap, (i == 2 || i == 4 || i == 7) ? 19 : 0) << "after " << kButtons[i].caption;
  }
  EXPECT_EQ(ToolbarButton(ID_LOCALHELP), nullptr);
  EXPECT_EQ(ToolbarButton(0), nullptr);
}

TEST_F(ToolbarTest, ButtonsShowTheImageListPicturesInTheirOrder) {
  open();
  ASSERT_EQ(toolState.imageList.size(), 12u);
  for (std::size_t i = 0; i < std::size(kIconNames); ++i) {
    const QImage icon = LoadIconImage(QString::fromLatin1(kIconNames[i]), 24);
    ASSERT_FALSE(icon.isNull()) << kIconNames[i];
    EXPECT_EQ(toolState.imageList[i], icon) << "image " << i + 1 << " is " << kIconNames[i];
  }
  // Entry 6 is image 7; a button showing it would have its image number wrong.
  const QImage logo = Premultiplied(toolState.imageList[6]);
  for (const ButtonCase& expected : kButtons) {
    const QImage shown = IconPicture(ToolbarButton(expected.id));
    EXPECT_EQ(shown, Premultiplied(toolState.imageList[static_cast<std::size_t>(expected.imageNumber - 1)]))
        << expected.caption;
    EXPECT_NE(shown, logo) << expected.caption << " shows the logo";
  }
  EXPECT_EQ(IconPicture(ToolbarButton(ID_SPRITE)), IconPicture(ToolbarButton(ID_THETA)));
}

TEST_F(ToolbarTest, SwatchesShowTheColoursHeldWhenRebuilt) {
  open();
  for (const COLORREF color : {0x00000000u, 0x00123456u, 0x00E6D8ADu, 0x00FFFFFFu}) {
    SCOPED_TRACE(color);
    // The complement gives the two swatches different colours in each round, so a mix-up shows:
    // 0x00123456 pairs with 0x00EDCBA9.
    const COLORREF background = color ^ 0x00FFFFFFu;
    toolState.transparentColor = color;
    toolState.backgroundColor = background;
    // The swatches are repainted first, as the rebuilt buttons take their pictures from the image
    // list.
    BuildToolbarImages();
    RebuildToolbar();
    ASSERT_EQ(toolState.imageList.size(), 12u);
    EXPECT_EQ(toolState.imageList[10].size(), QSize(24, 24));
    EXPECT_EQ(OtherPixel(toolState.imageList[10], ToQRgb(color)), "");
    EXPECT_EQ(OtherPixel(toolState.imageList[11], ToQRgb(background)), "");
    EXPECT_EQ(OtherPixel(IconPicture(ToolbarButton(ID_TCOLOR)), ToQRgb(color)), "");
    EXPECT_EQ(OtherPixel(IconPicture(ToolbarButton(ID_BGCOLOR)), ToQRgb(background)), "");
  }
}

TEST_F(ToolbarTest, SwatchIsOpaqueAndLeavesTheCanvasAsTarget) {
  open();
  const QImage canvasBefore = canvasPicture();
  const QImage swatch = MakeColorSwatch(0x00336699);
  EXPECT_EQ(swatch.size(), QSize(16, 16));
  // 0x00336699 holds blue 0x33, green 0x66 and red 0x99, so the channels come out in the reverse
  // order for qRgba().
  EXPECT_EQ(OtherPixel(swatch, qRgba(0x99, 0x66, 0x33, 0xFF)), "");
  DrawTarget* target = CurrentTarget();
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target, &static_cast<CanvasControl*>(canvas())->target());
  EXPECT_TRUE(target->deferred);
  EXPECT_EQ(canvasPicture(), canvasBefore) << "the swatch is not drawn on the canvas";
}

TEST_F(ToolbarTest, ZoomCaptionFollowsTheZoom) {
  struct Case {
    int zoom;
    const char* caption;
  };
  // 75 and 76 mark the border: up to 75 the caption has a leading blank and a blank before the
  // sign, from 76 on neither.
  constexpr Case kCases[] = {{25, " 25 %"}, {50, " 50 %"}, {75, " 75 %"}, {76, "76%"},
                             {80, "80%"},   {100, "100%"}, {200, "200%"}, {400, "400%"}};
  open();
  for (const Case& c : kCases) {
    toolState.zoomPercent = c.zoom;
    RebuildToolbar();
    EXPECT_EQ(ToolbarButton(ID_ZOOM)->text(), QString::fromLatin1(c.caption)) << "zoom " << c.zoom;
  }
}

TEST_F(ToolbarTest, TooltipsComeFromTheMainWindow) {
  struct Case {
    int id;
    std::u16string_view text;
  };
  constexpr Case kCases[] = {
      {ID_SELECT, u"Select new sprite image"},
      {ID_CLEAR, u"Remove all sprites"},
      {ID_LASTONLY, u"Remove all but the last sprite"},
      {ID_THETA, u"Set rotation angle to zero (for next sprite)"},
      {ID_SPRITE, u"Set last sprite rotation to zero"},
      {ID_TCOLOR, u"Set sprite transparent color\""},
      {ID_BGCOLOR, u"Set display background color"},
      {ID_CENTERED, u"Center sprite at cursor"},
      {ID_AUTOCLEAR, u"Clear screen before each sprite"},
      {ID_OUTLINES, u"Show image outline/center"},
      {ID_ZOOM, u"Cycles through zoom settings (25%-400%)"},
      {ID_HELP, u"Online Help (Ctrl-H for local Help)"},
  };
  open();
  for (const Case& c : kCases) {
    EXPECT_EQ(RequestTooltip(ToolbarButton(c.id)), QString::fromUtf16(c.text.data(), std::ssize(c.text)))
        << "id " << c.id;
  }
  EXPECT_EQ(RequestTooltip(ToolbarButton(ID_TCOLOR)).size(), 29);
}

// A tooltip text request as the toolbar makes it, with every unit of its buffer preset.
struct TooltipRequest {
  explicit TooltipRequest(std::uintptr_t id, int code = TTN_GETDISPINFOW) {
    record.hdr = {nullptr, id, code};
    // No unit is 0 beforehand, so a written terminator and a write past it can both be seen.
    std::ranges::fill(record.szText, u'x');
    // Points into the object itself: a copy would still refer to the first object's buffer, so
    // requests are used where they are built.
    record.lpszText = record.szText;
  }
  LPARAM lParam() { return reinterpret_cast<LPARAM>(&record); }
  std::u16string_view buffer() const { return {record.szText, std::size(record.szText)}; }
  NMTTDISPINFOW record{};
};

TEST(SupplyTooltipText, CopiesTheTextWithItsNulAndNothingMore) {
  TooltipRequest request(ID_HELP);
  SupplyTooltipText(request.lParam());
  constexpr std::u16string_view kText = u"Online Help (Ctrl-H for local Help)";
  EXPECT_EQ(request.buffer().substr(0, kText.size()), kText);
  EXPECT_EQ(request.buffer()[kText.size()], u'\0');
  // The text has 35 units, so the NUL is at 35 and unit 36 must still hold its filler.
  EXPECT_EQ(request.buffer()[kText.size() + 1], u'x');
}

TEST(SupplyTooltipText, WritesWhereTheTextPointerPoints) {
  TooltipRequest request(ID_CLEAR);
  char16_t elsewhere[80] = {};
  request.record.lpszText = elsewhere;
  SupplyTooltipText(request.lParam());
  EXPECT_EQ(std::u16string_view(elsewhere), u"Remove all sprites");
  EXPECT_EQ(request.buffer(), std::u16string(80, u'x'));
}

TEST(SupplyTooltipText, LeavesOtherIdsAndCodesAlone) {
  struct Case {
    std::uintptr_t id;
    int code;
  };
  constexpr int kAnsiRequest = -520;
  // The first six carry the right code with ids that must get no text; the last two use ID_SELECT,
  // which does have a text, so there the code alone has to stop the copy.
  constexpr Case kCases[] = {
      {505, TTN_GETDISPINFOW},          {512, TTN_GETDISPINFOW}, {499, TTN_GETDISPINFOW},   {514, TTN_GETDISPINFOW},
      {ID_LOCALHELP, TTN_GETDISPINFOW}, {0, TTN_GETDISPINFOW},   {ID_SELECT, kAnsiRequest}, {ID_SELECT, 0}};
  for (const Case& c : kCases) {
    TooltipRequest request(c.id, c.code);
    SupplyTooltipText(request.lParam());
    EXPECT_EQ(request.buffer(), std::u16string(80, u'x')) << "id " << c.id << " code " << c.code;
  }
  TooltipRequest noPointer(ID_SELECT);
  // ID_SELECT and the default code would earn a text, so a copy without a look at the pointer
  // would write through null.
  noPointer.record.lpszText = nullptr;
  SupplyTooltipText(noPointer.lParam());
  EXPECT_EQ(noPointer.buffer(), std::u16string(80, u'x')) << "a request without a text pointer";
  SupplyTooltipText(0);  // no record at all: nothing to answer
}

TEST_F(ToolbarTest, StartUpSetsTheChecksFromTheSettings) {
  writeSettings({QStringLiteral("Centered=0"), QStringLiteral("AutoClear=2"), QStringLiteral("ShowOutlines=1")});
  open();
  QApplication::processEvents();
  EXPECT_EQ(CurrentLooks(), (CheckLooks{false, true, true}));
}

TEST_F(ToolbarTest, CheckSyncIsQueuedAndTakesAnyNonZeroFlagAsChecked) {
  open();
  QApplication::processEvents();
  EXPECT_EQ(CurrentLooks(), (CheckLooks{true, true, false})) << "the first run's modes";

  SetFlags(1, 0, 0);
  SyncToolbarChecks();
  QApplication::processEvents();
  ASSERT_EQ(CurrentLooks(), (CheckLooks{true, false, false}));

  // Each look has to turn over from the state just asserted, so an early change of any one would
  // show in the check before processEvents(). AutoClear = 2 tests that the flag is not simply
  // compared with 1.
  SetFlags(0, 2, 1);
  SyncToolbarChecks();
  EXPECT_EQ(CurrentLooks(), (CheckLooks{true, false, false})) << "nothing changes before the handler returns";
  QApplication::processEvents();
  EXPECT_EQ(CurrentLooks(), (CheckLooks{false, true, true}));
}

TEST_F(ToolbarTest, KeysOfTheModeCommandsLeaveTheLooksAlone) {
  open();
  QApplication::processEvents();
  const CheckLooks before = CurrentLooks();
  QTest::keyClick(fileNameBox(), Qt::Key_A, Qt::ControlModifier);  // AutoClear
  QApplication::processEvents();
  EXPECT_EQ(CurrentLooks(), before);
}

TEST_F(ToolbarTest, RebuiltToolbarStartsUncheckedAndTakesTheQueuedSync) {
  open();
  QApplication::processEvents();
  SetFlags(1, 1, 1);
  RebuildToolbar();
  // Called after the rebuild; the new buttons stay unchecked, though the flags are 1, until the
  // queued call runs.
  SyncToolbarChecks();
  EXPECT_EQ(CurrentLooks(), (CheckLooks{false, false, false}));
  QApplication::processEvents();
  EXPECT_EQ(CurrentLooks(), (CheckLooks{true, true, true}));
}

TEST_F(ToolbarTest, DestroyRemovesTheToolbarAndBuildMakesANewOne) {
  open();
  QPointer<QWidget> old = Toolbar(window());
  ASSERT_TRUE(old);
  DestroyToolbar();
  EXPECT_EQ(Toolbar(window()), nullptr);
  EXPECT_FALSE(old && old->isVisible()) << "the old toolbar leaves the window at once";
  // processEvents() leaves deferred deletes of this loop level pending, so they are sent
  // explicitly; the QPointer turns null when the widget is gone.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(old.isNull()) << "and is deleted once the event being handled has finished";
  EXPECT_EQ(ToolbarButton(ID_SELECT), nullptr);
  DestroyToolbar();  // with none there, nothing happens
  BuildToolbar();
  QWidget* rebuilt = Toolbar(window());
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_TRUE(rebuilt->isVisible());
  EXPECT_EQ(ButtonsLeftToRight(rebuilt).size(), std::size(kButtons));
}

TEST_F(ToolbarTest, SpansTheClientWidthAboveTheLabelRow) {
  open();
  const auto expectPlaced = [this](const char* when) {
    QWidget* toolbar = Toolbar(window());
    EXPECT_EQ(toolbar->pos(), QPoint(0, 0)) << when;
    EXPECT_EQ(toolbar->width(), window()->width()) << when;
    // Rows 0 to 59 are the toolbar's: bottom() is the last row inside, so a height of 60 at y = 0
    // just fits.
    EXPECT_LE(toolbar->geometry().bottom(), 59) << when;
    EXPECT_FALSE(toolbar->geometry().intersects(angleLabel()->geometry())) << when;
    for (QToolButton* button : ButtonsLeftToRight(toolbar)) {
      EXPECT_GE(button->y(), 0) << when << ": " << button->text().toStdString();
      EXPECT_LT(button->geometry().bottom(), toolbar->height()) << when << ": " << button->text().toStdString();
    }
  };
  expectPlaced("at start-up");
  window()->resize(900, 400);
  expectPlaced("after widening");
  window()->resize(350, 300);
  expectPlaced("after narrowing");
  // Rebuilt while the window is still narrow, so the new toolbar has to take the present width,
  // not the one at start-up.
  RebuildToolbar();
  expectPlaced("after a rebuild");
}

TEST_F(ToolbarTest, ButtonsUseTheInterfaceFont) {
  open();
  for (const ButtonCase& expected : kButtons) {
    const QFont font = ToolbarButton(expected.id)->font();
    EXPECT_EQ(font.family(), toolState.font.family()) << expected.caption;
    EXPECT_EQ(font.pointSizeF(), toolState.font.pointSizeF()) << expected.caption;
  }
}

// What reached the recording window's callback.
struct Message {
  unsigned message;
  WPARAM wParam;
  LPARAM lParam;
  bool checkedAtCommand;  // WM_COMMAND: the look of the command's button as the command ran
  NMHDR header;           // WM_NOTIFY: the request's header
  bool textInOwnBuffer;   // WM_NOTIFY: the text pointer designates the record's buffer
  bool bufferEmpty;
};
// Globals, because the callback is a plain function without a place for the fixture; SetUp()
// resets them.
std::vector<Message> messages;
int rebuildOnCommand = 0;                   // a command that destroys and rebuilds the toolbar, as Zoom does
bool oldToolbarOutlivedTheCommand = false;  // whether the replaced toolbar still existed as the command returned
constexpr std::u16string_view kRecorderText = u"from the callback";

LRESULT RecordingCallback(HWND, unsigned message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    const QToolButton* button = ToolbarButton(LOWORD(wParam));
    messages.push_back({message, wParam, lParam, button && button->isChecked(), {}, false, false});
    if (LOWORD(wParam) == rebuildOnCommand) {
      // A command's lParam is the toolbar it came from. The guard is taken before the rebuild, and
      // tells afterwards whether that widget has been deleted under the running click.
      const QPointer<QWidget> old = reinterpret_cast<QWidget*>(lParam);
      RebuildToolbar();
      oldToolbarOutlivedTheCommand = !old.isNull();
    }
  } else if (message == WM_NOTIFY) {
    auto* record = reinterpret_cast<NMTTDISPINFOW*>(lParam);
    // The header and the two buffer facts are copied now, before the answer below is written, so
    // that they describe the request as it arrived.
    messages.push_back(
        {message, wParam, lParam, false, record->hdr, record->lpszText == record->szText, record->szText[0] == 0});
    // Only Clear gets a text, so the others show what an unanswered request leaves.
    if (record->hdr.idFrom == ID_CLEAR) std::ranges::copy(std::u16string(kRecorderText), record->lpszText);
  }
  return 0;
}

class RecordingWindowTest : public ::testing::Test {
 protected:
  // The order matters: the state gets its window, font and zoom before the toolbar is built from
  // it, the images come ahead of the buttons, and the record is emptied last so that messages from
  // start-up are not counted.
  void SetUp() override {
    toolState = ToolState{};
    window_ = new DialogWindow(RecordingCallback);
    window_->resize(700, 300);
    toolState.dialog = window_;
    toolState.font = QFont(QStringLiteral("Tahoma"), 8);
    toolState.zoomPercent = 100;
    StartDialog(window_);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
    BuildToolbarImages();
    BuildToolbar();
    messages.clear();
    rebuildOnCommand = 0;
    oldToolbarOutlivedTheCommand = false;
  }
  void TearDown() override {
    // The window goes while toolState still describes it; then the state is emptied, so that no
    // pointer to the deleted window stays for the next test.
    delete window_;
    toolState = ToolState{};
  }

  QPointer<DialogWindow> window_;
};

// Clicks the button the way the windowing system does, through the window under the mouse.
void ClickThroughWindow(QWidget* window, QToolButton* button) {
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, button->mapTo(window, button->rect().center()));
}

TEST_F(RecordingWindowTest, ClickSendsTheCommandAfterTheLookFlipped) {
  ASSERT_TRUE(Toolbar(window_)->isVisible());
  for (const ButtonCase& expected : kButtons) {
    SCOPED_TRACE(expected.caption);
    QToolButton* button = ToolbarButton(expected.id);
    // Two clicks per button: Outlines turns on and off again, while Select, not checkable, reads
    // false both times. checkedAtCommand shows that the flip came before the command.
    for (const bool lookAfterClick : {true, false}) {
      messages.clear();
      ClickThroughWindow(window_, button);
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].message, WM_COMMAND);
      EXPECT_EQ(LOWORD(messages[0].wParam), expected.id);
      EXPECT_EQ(HIWORD(messages[0].wParam), 0);
      EXPECT_EQ(messages[0].lParam, reinterpret_cast<LPARAM>(Toolbar(window_)));
      EXPECT_EQ(messages[0].checkedAtCommand, expected.checkable && lookAfterClick);
      EXPECT_EQ(button->isChecked(), expected.checkable && lookAfterClick) << "nothing but a sync sets it back";
    }
  }
}

// The click's own handling goes on after the command returns, so the toolbar it came from lives
// until the click has finished (valgrind showed the release handling reading freed memory).
TEST_F(RecordingWindowTest, CommandMayReplaceTheToolbarItCameFrom) {
  rebuildOnCommand = ID_ZOOM;
  QPointer<QWidget> old = Toolbar(window_);
  ClickThroughWindow(window_, ToolbarButton(ID_ZOOM));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(LOWORD(messages[0].wParam), ID_ZOOM);
  EXPECT_TRUE(oldToolbarOutlivedTheCommand);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(old.isNull());
  ASSERT_NE(ToolbarButton(ID_ZOOM), nullptr);
  // A fresh button must work as the old one did. The list is not cleared, so two messages mean one
  // per click; this second click replaces the toolbar again.
  ClickThroughWindow(window_, ToolbarButton(ID_ZOOM));
  EXPECT_EQ(messages.size(), 2u);
}

TEST_F(RecordingWindowTest, TooltipRequestShowsWhatTheRecordHolds) {
  // Has to come before the request for Clear, whose tip would otherwise still be on show and be
  // returned.
  EXPECT_EQ(RequestTooltip(ToolbarButton(ID_SELECT)), QString()) << "an unanswered request shows nothing";
  ASSERT_EQ(messages.size(), 1u);
  const Message& request = messages[0];
  EXPECT_EQ(request.message, WM_NOTIFY);
  EXPECT_EQ(request.header.hwndFrom, Toolbar(window_));
  EXPECT_EQ(request.header.idFrom, static_cast<std::uintptr_t>(ID_SELECT));
  EXPECT_EQ(request.header.code, TTN_GETDISPINFOW);
  EXPECT_TRUE(request.textInOwnBuffer);
  EXPECT_TRUE(request.bufferEmpty);

  EXPECT_EQ(RequestTooltip(ToolbarButton(ID_CLEAR)),
            QString::fromUtf16(kRecorderText.data(), std::ssize(kRecorderText)));
  // The result is ignored: Qt hides a tip after a short delay, so Clear's text may still be up
  // right now, and the next line waits for it to go.
  RequestTooltip(ToolbarButton(ID_SELECT));
  EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); })) << "an empty answer hides the shown tip";
}

}  // namespace
