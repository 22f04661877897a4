// The drawing operations that take their target: they draw on the target named, whatever the
// current target is, and their colour choices mean what the special colour values mean to the
// operations on the current target.
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "canvas_test_support.h"

namespace canvas_test {
namespace {

using DrawTargetOps = CanvasFixture;

struct NamedDrawing {
  const char* name;
  std::function<void(DrawTarget&)> draw;
};

const NamedDrawing kDrawings[] = {
    {"clear", [](DrawTarget& t) { ClearTarget(t, kRed); }},
    {"box", [](DrawTarget& t) { DrawBox(t, 0, 0, 3, 3, 0, kRed, FillWithLine{}); }},
    {"round box", [](DrawTarget& t) { DrawBox(t, 0, 0, 5, 5, 50, kRed, kBlue); }},
    {"text", [](DrawTarget& t) { PrintText(t, QStringLiteral("Hi")); }},
    {"direct", [](DrawTarget& t) { TargetDC(t).setPixel(1, 1, ToQRgb(kRed)); }},
};

TEST_F(DrawTargetOps, DrawOnTheTargetNamedAndLeaveTheCurrentTargetAlone) {
  for (const NamedDrawing& drawing : kDrawings) {
    SCOPED_TRACE(drawing.name);
    CanvasControl* canvas = AddCanvas(QSize(16, 16));
    BitmapHandle bitmap = NewBitmap(16, 16);
    SelectTarget(bitmap);
    const QImage bitmapBefore = bitmap->picture.copy();
    const QImage canvasBefore = canvas->target().picture.copy();

    drawing.draw(canvas->target());

    EXPECT_EQ(CurrentTarget(), bitmap);
    EXPECT_EQ(bitmap->picture, bitmapBefore);
    EXPECT_NE(canvas->target().picture, canvasBefore);
    FreeBitmap();
    delete canvas;
  }
}

// Each pair draws the same through both kinds of operation; the special values that share a
// number (-1 and -2) mean different things to different operations.
struct ColourPair {
  const char* name;
  std::function<void()> onCurrent;
  std::function<void(DrawTarget&)> onTarget;
};

const ColourPair kColourPairs[] = {
    {"clear with the background", [] { ClearTarget(kDefaultColor, 0); },
     [](DrawTarget& t) { ClearTarget(t, TargetBackground{}); }},
    {"clear with a colour", [] { ClearTarget(AsInt(kGreen), 0); }, [](DrawTarget& t) { ClearTarget(t, kGreen); }},
    {"box in the foreground, no fill", [] { DrawBox(1, 1, 6, 5, 0, kDefaultColor, kNoFill, 0); },
     [](DrawTarget& t) { DrawBox(t, 1, 1, 6, 5, 0, TargetForeground{}, NoFill{}); }},
    {"box filled with its line", [] { DrawBox(1, 1, 6, 5, 0, AsInt(kRed), kFillWithLine, 0); },
     [](DrawTarget& t) { DrawBox(t, 1, 1, 6, 5, 0, kRed, FillWithLine{}); }},
    {"box filled with a colour", [] { DrawBox(6, 5, 1, 1, 0, AsInt(kRed), AsInt(kBlue), 0); },
     [](DrawTarget& t) { DrawBox(t, 6, 5, 1, 1, 0, kRed, kBlue); }},
};

// A bitmap holding a pattern whose colours differ from the system ones, with modes to match.
BitmapHandle PatternedBitmap() {
  BitmapHandle bitmap = NewBitmap(24, 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 24; ++x) bitmap->picture.setPixel(x, y, ToQRgb((x + y) % 2 ? kWhite : kGreen));
  }
  bitmap->foreground = kRed;
  bitmap->background = kWhite;
  return bitmap;
}

// Draws on two bitmaps holding the same pattern, one as the current target and the other named,
// and expects the same pixels and modes on both.
void ExpectSameDrawing(const std::function<void()>& onCurrent, const std::function<void(DrawTarget&)>& onTarget) {
  BitmapHandle viaCurrent = PatternedBitmap();
  BitmapHandle viaTarget = PatternedBitmap();
  SelectTarget(viaCurrent);
  onCurrent();
  onTarget(*viaTarget);
  EXPECT_EQ(viaTarget->picture, viaCurrent->picture);
  EXPECT_EQ(viaTarget->foreground, viaCurrent->foreground);
  EXPECT_EQ(viaTarget->background, viaCurrent->background);
  EXPECT_EQ(viaTarget->transparentText, viaCurrent->transparentText);
  FreeBitmap();
  SelectTarget(viaTarget);
  FreeBitmap();
}

TEST_F(DrawTargetOps, ColourChoicesDrawWhatTheSpecialValuesDraw) {
  for (const ColourPair& pair : kColourPairs) {
    SCOPED_TRACE(pair.name);
    ExpectSameDrawing(pair.onCurrent, pair.onTarget);
  }
}

// Text colour choices, each followed by a line of text that shows them.
struct TextColours {
  const char* name;
  int foreground;
  int background;
  ForegroundChoice foregroundChoice;
  BackgroundChoice backgroundChoice;
};

const TextColours kTextColours[] = {
    {"system colours", kDefaultColor, kDefaultColor, SystemColor{}, SystemColor{}},
    {"kept colours", kKeepColor, kKeepColor, PresentColor{}, PresentColor{}},
    {"transparent text", AsInt(kBlue), kTransparentText, kBlue, TransparentText{}},
    {"given colours", AsInt(kYellow), AsInt(kBlack), kYellow, kBlack},
};

TEST_F(DrawTargetOps, TextColourChoicesDrawWhatTheSpecialValuesDraw) {
  for (const TextColours& colours : kTextColours) {
    SCOPED_TRACE(colours.name);
    ExpectSameDrawing(
        [&] {
          SetTargetColors(colours.foreground, colours.background);
          PrintText(QStringLiteral("Ab"));
        },
        [&](DrawTarget& target) {
          SetTargetColors(target, colours.foregroundChoice, colours.backgroundChoice);
          PrintText(target, QStringLiteral("Ab"));
        });
  }
}

TEST_F(DrawTargetOps, SavedModesComeBackAtTheEndOfTheScopeAndPixelsStay) {
  BitmapHandle bitmap = PatternedBitmap();
  bitmap->textPos = QPoint(3, 4);
  QFont font = bitmap->font;
  {
    const SavedDrawingModes saved(*bitmap);
    SetTargetColors(*bitmap, kBlue, TransparentText{});
    bitmap->inclusive = true;
    bitmap->font.setPointSize(20);
    ClearTarget(*bitmap, kYellow);
    DrawBox(*bitmap, 0, 0, 4, 4, 0, TargetForeground{}, NoFill{});
  }
  EXPECT_EQ(bitmap->foreground, kRed);
  EXPECT_EQ(bitmap->background, kWhite);
  EXPECT_FALSE(bitmap->transparentText);
  EXPECT_FALSE(bitmap->inclusive);
  EXPECT_EQ(bitmap->font, font);
  EXPECT_EQ(bitmap->textPos, QPoint(3, 4));
  EXPECT_EQ(ToColorRef(bitmap->picture.pixel(4, 4)), kBlue);  // inclusive while it lasted
  EXPECT_EQ(ToColorRef(bitmap->picture.pixel(10, 10)), kYellow);
  SelectTarget(bitmap);
  FreeBitmap();
}

TEST_F(DrawTargetOps, ATargetWithoutAPictureDrawsNothing) {
  DrawTarget nowhere;
  ClearTarget(nowhere, kRed);
  DrawBox(nowhere, 0, 0, 5, 5, 0, kRed, FillWithLine{});
  DrawBox(nowhere, 0, 0, 5, 5, 40, kRed, kBlue);
  PrintText(nowhere, QStringLiteral("Hi"));
  RefreshCanvas(nowhere);
  const QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("none.bmp"));
  SaveTargetBmp(nowhere, path);
  EXPECT_TRUE(nowhere.picture.isNull());
  EXPECT_TRUE(nowhere.changed.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(path));
}

}  // namespace
}  // namespace canvas_test
