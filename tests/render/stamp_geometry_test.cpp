/*
 * Runs sprite sizes, angles, targets and zooms through ComputeStampGeometry and compares the
 * sizes, corners and rectangles it returns with tables of expected numbers. Each row of the larger
 * table becomes a test of its own, named after the row, and covers turning, odd sizes, empty
 * images, negative zoom and values beyond 32 bits. The smaller table is walked in a single test
 * and pins down how a scaled width or height is rounded. No file or bitmap takes part, so a
 * failure here points at the arithmetic alone.
 */
#include "render/stamp_geometry.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>

// Stands outside the unnamed namespace because gtest looks for a printer in the namespace of the
// type; with it a failed comparison shows coordinates.
static std::ostream& operator<<(std::ostream& out, const StampRect& r) {
  return out << '(' << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ')';
}
static std::ostream& operator<<(std::ostream& out, const StampPoint& p) {
  return out << '(' << p.x << ", " << p.y << ')';
}

namespace {

// The nearest float lies slightly past a quarter turn, so its cosine is not quite zero; the
// corners in the quarter-turn rows must still come out at whole pixels such as (84, 9).
constexpr float kQuarterTurn = 1.57079632679489662f;

struct GeometryCase {
  const char* name;
  std::int32_t width, height;
  float angle;
  StampPoint target;
  std::int32_t centered;
  std::int32_t zoom;
  // 64 bits wide because the largest zoom row passes 32 bits. For 100 x 50, S is the diagonal
  // 111.8 plus 6, rounded to 118, and C is 59; where S is the odd 187, C is 93. An empty image
  // still has S = 6.
  std::int64_t W, H, S, C;
  // ox is 1 in the two rows that place an odd width by its corner, and there both outlines shift
  // right by one pixel; centring the same image gives 0.
  int ox, oy;
  // Positions inside the square. In the centred quarter-turn row the image's top-left offset from
  // the centre, (-50, -25), turns into (25, -50), and adding 59 to each gives P0 = (84, 9).
  StampPoint P0, P1, P2;
  // Edges are inclusive: 150 to 249 is 100 pixels, and an empty image ends one pixel before it
  // starts. Turning does not alter the rectangles: the quarter-turn rows repeat those of the
  // unturned image. Unless ox shifts them, the outlines lie one pixel outside.
  StampRect stampRect, imageRect, squareOutline, imageOutline, centreMark;
};

// One case a row: its inputs and sizes, its three corners, its five rectangles.
// clang-format off
const GeometryCase kCases[] = {
    {"wide image centred", 100, 50, 0.0f, {200, 125}, 1, 100, 100, 50, 118, 59, 0, 0,
     {9, 34}, {109, 34}, {9, 84},
     {141, 66, 258, 183}, {150, 100, 249, 149}, {140, 65, 259, 184}, {149, 99, 250, 150}, {196, 121, 202, 127}},
    {"wide image at its corner", 100, 50, 0.0f, {200, 125}, 0, 100, 100, 50, 118, 59, 0, 0,
     {9, 34}, {109, 34}, {9, 84},
     {191, 91, 308, 208}, {200, 125, 299, 174}, {190, 90, 309, 209}, {199, 124, 300, 175}, {246, 146, 252, 152}},
    {"quarter turn centred", 100, 50, kQuarterTurn, {200, 125}, 1, 100, 100, 50, 118, 59, 0, 0,
     {84, 9}, {84, 109}, {34, 9},
     {141, 66, 258, 183}, {150, 100, 249, 149}, {140, 65, 259, 184}, {149, 99, 250, 150}, {196, 121, 202, 127}},
    {"quarter turn at its corner", 100, 50, kQuarterTurn, {200, 125}, 0, 100, 100, 50, 118, 59, 0, 0,
     {84, 9}, {84, 109}, {34, 9},
     {191, 91, 308, 208}, {200, 125, 299, 174}, {190, 90, 309, 209}, {199, 124, 300, 175}, {246, 146, 252, 152}},
    {"doubled and turned", 64, 64, 0.5f, {100, 100}, 1, 200, 128, 128, 187, 93, 0, 0,
     {68, 6}, {180, 68}, {6, 118},
     {7, 7, 193, 193}, {36, 36, 163, 163}, {6, 6, 194, 194}, {35, 35, 164, 164}, {96, 96, 102, 102}},
    {"odd size at its corner", 5, 4, 0.0f, {0, 0}, 0, 100, 5, 4, 12, 6, 1, 0,
     {4, 4}, {9, 4}, {4, 8},
     {-3, -4, 8, 7}, {0, 0, 4, 3}, {-3, -5, 10, 8}, {0, -1, 6, 4}, {0, -2, 6, 4}},
    {"odd size centred", 5, 4, 0.0f, {0, 0}, 1, 100, 5, 4, 12, 6, 0, 0,
     {4, 4}, {9, 4}, {4, 8},
     {-6, -6, 5, 5}, {-2, -2, 2, 1}, {-7, -7, 6, 6}, {-3, -3, 3, 2}, {-3, -4, 3, 2}},
    {"image that did not decode", 0, 0, 0.7f, {10, 20}, 0, 100, 0, 0, 6, 3, 0, 0,
     {3, 3}, {3, 3}, {3, 3},
     {7, 17, 12, 22}, {10, 20, 9, 19}, {6, 16, 13, 23}, {9, 19, 10, 20}, {7, 17, 13, 23}},
    {"zoom zero", 100, 50, 0.0f, {50, 50}, 1, 0, 0, 0, 6, 3, 0, 0,
     {3, 3}, {3, 3}, {3, 3},
     {47, 47, 52, 52}, {50, 50, 49, 49}, {46, 46, 53, 53}, {49, 49, 50, 50}, {47, 47, 53, 53}},
    {"negative zoom, even size", 100, 50, 0.0f, {0, 0}, 0, -100, -100, -50, 118, 59, 0, 0,
     {109, 84}, {9, 84}, {109, 34},
     {-109, -84, 8, 33}, {0, 0, -101, -51}, {-110, -85, 9, 34}, {-1, -1, -100, -50}, {-53, -28, -47, -22}},
    {"negative zoom, odd size", 5, 4, 0.0f, {0, 0}, 0, -100, -5, -4, 12, 6, 1, 0,
     {8, 8}, {3, 8}, {8, 4},
     {-8, -8, 3, 3}, {0, 0, -6, -5}, {-8, -9, 5, 4}, {0, -1, -4, -4}, {-5, -5, 1, 1}},
    {"huge image at a huge zoom", 60000, 60000, 0.0f, {0, 0}, 1, 1000000, 600000000, 600000000, 848528143,
     424264071, 0, 0,
     {124264071, 124264071}, {724264071, 124264071}, {124264071, 724264071},
     {-424264071, -424264071, 424264071, 424264071}, {-300000000, -300000000, 299999999, 299999999},
     {-424264072, -424264072, 424264072, 424264072}, {-300000001, -300000001, 300000000, 300000000},
     {-4, -4, 2, 2}},
    // Beyond 32 bits every stored coordinate keeps its low 32 bits.
    {"coordinates past 32 bits wrap", 60000, 60000, 0.0f, {0, 0}, 1, 2147483647, 1288490188200, 1288490188200,
     1822200299143, 911100149571, 0, 0,
     {567083119, 567083119}, {567082519, 567083119}, {567083119, 567082519},
     {-567082819, -567082819, 567082819, 567082819}, {300, 300, -301, -301},
     {-567082820, -567082820, 567082820, 567082820}, {299, 299, -300, -300}, {-3, -3, 3, 3}},
};
// clang-format on

void PrintTo(const GeometryCase& c, std::ostream* out) { *out << c.name; }

class StampGeometryTable : public testing::TestWithParam<GeometryCase> {};

TEST_P(StampGeometryTable, MatchesTheWorkedNumbers) {
  const GeometryCase& c = GetParam();
  const StampGeometry g = ComputeStampGeometry(c.width, c.height, c.angle, c.target, c.centered, c.zoom);
  // EXPECT rather than ASSERT, so one run shows all the values that a change has moved.
  EXPECT_EQ(g.W, c.W);
  EXPECT_EQ(g.H, c.H);
  EXPECT_EQ(g.S, c.S);
  EXPECT_EQ(g.C, c.C);
  EXPECT_EQ(g.ox, c.ox);
  EXPECT_EQ(g.oy, c.oy);
  EXPECT_EQ(g.P0, c.P0);
  EXPECT_EQ(g.P1, c.P1);
  EXPECT_EQ(g.P2, c.P2);
  EXPECT_EQ(g.stampRect, c.stampRect);
  EXPECT_EQ(g.imageRect, c.imageRect);
  EXPECT_EQ(g.squareOutline, c.squareOutline);
  EXPECT_EQ(g.imageOutline, c.imageOutline);
  EXPECT_EQ(g.centreMark, c.centreMark);
}

INSTANTIATE_TEST_SUITE_P(Cases, StampGeometryTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<GeometryCase>& param) {
                           // gtest accepts only letters, digits and underscores here, so "zoom
                           // zero" becomes "zoom_zero". Row names must stay distinct after this
                           // replacement, not just before it.
                           std::string name = param.param.name;
                           for (char& ch : name) {
                             // The cast matters because isalnum is undefined for a negative char.
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

struct ZoomCase {
  std::int32_t size;
  std::int32_t zoom;
  std::int64_t scaled;
};

// Ties go to the even neighbour, and the zoom quotient is formed first in extended precision, so
// 190 x (15 / 100) lands just above 28.5 and 150 x (21 / 100) just below 31.5.
const ZoomCase kZoomCases[] = {
    {2, 25, 0}, {6, 25, 2},    {10, 25, 2},   {14, 25, 4},  {1, 50, 0},
    {3, 50, 2}, {190, 15, 29}, {150, 21, 31}, {7, 400, 28}, {33, -50, -16},
};

// Ties are visible in 10 at 25 percent, 2.5 to 2, and 14 at 25 percent, 3.5 to 4. The rule holds
// below zero too: 33 at -50 percent is -16.5 and gives -16.
TEST(StampGeometryZoom, RoundsTheScaledSizeHalfToEven) {
  for (const ZoomCase& c : kZoomCases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << " zoom " << c.zoom);
    // The size under test goes on one axis at a time with 1 on the other, so width and height are
    // each shown to follow the same rounding.
    const StampGeometry wide = ComputeStampGeometry(c.size, 1, 0.0f, {0, 0}, 0, c.zoom);
    const StampGeometry tall = ComputeStampGeometry(1, c.size, 0.0f, {0, 0}, 0, c.zoom);
    EXPECT_EQ(wide.W, c.scaled);
    EXPECT_EQ(tall.H, c.scaled);
  }
}

}  // namespace
