// The drawing operations on small bitmaps, checked pixel by pixel.
#include <QFontMetrics>
#include <climits>

#include "canvas_test_support.h"

namespace canvas_test {
namespace {

using Rows = std::vector<std::string>;

// The bounding box of the pixels not in `untouched`, or an empty rectangle.
QRect InkedArea(const QImage& picture, COLORREF untouched) {
  // A default QRect is null, and uniting a null rectangle with another gives the other. The first
  // differing pixel therefore sets the area outright, and a picture with no such pixel returns it
  // still empty.
  QRect area;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (ToColorRef(picture.pixel(x, y)) != untouched) area |= QRect(x, y, 1, 1);
    }
  }
  return area;
}

// Row ends are lost in the joined string, so it suits a search for single characters such as '?',
// not for patterns several characters long.
std::string Joined(const Rows& rows) {
  std::string all;
  for (const std::string& row : rows) all += row;
  return all;
}

// A bitmap of the given size, current and cleared to white, freed at the end.
class Drawing : public CanvasFixture {
 protected:
  // The clear passes white explicitly, so the target's own foreground and background stay as
  // NewBitmap set them, and tests can count white as untouched. ASSERT_NE needs a function
  // returning void and leaves only this helper when it fails.
  void MakeBitmap(int width, int height) {
    bitmap = NewBitmap(width, height);
    ASSERT_NE(bitmap, nullptr);
    SelectTarget(bitmap);
    ClearTarget(AsInt(kWhite), 0);
  }
  // FreeBitmap takes no handle and works on the selected target. A test may have left another
  // target current, so the fixture's bitmap is selected again before it is freed, and the base
  // class tears down last.
  void TearDown() override {
    SelectTarget(bitmap);
    FreeBitmap();
    CanvasFixture::TearDown();
  }
  BitmapHandle bitmap = nullptr;
};

// A COLORREF holds blue, green, red from the high byte down, a QRgb alpha, red, green, blue.
// 0x00123456 thus has red 0x56, green 0x34 and blue 0x12, which gives 0xFF563412, with the alpha
// always set to opaque. Each pair is checked in both directions.
TEST(ColorConversion, ColourReferencesAndPixelsSwapRedAndBlue) {
  struct Pair {
    COLORREF color;
    QRgb pixel;
  };
  const Pair pairs[] = {{0x000000FF, 0xFFFF0000}, {0x0000FF00, 0xFF00FF00}, {0x00FF0000, 0xFF0000FF},
                        {0x00123456, 0xFF563412}, {0x00000000, 0xFF000000}, {0x00FFFFFF, 0xFFFFFFFF}};
  for (const Pair& pair : pairs) {
    EXPECT_EQ(ToQRgb(pair.color), pair.pixel) << std::hex << pair.color;
    EXPECT_EQ(ToColorRef(pair.pixel), pair.color) << std::hex << pair.pixel;
  }
  EXPECT_EQ(ToQRgb(0xAB123456), 0xFF563412u);      // the high byte is not part of the colour
  EXPECT_EQ(ToColorRef(0x00563412), 0x00123456u);  // nor is the alpha
}

// The three channels all differ, so a missing or doubled swap changes the value; pure green or a
// grey would hide it.
TEST_F(Drawing, ColoursReachThePictureSwapped) {
  MakeBitmap(2, 1);
  ClearTarget(0x00123456, 0);
  EXPECT_EQ(bitmap->picture.pixel(1, 0), 0xFF563412u);
}

// The first clear takes the default colour, which is the background just set to blue; the second
// names its own colour. The text position is moved off the origin before each clear, since
// otherwise the reset could not be seen.
TEST_F(Drawing, ClearTargetFillsEverythingAndReturnsTheTextPosition) {
  MakeBitmap(3, 2);
  SetTargetColors(kKeepColor, AsInt(kBlue));
  SetTextPos(2, 1);
  ClearTarget(kDefaultColor, 0);
  EXPECT_EQ(Sketch(Picture(), {{kBlue, 'b'}}), (Rows{"bbb", "bbb"}));
  EXPECT_EQ(bitmap->textPos, QPoint(0, 0));
  SetTextPos(1, 1);
  ClearTarget(AsInt(kRed), 0);
  EXPECT_EQ(Sketch(Picture(), {{kRed, 'r'}}), (Rows{"rrr", "rrr"}));
  EXPECT_EQ(bitmap->textPos, QPoint(0, 0));
}

// SetTargetColors, seen through ClearTarget(-1), a box in the default colour and a printed box.
TEST_F(Drawing, SetTargetColorsHandlesSystemTransparentAndKeep) {
  struct Step {
    const char* name;
    int foreground;
    int background;
    COLORREF expectedForeground;
    COLORREF expectedBackground;
    bool transparentText;
  };
  const COLORREF face = SystemButtonFaceColor();
  const COLORREF text = SystemWindowTextColor();
  // The steps build on each other: each starts from the colours the one before left on the same
  // bitmap. "keep both" expects red and blue only because the first step set them, so a step can't
  // be moved, removed or inserted without working out the later expectations again.
  const Step steps[] = {
      {"explicit colours", AsInt(kRed), AsInt(kBlue), kRed, kBlue, false},
      {"keep both", kKeepColor, kKeepColor, kRed, kBlue, false},
      {"transparent text keeps the background colour", AsInt(kGreen), kTransparentText, kGreen, kBlue, true},
      {"keeping leaves text transparent", kKeepColor, kKeepColor, kGreen, kBlue, true},
      {"a colour ends transparency", kKeepColor, AsInt(kYellow), kGreen, kYellow, false},
      {"system defaults", kDefaultColor, kDefaultColor, text, face, false},
      {"transparent after the system defaults", kKeepColor, kTransparentText, text, face, true},
      {"the system background ends transparency", kKeepColor, kDefaultColor, text, face, false},
  };
  MakeBitmap(40, 30);
  for (const Step& step : steps) {
    SetTargetColors(step.foreground, step.background);
    EXPECT_EQ(bitmap->foreground, step.expectedForeground) << step.name;
    EXPECT_EQ(bitmap->background, step.expectedBackground) << step.name;
    EXPECT_EQ(bitmap->transparentText, step.transparentText) << step.name;
    ClearTarget(kDefaultColor, 0);
    EXPECT_EQ(Picture().pixel(0, 0), ToQRgb(step.expectedBackground)) << step.name;
    // Back to white, so that the box and the text are judged against a colour that no step sets
    // explicitly.
    ClearTarget(AsInt(kWhite), 0);
    DrawBox(0, 0, 3, 3, 0, kDefaultColor, kNoFill, 0);
    EXPECT_EQ(Picture().pixel(0, 0), ToQRgb(step.expectedForeground)) << step.name;
    // The box above is exclusive and covers columns and rows 0 to 2, so text at (5, 5) doesn't
    // touch it. Blank text has no glyph pixels: the pixel there shows the background colour, or
    // stays white when text is transparent.
    SetTextPos(5, 5);
    PrintText("  ");
    EXPECT_EQ(Picture().pixel(5, 5), ToQRgb(step.transparentText ? kWhite : step.expectedBackground)) << step.name;
  }
}

struct BoxCase {
  const char* name;
  bool inclusive;
  int x1, y1, x2, y2;
  int fillColor;
  Rows expected;  // on a 6 x 5 white bitmap, line red ('#'), fill blue ('b')
};
// GoogleTest finds this overload by argument type and prints the case's name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const BoxCase& box, std::ostream* out) { *out << box.name; }

class DrawBoxCases : public Drawing, public testing::WithParamInterface<BoxCase> {};

TEST_P(DrawBoxCases, DrawsExactlyTheseEdges) {
  const BoxCase& box = GetParam();
  MakeBitmap(6, 5);
  SetInclusive(box.inclusive);
  // The zero after the corners is the rounding, so these boxes are square; the rounded tests below
  // pass 30 to 50 there.
  DrawBox(box.x1, box.y1, box.x2, box.y2, 0, AsInt(kRed), box.fillColor, 0);
  EXPECT_EQ(Sketch(Picture(), {{kWhite, '.'}, {kRed, '#'}, {kBlue, 'b'}}), box.expected);
}

const int kFill = AsInt(kBlue);

// Exclusive corners (0, 0) and (4, 3) cover columns 0 to 3 and rows 0 to 2; inclusive ones add the
// far column and row. Clipping must not move an edge to the picture's border: in
// ClippedAtTheTopLeft the left and top edges lie at -2, so only column 2 and row 1 are red and the
// fill reaches (0, 0). Across the whole int range the width no longer fits an int, so it can't be
// computed as a plain int difference. Case names become test names and must be unique, made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Boxes, DrawBoxCases,
    testing::Values(
        BoxCase{
            "ExclusiveEndsOneInside", false, 0, 0, 4, 3, kNoFill, {"####..", "#..#..", "####..", "......", "......"}},
        BoxCase{"CornersInEitherOrder", false, 4, 3, 0, 0, kNoFill, {"####..", "#..#..", "####..", "......", "......"}},
        BoxCase{"MixedCorners", false, 4, 0, 0, 3, kNoFill, {"####..", "#..#..", "####..", "......", "......"}},
        BoxCase{
            "InclusiveEndsOnTheCorner", true, 1, 1, 4, 3, kNoFill, {"......", ".####.", ".#..#.", ".####.", "......"}},
        BoxCase{
            "FillWithLineColour", true, 1, 0, 4, 3, kFillWithLine, {".####.", ".####.", ".####.", ".####.", "......"}},
        BoxCase{"FillColour", true, 0, 0, 4, 4, kFill, {"#####.", "#bbb#.", "#bbb#.", "#bbb#.", "#####."}},
        BoxCase{"ClippedAtTheTopLeft", true, -2, -2, 2, 1, kFill, {"bb#...", "###...", "......", "......", "......"}},
        BoxCase{
            "ClippedAtTheBottomRight", false, 3, 2, 9, 9, kFill, {"......", "......", "...###", "...#bb", "...#bb"}},
        BoxCase{"CoveringThePicture", true, -1, -1, 6, 5, kFill, {"bbbbbb", "bbbbbb", "bbbbbb", "bbbbbb", "bbbbbb"}},
        BoxCase{"OneColumnWithFill", true, 3, 0, 3, 4, kFill, {"...#..", "...#..", "...#..", "...#..", "...#.."}},
        BoxCase{"TwoColumnsWithFill", true, 2, 1, 3, 3, kFill, {"......", "..##..", "..##..", "..##..", "......"}},
        BoxCase{"OnePixelInclusive", true, 5, 4, 5, 4, kFill, {"......", "......", "......", "......", ".....#"}},
        BoxCase{
            "EmptyWhenExclusiveAndFlat", false, 2, 1, 2, 4, kFill, {"......", "......", "......", "......", "......"}},
        BoxCase{"LeftOfThePicture", true, -9, 1, -2, 3, kFill, {"......", "......", "......", "......", "......"}},
        BoxCase{"RightOfThePicture", true, 7, 1, 20, 3, kFill, {"......", "......", "......", "......", "......"}},
        BoxCase{"AboveThePicture", true, 1, -8, 3, -1, kFill, {"......", "......", "......", "......", "......"}},
        BoxCase{"BelowThePicture", true, 1, 5, 3, 30, kFill, {"......", "......", "......", "......", "......"}},
        BoxCase{"WholeIntRangeUnfilled",
                true,
                INT_MIN,
                INT_MIN,
                INT_MAX,
                INT_MAX,
                kNoFill,
                {"......", "......", "......", "......", "......"}},
        BoxCase{"WholeIntRangeExclusive",
                false,
                INT_MAX,
                INT_MAX,
                INT_MIN,
                INT_MIN,
                kFill,
                {"bbbbbb", "bbbbbb", "bbbbbb", "bbbbbb", "bbbbbb"}}),
    [](const testing::TestParamInfo<BoxCase>& param) { return std::string(param.param.name); });

// The bitmap is green rather than white, so an inside wrongly filled with white would show. No
// mode is set here, so the expected 4 x 4 outline also pins down that a new bitmap starts
// exclusive.
TEST_F(Drawing, BoxColourMinusOneIsTheForegroundAndLeavesTheInsideAlone) {
  MakeBitmap(5, 5);
  ClearTarget(AsInt(kGreen), 0);
  SetTargetColors(AsInt(kBlue), kKeepColor);
  DrawBox(0, 0, 4, 4, 0, kDefaultColor, kNoFill, 0);
  EXPECT_EQ(Sketch(Picture(), {{kGreen, '.'}, {kBlue, '#'}}), (Rows{"####.", "#..#.", "#..#.", "####.", "....."}));
}

TEST_F(Drawing, InclusiveModeBelongsToTheTarget) {
  MakeBitmap(3, 3);
  BitmapHandle other = NewBitmap(3, 3);
  SetInclusive(true);
  // Inclusive mode was set while the first bitmap was current, so the second still draws
  // exclusively: corners 0 and 2 give a 2 x 2 box. Selecting the first again brings its mode back,
  // and the same call gives 3 x 3.
  SelectTarget(other);
  ClearTarget(AsInt(kWhite), 0);
  DrawBox(0, 0, 2, 2, 0, AsInt(kRed), kNoFill, 0);
  EXPECT_EQ(Sketch(Picture(), {{kWhite, '.'}, {kRed, '#'}}), (Rows{"##.", "##.", "..."}));
  // Frees `other`, which is current here; it has to happen before `bitmap` is selected again.
  FreeBitmap();
  SelectTarget(bitmap);
  DrawBox(0, 0, 2, 2, 0, AsInt(kRed), kNoFill, 0);
  EXPECT_EQ(Sketch(Picture(), {{kWhite, '.'}, {kRed, '#'}}), (Rows{"###", "#.#", "###"}));
}

// Rounded corners: the straight parts of the edges stay where a square box has them, the corner
// pixels themselves are cut off, nothing lands outside the box, and the fill stays inside.
TEST_F(Drawing, RoundedBoxStaysWithinItsEdges) {
  MakeBitmap(13, 11);
  SetInclusive(true);
  // Inclusive, so the box covers columns 1 to 11 and rows 1 to 9, leaving a margin one pixel wide
  // on every side in which a stray pixel would show.
  DrawBox(1, 1, 11, 9, 50, AsInt(kRed), AsInt(kBlue), 0);
  const Rows sketch = Sketch(Picture(), {{kWhite, '.'}, {kRed, '#'}, {kBlue, 'b'}});
  EXPECT_EQ(sketch[0], ".............");
  EXPECT_EQ(sketch[10], ".............");
  for (const std::string& row : sketch) {
    EXPECT_EQ(row.front(), '.');
    EXPECT_EQ(row.back(), '.');
  }
  EXPECT_EQ(sketch[1][6], '#');   // middle of the top edge
  EXPECT_EQ(sketch[9][6], '#');   // middle of the bottom edge
  EXPECT_EQ(sketch[5][1], '#');   // middle of the left edge
  EXPECT_EQ(sketch[5][11], '#');  // middle of the right edge
  EXPECT_EQ(sketch[5][6], 'b');   // the centre
  EXPECT_EQ(sketch[1][1], '.');   // corners cut off
  EXPECT_EQ(sketch[9][11], '.');
  // Sketch marks colours missing from its list with '?', so smoothed edge pixels blended from two
  // colours would be caught here.
  EXPECT_EQ(Joined(sketch).find('?'), std::string::npos) << "only line, fill and untouched pixels";
}

// The corners sit at both ends of the int range, where adding to or subtracting from a coordinate
// could wrap round into the picture. The second box shares the picture's rows, so only its columns
// keep it out.
TEST_F(Drawing, RoundedBoxesFarOutsideDrawNothing) {
  MakeBitmap(4, 4);
  DrawBox(INT_MIN, INT_MIN, INT_MIN + 10, INT_MIN + 10, 30, AsInt(kRed), AsInt(kBlue), 0);
  DrawBox(INT_MAX - 10, 0, INT_MAX, 3, 30, AsInt(kRed), AsInt(kBlue), 0);
  EXPECT_EQ(Sketch(Picture(), {{kWhite, '.'}}), (Rows{"....", "....", "....", "...."}));
}

// Blank text shows just its box, so the box's place and size can be checked exactly without
// depending on glyph shapes.
TEST_F(Drawing, PrintTextFillsABoxAtTheTextPositionAndMovesOneLineDown) {
  MakeBitmap(60, 50);
  SetTargetColors(AsInt(kBlack), AsInt(kRed));
  SetTextPos(3, 4);
  PrintText("  ");
  const QRect box = InkedArea(Picture(), kWhite);
  ASSERT_FALSE(box.isEmpty());
  EXPECT_EQ(box.topLeft(), QPoint(3, 4));
  // The cut-out must be red throughout, since the bounding box alone would also fit a box with
  // gaps.
  EXPECT_EQ(Sketch(Picture().copy(box), {{kRed, 'r'}}), Rows(box.height(), std::string(box.width(), 'r')));
  EXPECT_EQ(bitmap->textPos, QPoint(0, 4 + box.height()));

  ClearTarget(AsInt(kWhite), 0);
  SetTextPos(3, 4);
  PrintText("  ");
  PrintText("  ");
  // The second line starts at column 0, not 3, because printing returns the position to the left
  // edge. The union therefore runs from column 0 to the first box's right edge and is two lines
  // high. The bitmap must hold both lines in full, or clipping would shorten the measured area.
  EXPECT_EQ(InkedArea(Picture(), kWhite), QRect(0, 4, box.right() + 1, 2 * box.height()));
  EXPECT_EQ(Picture().pixel(0, 4 + box.height()), ToQRgb(kRed));
  EXPECT_EQ(Picture().pixel(0, 4), ToQRgb(kWhite));
}

// Red and blue must both appear and nothing else may, which rules out smoothed glyph edges. The
// corner pixel at the text position belongs to the box, not to a glyph.
TEST_F(Drawing, PrintTextDrawsGlyphsInTheForegroundColour) {
  MakeBitmap(60, 30);
  SetTargetColors(AsInt(kBlue), AsInt(kRed));
  SetTextPos(2, 2);
  PrintText("HM");
  const std::string all = Joined(Sketch(Picture(), {{kWhite, '.'}, {kRed, 'r'}, {kBlue, 'b'}}));
  EXPECT_NE(all.find('b'), std::string::npos) << "glyph pixels in the foreground colour";
  EXPECT_NE(all.find('r'), std::string::npos) << "the box around them";
  EXPECT_EQ(all.find('?'), std::string::npos) << "no blended pixels";
  EXPECT_EQ(Picture().pixel(2, 2), ToQRgb(kRed));
}

TEST_F(Drawing, TransparentTextLeavesTheBackgroundAlone) {
  MakeBitmap(60, 30);
  SetTargetColors(AsInt(kBlue), kTransparentText);
  SetTextPos(2, 2);
  PrintText("  ");
  EXPECT_TRUE(InkedArea(Picture(), kWhite).isEmpty());
  // The blank text has already moved the position down a line, so these glyphs start at column 0
  // of the second line.
  PrintText("HM");
  EXPECT_FALSE(InkedArea(Picture(), kWhite).isEmpty()) << "glyphs drawn";
  EXPECT_EQ(Joined(Sketch(Picture(), {{kWhite, '.'}, {kBlue, 'b'}})).find('?'), std::string::npos)
      << "only glyph pixels on the untouched background";
}

TEST_F(Drawing, SetTargetFontChangesTheLineHeight) {
  MakeBitmap(200, 120);
  SetTargetColors(kKeepColor, AsInt(kRed));
  PrintText("  ");
  // The position is (0, 0) after MakeBitmap's clear, so its y after one print is the line height.
  const int smallLine = bitmap->textPos.y();
  ClearTarget(AsInt(kWhite), 0);
  SetTargetFont(QFont(QStringLiteral("Sans"), 28));
  PrintText("  ");
  // ClearTarget put the position back at the top, so the box's height must equal the new y. The
  // bitmap is large enough to show the bigger line uncut.
  const QRect box = InkedArea(Picture(), kWhite);
  EXPECT_GT(box.height(), 2 * smallLine);
  EXPECT_EQ(bitmap->textPos, QPoint(0, box.height()));
}

// Empty text draws no box but still ends the line: x returns to 0 and y moves down.
TEST_F(Drawing, EmptyAndFarAwayTextDrawNothing) {
  MakeBitmap(10, 10);
  SetTargetColors(kKeepColor, AsInt(kRed));
  SetTextPos(2, 1);
  PrintText(QString());
  EXPECT_TRUE(InkedArea(Picture(), kWhite).isEmpty());
  EXPECT_EQ(bitmap->textPos.x(), 0);
  EXPECT_GT(bitmap->textPos.y(), 1);
  // Two positions sit at the int limits, where adding the text's size could overflow. (-500, 0) is
  // too far left for the short text to reach the picture, and row 11 lies below its last row, 9.
  // The position is set anew each time because printing moves it.
  for (const QPoint at : {QPoint(INT_MAX, INT_MAX), QPoint(INT_MIN, INT_MIN), QPoint(-500, 0), QPoint(0, 11)}) {
    SetTextPos(at.x(), at.y());
    PrintText("far away");
  }
  EXPECT_TRUE(InkedArea(Picture(), kWhite).isEmpty());
}

}  // namespace
}  // namespace canvas_test
