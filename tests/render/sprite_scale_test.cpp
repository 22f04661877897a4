// Scaling the decoded sprite: exact sizes, colour over black, pixel-centred enlargement, and
// enlarged parts equal to the same part of the whole, also when made from only the source pixels
// they read.
#include "render/sprite_scale.h"

#include <gtest/gtest.h>

#include <QImage>
#include <ostream>

namespace {

// Each level becomes one column, repeated down every row, with red, green and blue alike so that
// one channel is enough to read it back.
QImage Grey(const std::vector<int>& levels, int height = 1) {
  QImage image(static_cast<int>(levels.size()), height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(levels[x], levels[x], levels[x]));
  }
  return image;
}

// Reads green alone, which suffices for grey input. Both x and y count from the corner of the
// returned pixels, not of the whole scaled image.
std::vector<int> GreyRow(const ScaledSprite& scaled, int y) {
  std::vector<int> levels;
  for (int x = 0; x < scaled.pixels.width(); ++x) levels.push_back(qGreen(scaled.pixels.pixel(x, y)));
  return levels;
}

// Output centres map onto source centres: the outer pixels of a doubled edge hold the source
// colours, the inner ones lie a quarter and three quarters of the way across.
TEST(SpriteScale, EnlargesWithPixelCentresLinedUp) {
  const QImage source = Grey({0, 255});
  // The four output centres fall at -0.25, 0.25, 0.75 and 1.25 source pixels from the first source
  // centre. The outer two clamp to the end colours; the inner two work out to 63.75 and 191.25,
  // expected here with the fraction dropped.
  const ScaledSprite doubled = ScaleOverBlack(source, 4, 1, QRect(0, 0, 4, 1));
  EXPECT_EQ(doubled.origin, QPoint(0, 0));
  EXPECT_EQ(GreyRow(doubled, 0), (std::vector<int>{0, 63, 191, 255}));
  // The turn stands the row up with 0 on top, so scaling down the height must give the same four
  // levels.
  const ScaledSprite tall = ScaleOverBlack(source.transformed(QTransform().rotate(90)), 1, 4, QRect(0, 0, 1, 4));
  std::vector<int> column;
  for (int y = 0; y < 4; ++y) column.push_back(qGreen(tall.pixels.pixel(0, y)));
  EXPECT_EQ(column, (std::vector<int>{0, 63, 191, 255}));
}

TEST(SpriteScale, EnlargesAPartToTheSamePixelsAsTheWhole) {
  const QImage source = Grey({10, 200, 30, 90, 250, 0, 140}, 5);
  const int width = 19, height = 12;  // odd factors, so no two columns share their weights
  const ScaledSprite whole = ScaleOverBlack(source, width, height, QRect(0, 0, width, height));
  ASSERT_EQ(whole.pixels.size(), QSize(width, height));
  for (const QRect part : {QRect(0, 0, 1, 1), QRect(5, 3, 7, 4), QRect(18, 11, 1, 1), QRect(3, 0, 16, 12)}) {
    const ScaledSprite piece = ScaleOverBlack(source, width, height, part);
    ASSERT_EQ(piece.origin, part.topLeft());
    ASSERT_EQ(piece.pixels.size(), part.size());
    EXPECT_EQ(piece.pixels, whole.pixels.copy(part)) << part.x() << ", " << part.y();
  }
}

TEST(SpriteScale, BlendsTransparencyOverBlack) {
  QImage source(2, 1, QImage::Format_ARGB32);
  source.setPixel(0, 0, qRgba(255, 255, 255, 0));
  source.setPixel(1, 0, qRgba(200, 100, 40, 128));
  // At 6 x 3 the first and last output columns lie beyond the outer source centres, so each holds
  // one source pixel unmixed and the same expectations serve both sizes.
  for (const QSize size : {QSize(2, 1), QSize(6, 3)}) {
    const ScaledSprite scaled = ScaleOverBlack(source, size.width(), size.height(), QRect(QPoint(0, 0), size));
    ASSERT_EQ(scaled.pixels.size(), size);
    EXPECT_EQ(scaled.pixels.pixel(0, 0) & 0xFFFFFF, 0u);
    const QRgb half = scaled.pixels.pixel(size.width() - 1, 0);
    // 200, 100 and 40 times 128/255 are 100.4, 50.2 and 20.1; the tolerance of 1 admits either
    // rounding.
    EXPECT_NEAR(qRed(half), 100, 1);
    EXPECT_NEAR(qGreen(half), 50, 1);
    EXPECT_NEAR(qBlue(half), 20, 1);
  }
}

TEST(SpriteScale, ReducesToTheExactSizeWithAreaColours) {
  QImage source(8, 6, QImage::Format_RGB32);
  source.fill(qRgb(30, 160, 90));
  // 8 to 3 is not a whole ratio, so output pixels share source columns. A flat colour survives
  // exactly only if the weights sum to one and no black bleeds in at the borders.
  const ScaledSprite reduced = ScaleOverBlack(source, 3, 2, QRect(0, 0, 3, 2));
  ASSERT_EQ(reduced.pixels.size(), QSize(3, 2));
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(reduced.pixels.pixel(x, y) & 0xFFFFFF, 0x1EA05Au);
  }
}

TEST(SpriteScale, KeepsAnUnscaledImageAsItIs) {
  const QImage source = Grey({10, 20, 30}, 2);
  // One pixel is requested, yet the whole image comes back with origin (0, 0): a caller must find
  // its part through the origin, not assume the result starts at the requested corner.
  const ScaledSprite same = ScaleOverBlack(source, 3, 2, QRect(1, 1, 1, 1));
  EXPECT_EQ(same.origin, QPoint(0, 0));
  EXPECT_EQ(same.pixels, source);
}

// Scaling from only the source pixels that SourcePartRead names, held amid pixels unlike any of
// the image's, gives the needed part as scaling the whole image does.
struct SourcePartCase {
  // Also the suffix of the test's name, so it keeps to letters and digits.
  const char* name;
  QSize scaled;
  // In pixels of the scaled image, not of the source.
  QRect needed;
};

std::ostream& operator<<(std::ostream& out, const SourcePartCase& c) { return out << c.name; }

class SourcePart : public testing::TestWithParam<SourcePartCase> {};

TEST_P(SourcePart, ScalesTheNeededPartAsTheWholeImageDoes) {
  const SourcePartCase& c = GetParam();
  QImage source(7, 5, QImage::Format_RGB32);
  for (int y = 0; y < source.height(); ++y) {
    // Red tells the column and green the row, reaching 222 and 212 within a byte; blue reaches 6 *
    // 4 * 11 = 264, hence the remainder. A pixel taken from the wrong place therefore shows.
    for (int x = 0; x < source.width(); ++x) source.setPixel(x, y, qRgb(x * 37, y * 53, (x * y * 11) % 256));
  }
  const QRect read = SourcePartRead(source.size(), c.scaled.width(), c.scaled.height(), c.needed);
  ASSERT_TRUE(source.rect().contains(read));
  // Leaves a one-pixel magenta margin around the copied pixels, cut off at the image's edges.
  // Source red stops at 222, so a read that strays into the margin brings in a foreign colour.
  const QRect held = read.adjusted(-1, -1, 1, 1) & source.rect();
  QImage heldPixels(held.size(), QImage::Format_RGB32);
  heldPixels.fill(qRgb(255, 0, 255));
  for (int y = read.top(); y <= read.bottom(); ++y) {
    for (int x = read.left(); x <= read.right(); ++x)
      heldPixels.setPixel(x - held.x(), y - held.y(), source.pixel(x, y));
  }
  // The piece's position and the full 7 x 5 size go along, because factors taken from the piece's
  // own size would put the output centres elsewhere.
  const ScaledSprite part =
      ScaleOverBlack(heldPixels, held.topLeft(), source.size(), c.scaled.width(), c.scaled.height(), c.needed);
  const ScaledSprite whole = ScaleOverBlack(source, c.scaled.width(), c.scaled.height(), QRect(QPoint(0, 0), c.scaled));
  // Containment rather than equality, since more than the needed part may come back; the loop then
  // subtracts the origin.
  ASSERT_TRUE(QRect(part.origin, part.pixels.size()).contains(c.needed));
  for (int y = c.needed.top(); y <= c.needed.bottom(); ++y) {
    for (int x = c.needed.left(); x <= c.needed.right(); ++x) {
      ASSERT_EQ(part.pixels.pixel(x - part.origin.x(), y - part.origin.y()), whole.pixels.pixel(x, y))
          << x << ", " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, SourcePart,
                         testing::Values(SourcePartCase{"EnlargedInterior", {19, 12}, {5, 3, 7, 4}},
                                         SourcePartCase{"EnlargedFirstPixel", {19, 12}, {0, 0, 1, 1}},
                                         SourcePartCase{"EnlargedLastPixel", {19, 12}, {18, 11, 1, 1}},
                                         SourcePartCase{"EnlargedWhole", {19, 12}, {0, 0, 19, 12}},
                                         SourcePartCase{"DoubledRows", {14, 10}, {0, 4, 14, 2}},
                                         SourcePartCase{"WiderOnly", {30, 5}, {11, 1, 5, 3}},
                                         SourcePartCase{"SameSize", {7, 5}, {2, 1, 3, 2}},
                                         SourcePartCase{"Reduced", {3, 2}, {1, 0, 1, 2}}),
                         [](const testing::TestParamInfo<SourcePartCase>& param) { return param.param.name; });

}  // namespace
