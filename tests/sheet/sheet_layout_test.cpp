// The sheet's layout: how many columns and rows, where each cell lies, and where a cell is cut from
// the turning square.
#include "sheet/sheet_layout.h"

#include <gtest/gtest.h>

namespace {

struct GridCase {
  int frames;
  int columns;
  int rows;
};

class SheetGridTest : public testing::TestWithParam<GridCase> {};

// The columns are the square root rounded up and the rows are as many as the frames then need: for
// 7 frames the root 2.65 gives 3 columns, and 7 / 3 gives 3 rows, the last holding one frame.
TEST_P(SheetGridTest, RowsHoldTheRoundedUpSquareRootOfTheFrameCount) {
  const GridCase c = GetParam();
  const SheetLayout layout = LayOutSheet(c.frames, QRect(0, 0, 10, 10), 20, QPoint(10, 10));
  EXPECT_EQ(layout.columns, c.columns);
  EXPECT_EQ(layout.rows, c.rows);
  EXPECT_EQ(layout.SheetSize(), QSize(c.columns * 10, c.rows * 10));
  const QRect last = layout.FrameRect(c.frames - 1);
  // Frame n lies in column n % columns and row n / columns: the last of 17 frames is number 16, in
  // column 1 and row 3 of 5 columns, so at (10, 30).
  EXPECT_EQ(last, QRect(((c.frames - 1) % c.columns) * 10, ((c.frames - 1) / c.columns) * 10, 10, 10));
  // QRect's bottom() is the last row inside the rectangle, one less than y plus height, hence the
  // - 1.
  EXPECT_LE(last.bottom(), layout.SheetSize().height() - 1);
}

// The counts lie at and just past the squares, where the columns change: 16 gives 4 and 17 gives
// 5. Both 359 and 360 lie between 18 x 18 = 324 and 19 x 19 = 361.
INSTANTIATE_TEST_SUITE_P(FrameCounts, SheetGridTest,
                         testing::Values(GridCase{1, 1, 1}, GridCase{2, 2, 1}, GridCase{3, 2, 2}, GridCase{4, 2, 2},
                                         GridCase{5, 3, 2}, GridCase{7, 3, 3}, GridCase{9, 3, 3}, GridCase{10, 4, 3},
                                         GridCase{16, 4, 4}, GridCase{17, 5, 4}, GridCase{99, 10, 10},
                                         GridCase{359, 19, 19}, GridCase{360, 19, 19}));

TEST(SheetLayoutTest, FramesFillEachRowLeftToRightBeforeTheNext) {
  const SheetLayout layout = LayOutSheet(7, QRect(0, 0, 6, 6), 8, QPoint(4, 4));
  EXPECT_EQ(layout.FrameRect(0), QRect(0, 0, 6, 6));
  EXPECT_EQ(layout.FrameRect(2), QRect(12, 0, 6, 6));
  EXPECT_EQ(layout.FrameRect(3), QRect(0, 6, 6, 6));
  EXPECT_EQ(layout.FrameRect(6), QRect(0, 12, 6, 6));
}

// The drawn area, the pivot and the origin are given in the turning square, whose side is `side`.
struct CellCase {
  const char* name;
  QRect drawn;
  int side;
  QPoint pivot;
  int cell;
  QPoint origin;
};

class SheetCellTest : public testing::TestWithParam<CellCase> {};

TEST_P(SheetCellTest, CellIsTheDrawnAreaSquaredAroundItsMiddle) {
  const CellCase& c = GetParam();
  const SheetLayout layout = LayOutSheet(4, c.drawn, c.side, c.pivot);
  EXPECT_EQ(layout.cell, c.cell);
  EXPECT_EQ(layout.cellOrigin, c.origin);
  // The centre is the pivot measured from the cell's corner and may lie outside the cell: for
  // single_pixel it is (7, 7) - (7, 9) = (0, -2).
  EXPECT_EQ(layout.centre, c.pivot - c.origin);
  EXPECT_TRUE(QRect(layout.cellOrigin, QSize(layout.cell, layout.cell)).contains(c.drawn));
}

// The cell's side is the longer side of the drawn area, and the spare room is halved, rounding
// down: tall_odd_padding has 18 - 5 = 13 to spare, so x is 8 - 6 = 2. The cell is then pushed back
// into the square: wide_at_the_top_edge would start at y = -7 and starts at 0, and
// tall_at_the_right_edge would start at x = 11 and starts at 20 - 16 = 4.
INSTANTIATE_TEST_SUITE_P(
    DrawnAreas, SheetCellTest,
    testing::Values(CellCase{"square", QRect(5, 5, 10, 10), 20, QPoint(10, 10), 10, QPoint(5, 5)},
                    CellCase{"wide", QRect(2, 8, 16, 4), 20, QPoint(10, 10), 16, QPoint(2, 2)},
                    CellCase{"tall_odd_padding", QRect(8, 1, 5, 18), 20, QPoint(10, 10), 18, QPoint(2, 1)},
                    CellCase{"wide_at_the_top_edge", QRect(1, 0, 18, 3), 20, QPoint(10, 10), 18, QPoint(1, 0)},
                    CellCase{"tall_at_the_right_edge", QRect(17, 2, 3, 16), 20, QPoint(10, 10), 16, QPoint(4, 2)},
                    CellCase{"single_pixel", QRect(7, 9, 1, 1), 15, QPoint(7, 7), 1, QPoint(7, 9)},
                    CellCase{"whole_square", QRect(0, 0, 9, 9), 9, QPoint(4, 4), 9, QPoint(0, 0)}),
    [](const testing::TestParamInfo<CellCase>& param) { return std::string(param.param.name); });

struct PaddingCase {
  int frames;
  int padding;
  bool powerOfTwo;
  QSize sheet;
  QRect last;  // the last frame's cell
};

// Padding goes before, between and after the cells of 10 pixels; powers of two round the sides up
// and leave the cells where they were.
TEST(SheetLayoutTest, PaddingAndPowersOfTwoMoveNoCellWithinItself) {
  // Five frames with padding 2 take 3 columns and 2 rows: 3 * 10 + 4 * 2 = 38 by 2 * 10 + 3 * 2 =
  // 26, with the last cell at 2 + 12 = 14 both ways. With padding 3 the sides 42 and 29 round up
  // to 64 and 32, each for itself.
  const PaddingCase cases[] = {
      {4, 0, false, {20, 20}, {10, 10, 10, 10}},  {4, 1, false, {23, 23}, {12, 12, 10, 10}},
      {5, 2, false, {38, 26}, {14, 14, 10, 10}},  {4, 0, true, {32, 32}, {10, 10, 10, 10}},
      {5, 3, true, {64, 32}, {16, 16, 10, 10}},   {2, 0, true, {32, 16}, {10, 0, 10, 10}},
      {16, 4, true, {64, 64}, {46, 46, 10, 10}},  {17, 0, true, {64, 64}, {10, 30, 10, 10}},
  };
  for (const PaddingCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frames << " frames, padding " << c.padding << (c.powerOfTwo ? ", 2^n" : ""));
    const SheetLayout layout = LayOutSheet(c.frames, QRect(3, 4, 10, 10), 20, QPoint(10, 10), c.padding, c.powerOfTwo);
    EXPECT_EQ(layout.SheetSize(), c.sheet);
    EXPECT_EQ(layout.FrameRect(c.frames - 1), c.last);
    EXPECT_EQ(layout.FrameRect(0).topLeft(), QPoint(c.padding, c.padding));
    EXPECT_EQ(layout.cellOrigin, QPoint(3, 4)) << "the cell is cut from the same place";
  }
}

TEST(SheetLayoutTest, ASheetBeyondTheLargestIntHasNoSize) {
  // 19 columns of 200000000 pixels make 3800000000, above the largest int of 2147483647. The size
  // must come out empty, not wrapped round to a number that looks usable.
  const SheetLayout layout = LayOutSheet(360, QRect(0, 0, 200000000, 200000000), 200000000, QPoint(0, 0), 256, true);
  EXPECT_TRUE(layout.SheetSize().isEmpty());
}

}  // namespace
