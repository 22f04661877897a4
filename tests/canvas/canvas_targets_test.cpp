// Canvases and bitmaps as drawing targets: creation, defaults, resizing, selection and freeing.
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QTemporaryDir>
#include <climits>
#include <functional>

#include "canvas_test_support.h"
#include "platform/controls.h"

namespace canvas_test {
namespace {

using CanvasTargets = CanvasFixture;

TEST_F(CanvasTargets, SystemColoursComeFromThePalette) {
  const QPalette palette = QGuiApplication::palette();
  EXPECT_EQ(ToQRgb(SystemWindowTextColor()), palette.color(QPalette::WindowText).rgb());
  EXPECT_EQ(ToQRgb(SystemButtonFaceColor()), palette.color(QPalette::Button).rgb());
  // Legends below use both colours as map keys; if they were equal, the second entry would be
  // dropped and sketches could not tell text colour from button face.
  EXPECT_NE(SystemWindowTextColor(), SystemButtonFaceColor());
}

TEST_F(CanvasTargets, FirstCanvasIsFilledWithButtonFaceAndBecomesCurrent) {
  CanvasControl* first = AddCanvas(QSize(3, 2));
  EXPECT_EQ(CurrentTarget(), &first->target());
  const Legend legend{{SystemButtonFaceColor(), 'f'}};
  EXPECT_EQ(Sketch(Picture(), legend), (std::vector<std::string>{"fff", "fff"}));

  // Only the first canvas becomes current by itself. The second one has to be selected, yet its
  // picture was already filled when it was made.
  CanvasControl* second = AddCanvas(QSize(2, 2), kCanvasId + 1);
  EXPECT_EQ(CurrentTarget(), &first->target());
  SelectTarget(window.get(), kCanvasId + 1, true);
  EXPECT_EQ(CurrentTarget(), &second->target());
  EXPECT_EQ(Sketch(Picture(), legend), (std::vector<std::string>{"ff", "ff"}));
}

TEST_F(CanvasTargets, CanvasMadeWhileABitmapIsCurrentLeavesTheBitmapCurrent) {
  BitmapHandle bitmap = NewBitmap(2, 2);
  SelectTarget(bitmap);
  AddCanvas(QSize(2, 2));
  EXPECT_EQ(CurrentTarget(), bitmap);
  // FreeBitmap acts on the current target, so a test that makes a bitmap has to leave it selected,
  // or select it, before this call.
  FreeBitmap();
}

// Every new target, canvas or bitmap, starts with the same drawing state, seen through drawing.
TEST_F(CanvasTargets, NewTargetsStartWithTheDefaultDrawingState) {
  AddCanvas(QSize(5, 4));
  BitmapHandle bitmap = NewBitmap(5, 4);
  // The list is built once, before the first selection, so CurrentTarget() here still means the
  // canvas: NewBitmap did not change the current target.
  for (DrawTarget* target : {CurrentTarget(), bitmap}) {
    SelectTarget(target);
    EXPECT_EQ(target->foreground, SystemWindowTextColor());
    EXPECT_EQ(target->background, SystemButtonFaceColor());
    EXPECT_EQ(target->font.pointSize(), 8);
    EXPECT_EQ(target->textPos, QPoint(0, 0));
    EXPECT_FALSE(target->transparentText);
    // A bitmap starts black and a canvas starts in button face, so both are cleared first to make
    // the same sketch hold for each.
    ClearTarget(kDefaultColor, 0);
    DrawBox(0, 0, 4, 3, 0, kDefaultColor, kNoFill, 0);  // exclusive: edges on column 3 and row 2
    const Legend legend{{SystemButtonFaceColor(), '.'}, {SystemWindowTextColor(), '#'}};
    EXPECT_EQ(Sketch(target->picture, legend), (std::vector<std::string>{"####.", "#..#.", "####.", "....."}));
  }
  FreeBitmap();
}

// Resizing keeps the top-left overlap, fills added area with the current background colour, and
// never goes below 1 x 1. A hidden canvas gets no resize event, so both cases are checked.
class CanvasResize : public CanvasFixture, public testing::WithParamInterface<bool> {};

// The steps build on each other: each resize starts from the picture the previous one left, so
// changing one size changes the sketches expected after it.
TEST_P(CanvasResize, KeepsTheOverlapAndFillsAddedAreaWithTheBackground) {
  CanvasControl* canvas = AddCanvas(QSize(3, 2));
  if (GetParam()) ShowWindow();
  PutPixel(0, 0, kRed);
  PutPixel(1, 0, kBlue);
  PutPixel(2, 0, kRed);
  PutPixel(0, 1, kBlue);
  PutPixel(1, 1, kRed);
  PutPixel(2, 1, kBlue);
  // Keeping the foreground and changing only the background gives added area a colour of its own;
  // pixels already drawn are not recoloured.
  SetTargetColors(kKeepColor, AsInt(kGreen));
  const Legend legend{{kRed, 'r'}, {kBlue, 'b'}, {kGreen, 'g'}};

  // Going from 3 x 2 to 5 x 3 adds columns 3 and 4 and row 2, all green, around the untouched
  // pattern.
  canvas->resize(5, 3);
  EXPECT_EQ(Sketch(Picture(), legend), (std::vector<std::string>{"rbrgg", "brbgg", "ggggg"}));
  canvas->resize(2, 1);
  EXPECT_EQ(Sketch(Picture(), legend), (std::vector<std::string>{"rb"}));
  canvas->resize(3, 2);  // what the shrink cropped stays gone
  EXPECT_EQ(Sketch(Picture(), legend), (std::vector<std::string>{"rbg", "ggg"}));
  // Both sides are raised to 1, so the pixel at (0, 0) survives even an empty size.
  canvas->resize(0, 0);
  EXPECT_EQ(Sketch(Picture(), legend), (std::vector<std::string>{"r"}));
  // Each side is limited separately: width -5 becomes 1 while height 2 is kept, which adds one
  // green pixel under the red one.
  canvas->resize(-5, 2);
  EXPECT_EQ(Sketch(Picture(), legend), (std::vector<std::string>{"r", "g"}));
  if (GetParam()) {
    // The shown canvas must also bring its new size to the screen without a RefreshCanvas call;
    // processing events lets the pending resize and paint happen before the screen is read.
    canvas->resize(4, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(Sketch(ScreenImage(*canvas), legend), (std::vector<std::string>{"rggg", "gggg"}));
  }
}

TEST_P(CanvasResize, DrawingAfterAResizeUsesTheNewSize) {
  CanvasControl* canvas = AddCanvas(QSize(2, 2));
  if (GetParam()) ShowWindow();
  canvas->resize(4, 3);
  ClearTarget(AsInt(kRed), 0);
  // With exclusive edges this box covers columns 0 to 2 and rows 0 to 1, which leaves no interior
  // to show the missing fill.
  DrawBox(0, 0, 3, 2, 0, AsInt(kBlue), kNoFill, 0);
  // Inclusive edges turn the next box, whose corners coincide at (3, 2), into a single pixel. That
  // is the last pixel of the new 4 x 3 size and lies outside the old 2 x 2 one.
  SetInclusive(true);
  DrawBox(3, 2, 3, 2, 0, AsInt(kGreen), kNoFill, 0);
  EXPECT_EQ(Sketch(Picture(), {{kRed, '.'}, {kBlue, '#'}, {kGreen, 'g'}}),
            (std::vector<std::string>{"###.", "###.", "...g"}));
}

// The generator names the two runs Hidden and Shown in the test output, where the default would be
// an index.
INSTANTIATE_TEST_SUITE_P(HiddenAndShown, CanvasResize, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param) { return param.param ? "Shown" : "Hidden"; });

TEST_F(CanvasTargets, NewBitmapStartsBlackAndLeavesTheCurrentTargetAlone) {
  BitmapHandle lone = NewBitmap(1, 1);
  ASSERT_NE(lone, nullptr);
  EXPECT_EQ(CurrentTarget(), nullptr);
  // The bitmap is selected only so that it can be freed; the next canvas then again finds no
  // current target and becomes current.
  SelectTarget(lone);
  FreeBitmap();
  AddCanvas(QSize(2, 2));
  DrawTarget* canvasTarget = CurrentTarget();
  BitmapHandle bitmap = NewBitmap(4, 2);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(CurrentTarget(), canvasTarget);
  EXPECT_EQ(bitmap->picture.size(), QSize(4, 2));
  EXPECT_EQ(Sketch(bitmap->picture, {{kBlack, 'k'}}), (std::vector<std::string>{"kkkk", "kkkk"}));
  SelectTarget(bitmap);
  FreeBitmap();
}

struct BitmapRequest {
  const char* name;
  int width;
  int height;
};

TEST_F(CanvasTargets, NewBitmapFailsForEmptyOrOversizedRequests) {
  // The quotient plus one, times the side cap, is just over the pixel cap. The extreme ints have
  // products too big for an int, and two negative sides multiply to a positive count, so checking
  // the product alone would not refuse them.
  const BitmapRequest requests[] = {
      {"zero width", 0, 5},
      {"zero height", 5, 0},
      {"negative width", -1, 5},
      {"negative height", 5, -3},
      {"side above the cap", kMaxBitmapSide + 1, 1},
      {"height above the cap", 1, kMaxBitmapSide + 1},
      {"pixels above the cap", static_cast<int>(kMaxBitmapPixels / kMaxBitmapSide) + 1, kMaxBitmapSide},
      {"square above the pixel cap", 8193, 8193},
      {"largest ints", INT_MAX, INT_MAX},
      {"smallest ints", INT_MIN, INT_MIN},
  };
  for (const BitmapRequest& request : requests) {
    EXPECT_EQ(NewBitmap(request.width, request.height), nullptr) << request.name;
  }
  EXPECT_EQ(CurrentTarget(), nullptr);
  // The side cap itself is still allowed: one pixel more was refused above, so this pins the limit
  // from both sides.
  BitmapHandle longest = NewBitmap(kMaxBitmapSide, 1);
  ASSERT_NE(longest, nullptr);
  SelectTarget(longest);
  FreeBitmap();
}

TEST_F(CanvasTargets, FreeBitmapRetiresABitmapButNeverACanvas) {
  FreeBitmap();  // without a target: nothing happens
  CanvasControl* canvas = AddCanvas(QSize(2, 1));
  FreeBitmap();
  EXPECT_EQ(CurrentTarget(), &canvas->target());
  ClearTarget(AsInt(kRed), 0);
  EXPECT_EQ(Sketch(Picture(), {{kRed, 'r'}}), (std::vector<std::string>{"rr"}));

  BitmapHandle bitmap = NewBitmap(2, 2);
  SelectTarget(bitmap);
  // Freeing the selected bitmap leaves no current target; the canvas that was current earlier does
  // not come back by itself.
  FreeBitmap();
  EXPECT_EQ(CurrentTarget(), nullptr);
  SelectTarget(bitmap);  // a freed handle selects nothing
  EXPECT_EQ(CurrentTarget(), nullptr);
}

TEST_F(CanvasTargets, SelectTargetPicksTheCanvasByIdOrTheBitmap) {
  CanvasControl* left = AddCanvas(QSize(2, 1), 7);
  // The nested canvas is a grandchild of the window, so selecting id 8 from the window works only
  // if the search goes below direct children.
  auto* panel = new QWidget(window.get());
  auto* nested = new CanvasControl(panel, 8);
  nested->resize(2, 1);
  BitmapHandle bitmap = NewBitmap(2, 1);

  SelectTarget(window.get(), 8, true);
  EXPECT_EQ(CurrentTarget(), &nested->target());
  ClearTarget(AsInt(kRed), 0);
  SelectTarget(bitmap);
  EXPECT_EQ(CurrentTarget(), bitmap);
  ClearTarget(AsInt(kBlue), 0);
  // The last argument ends up in the target's deferred flag, which is checked here for false.
  SelectTarget(window.get(), 7, false);
  EXPECT_EQ(CurrentTarget(), &left->target());
  EXPECT_FALSE(CurrentTarget()->deferred);
  ClearTarget(AsInt(kGreen), 0);

  // Each target was cleared in its own colour while selected, so a clear that reached the wrong
  // picture would show as a foreign letter.
  const Legend legend{{kRed, 'r'}, {kBlue, 'b'}, {kGreen, 'g'}};
  EXPECT_EQ(Sketch(nested->target().picture, legend), (std::vector<std::string>{"rr"}));
  EXPECT_EQ(Sketch(bitmap->picture, legend), (std::vector<std::string>{"bb"}));
  EXPECT_EQ(Sketch(left->target().picture, legend), (std::vector<std::string>{"gg"}));

  // A remembered canvas target can be selected again through its handle.
  SelectTarget(&nested->target());
  EXPECT_EQ(CurrentTarget(), &nested->target());
  SelectTarget(bitmap);
  FreeBitmap();
}

TEST_F(CanvasTargets, DestroyingTheCurrentCanvasLeavesNoTarget) {
  CanvasControl* canvas = AddCanvas(QSize(2, 2));
  DrawTarget* target = &canvas->target();
  // From here on the pointer dangles. It may be passed as a handle to be looked up but must not be
  // dereferenced.
  delete canvas;
  EXPECT_EQ(CurrentTarget(), nullptr);
  SelectTarget(target);
  EXPECT_EQ(CurrentTarget(), nullptr);
}

// After a failed selection every operation does nothing, to the previous target or anything else,
// until a selection succeeds.
TEST_F(CanvasTargets, FailedSelectionLeavesNoTargetAndOperationsDoNothing) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString saved = folder.filePath("saved.bmp");
  AddCanvas(QSize(4, 3));
  ClearTarget(AsInt(kRed), 0);
  SaveTargetBmp(folder.filePath("source.bmp"));
  auto* label = new QLabel(window.get());
  // Id 9 exists but belongs to a label, so finding a widget with the id is not enough for a
  // selection to succeed.
  SetDlgCtrlID(label, 9);
  new QLabel(window.get());  // a child without an id

  const std::function<void()> failedSelections[] = {
      [&] { SelectTarget(window.get(), 99, true); },
      [&] { SelectTarget(window.get(), 9, true); },
      [&] { SelectTarget(window.get(), 0, true); },
      [&] { SelectTarget(nullptr, kCanvasId, true); },
      [&] { SelectTarget(nullptr); },
  };
  // Most of these would leave a trace if they reached the canvas: blue pixels, a moved text
  // position, the inclusive flag, a new foreground or a saved file. The checks after the loop look
  // for those traces.
  const std::function<void()> operations[] = {
      [] { ClearTarget(AsInt(kBlue), 0); },
      [] { SetTargetColors(AsInt(kBlue), AsInt(kBlue)); },
      [] { DrawBox(0, 0, 3, 3, 0, AsInt(kBlue), kFillWithLine, 0); },
      [] { SetInclusive(true); },
      [] { SetTextPos(1, 1); },
      [] { PrintText("text"); },
      [] { SetTargetFont(QFont("Sans", 30)); },
      [] { RefreshCanvas(); },
      [] { MarkTargetChanged(QRect(0, 0, 2, 2)); },
      [] { FreeBitmap(); },
      [&] { SaveTargetBmp(saved); },
      [&] { RenderImageFile(folder.filePath("source.bmp"), 0, 0, 3, 2); },
  };
  for (const auto& fail : failedSelections) {
    // Every round starts from a good selection, so the failure has a target to drop. The pointer
    // is kept because the canvas must be inspected once CurrentTarget() is null.
    SelectTarget(window.get(), kCanvasId, true);
    DrawTarget* canvasTarget = CurrentTarget();
    fail();
    EXPECT_EQ(CurrentTarget(), nullptr);
    EXPECT_EQ(TargetDC(), nullptr);
    for (const auto& operation : operations) operation();
    EXPECT_EQ(CurrentTarget(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(saved));
    const Legend legend{{kRed, 'r'}};
    EXPECT_EQ(Sketch(canvasTarget->picture, legend), (std::vector<std::string>{"rrrr", "rrrr", "rrrr"}));
    EXPECT_EQ(canvasTarget->textPos, QPoint(0, 0));
    EXPECT_FALSE(canvasTarget->inclusive);
    EXPECT_EQ(canvasTarget->foreground, SystemWindowTextColor());
  }
  // A successful selection makes drawing work again, so the failures left no lasting state behind.
  SelectTarget(window.get(), kCanvasId, true);
  ClearTarget(AsInt(kBlue), 0);
  EXPECT_EQ(Sketch(Picture(), {{kBlue, 'b'}}), (std::vector<std::string>{"bbbb", "bbbb", "bbbb"}));
}

}  // namespace
}  // namespace canvas_test
