// The colour-keeping 2x enlargement: which colours count as one, how the corners of stairs fill,
// and that no pixel ever takes a colour from beyond its own neighbours.
#include "sheet/pixel_art_scaler.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QSet>
#include <cstring>
#include <ostream>
#include <vector>

namespace {

constexpr QRgb kKey = 0xFF000000;
constexpr QRgb kGround = 0xFF2040A0;
constexpr QRgb kInk = 0xFFF0E010;
constexpr QRgb kInkShade = 0xFFE8D81C;  // within the distance of alike colours from kInk
constexpr QRgb kRed = 0xFFD02020;

QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y); }

template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& param) {
  return param.param.name;
}

// Rows of one character a pixel: '.' key, 'g' ground, 'i' ink, 's' ink shade, 'r' red.
QImage Picture(const std::vector<const char*>& rows) {
  const int width = static_cast<int>(std::strlen(rows.front()));
  QImage image(width, static_cast<int>(rows.size()), QImage::Format_RGB32);
  int y = 0;
  for (const char* row : rows) {
    for (int x = 0; x < width; ++x) {
      const char c = row[x];
      image.setPixel(x, y, c == 'g' ? kGround : c == 'i' ? kInk : c == 's' ? kInkShade : c == 'r' ? kRed : kKey);
    }
    ++y;
  }
  return image;
}

struct AlikeCase {
  const char* name;
  QRgb a, b;
  bool alike;
};

std::ostream& operator<<(std::ostream& out, const AlikeCase& c) { return out << c.name; }

class ColoursAlikeTest : public testing::TestWithParam<AlikeCase> {};

TEST_P(ColoursAlikeTest, ComparesColoursAndKeepsTheKeyApart) {
  const AlikeCase& c = GetParam();
  EXPECT_EQ(ColoursAlike(c.a, c.b, kKey), c.alike);
  EXPECT_EQ(ColoursAlike(c.b, c.a, kKey), c.alike) << "not symmetric";
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, ColoursAlikeTest,
    testing::Values(AlikeCase{"equal", kInk, kInk, true}, AlikeCase{"close_shades", kInk, kInkShade, true},
                    AlikeCase{"alpha_bytes_ignored", kInk, kInk & 0x00FFFFFF, true},
                    AlikeCase{"just_within", 0xFF808080, 0xFF909090, true},
                    AlikeCase{"just_beyond", 0xFF808080, 0xFF909091, false},
                    AlikeCase{"different_hues", kInk, kRed, false}, AlikeCase{"key_with_key", kKey, kKey, true},
                    AlikeCase{"key_with_a_near_black", kKey, 0xFF010101, false}),
    CaseName<AlikeCase>);

// Within the image; its outer corners meet the transparent outside and round off.
TEST(EnlargePixelArt2x, DoublesTheSizeAndKeepsALonePixelWhole) {
  const QImage large = EnlargePixelArt2x(Picture({"ggggg", "ggggg", "ggigg", "ggggg", "ggggg"}), kKey);
  ASSERT_EQ(large.size(), QSize(10, 10));
  EXPECT_EQ(At(large, 0, 0), kKey);
  for (int y = 2; y < 8; ++y) {
    for (int x = 2; x < 8; ++x) {
      const bool middle = x / 2 == 2 && y / 2 == 2;
      EXPECT_EQ(At(large, x, y), middle ? kInk : kGround) << x << "," << y;
    }
  }
}

// A one-pixel diagonal of ink: the ground pixels beside two ink pixels take ink at the corner they
// share, so that the stairs become a band of even width; ink shades count as ink, red does not.
struct StairCase {
  const char* name;
  std::vector<const char*> rows;
  bool filled;
};

std::ostream& operator<<(std::ostream& out, const StairCase& c) { return out << c.name; }

class StairCornersTest : public testing::TestWithParam<StairCase> {};

TEST_P(StairCornersTest, FillsTheCornersOfADiagonalOfAlikeColours) {
  const QImage small = Picture(GetParam().rows);
  const QImage large = EnlargePixelArt2x(small, kKey);
  // Ground pixel (2, 1) lies beside the ink at (1, 1) and (2, 2): its lower left corner; ground
  // pixel (1, 2) likewise, its upper right corner.
  const QRgb first = At(small, 1, 1);
  EXPECT_EQ(At(large, 4, 3) != kGround, GetParam().filled);
  EXPECT_EQ(At(large, 3, 4) != kGround, GetParam().filled);
  if (GetParam().filled) {
    EXPECT_TRUE(ColoursAlike(At(large, 4, 3), first, kKey));
    EXPECT_TRUE(ColoursAlike(At(large, 3, 4), first, kKey));
  }
  for (const QPoint p : {QPoint(4, 2), QPoint(5, 2), QPoint(5, 3), QPoint(2, 4), QPoint(2, 5), QPoint(3, 5)}) {
    EXPECT_EQ(At(large, p.x(), p.y()), kGround) << "the ground far from the corner changed at " << p.x() << "," << p.y();
  }
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) {
      EXPECT_EQ(At(large, 2 + x, 2 + y), first) << "an ink pixel lost its own corner";
      EXPECT_EQ(At(large, 4 + x, 4 + y), At(small, 2, 2)) << "an ink pixel lost its own corner";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Diagonals, StairCornersTest,
                         testing::Values(StairCase{"one_colour", {"ggggg", "giggg", "ggigg", "gggig", "ggggg"}, true},
                                         StairCase{"close_shades", {"ggggg", "giggg", "ggsgg", "gggig", "ggggg"}, true},
                                         StairCase{"different_colours", {"ggggg", "giggg", "ggrgg", "gggig", "ggggg"}, false}),
                         CaseName<StairCase>);

// A key-coloured diagonal through ground fills its corners with the key like any colour, so that
// transparent areas keep their share of the edge.
TEST(EnlargePixelArt2x, TreatsTheKeyAsAColourOfItsOwn) {
  const QImage large = EnlargePixelArt2x(Picture({"gggg", "g.gg", "gg.g", "gggg"}), kKey);
  EXPECT_EQ(At(large, 4, 3), kKey);
  EXPECT_EQ(At(large, 3, 4), kKey);
  EXPECT_EQ(At(large, 5, 2), kGround);
}

// Every new pixel takes the colour of its own pixel or of one of the four beside it, the key
// beyond the edges.
TEST(EnlargePixelArt2x, TakesEveryColourFromTheNeighbourhood) {
  QRandomGenerator random(7);
  const QRgb palette[] = {kKey, kGround, kInk, kInkShade, kRed};
  QImage small(23, 17, QImage::Format_RGB32);
  for (int y = 0; y < small.height(); ++y) {
    for (int x = 0; x < small.width(); ++x) small.setPixel(x, y, palette[random.bounded(5)]);
  }
  const QImage large = EnlargePixelArt2x(small, kKey);
  int changed = 0;
  for (int y = 0; y < large.height(); ++y) {
    for (int x = 0; x < large.width(); ++x) {
      const int sx = x / 2, sy = y / 2;
      QSet<QRgb> allowed{At(small, sx, sy)};
      for (const QPoint d : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)}) {
        allowed << (small.rect().contains(QPoint(sx, sy) + d) ? At(small, sx + d.x(), sy + d.y()) : kKey);
      }
      EXPECT_TRUE(allowed.contains(At(large, x, y))) << x << "," << y;
      changed += At(large, x, y) != At(small, sx, sy);
    }
  }
  EXPECT_GT(changed, 0) << "the enlargement only repeated pixels";
}

}  // namespace
