// Scaling the decoded sprite: exact sizes, colour over black, pixel-centred enlargement, and
// enlarged parts equal to the same part of the whole.
#include "render/sprite_scale.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

QImage Grey(const std::vector<int>& levels, int height = 1) {
  QImage image(static_cast<int>(levels.size()), height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(levels[x], levels[x], levels[x]));
  }
  return image;
}

std::vector<int> GreyRow(const ScaledSprite& scaled, int y) {
  std::vector<int> levels;
  for (int x = 0; x < scaled.pixels.width(); ++x) levels.push_back(qGreen(scaled.pixels.pixel(x, y)));
  return levels;
}

// Output centres map onto source centres: the outer pixels of a doubled edge hold the source
// colours, the inner ones lie a quarter and three quarters of the way across.
TEST(SpriteScale, EnlargesWithPixelCentresLinedUp) {
  const QImage source = Grey({0, 255});
  const ScaledSprite doubled = ScaleOverBlack(source, 4, 1, QRect(0, 0, 4, 1));
  EXPECT_EQ(doubled.origin, QPoint(0, 0));
  EXPECT_EQ(GreyRow(doubled, 0), (std::vector<int>{0, 63, 191, 255}));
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
  for (const QSize size : {QSize(2, 1), QSize(6, 3)}) {
    const ScaledSprite scaled = ScaleOverBlack(source, size.width(), size.height(), QRect(QPoint(0, 0), size));
    ASSERT_EQ(scaled.pixels.size(), size);
    EXPECT_EQ(scaled.pixels.pixel(0, 0) & 0xFFFFFF, 0u);
    const QRgb half = scaled.pixels.pixel(size.width() - 1, 0);
    EXPECT_NEAR(qRed(half), 100, 1);
    EXPECT_NEAR(qGreen(half), 50, 1);
    EXPECT_NEAR(qBlue(half), 20, 1);
  }
}

TEST(SpriteScale, ReducesToTheExactSizeWithAreaColours) {
  QImage source(8, 6, QImage::Format_RGB32);
  source.fill(qRgb(30, 160, 90));
  const ScaledSprite reduced = ScaleOverBlack(source, 3, 2, QRect(0, 0, 3, 2));
  ASSERT_EQ(reduced.pixels.size(), QSize(3, 2));
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(reduced.pixels.pixel(x, y) & 0xFFFFFF, 0x1EA05Au);
  }
}

TEST(SpriteScale, KeepsAnUnscaledImageAsItIs) {
  const QImage source = Grey({10, 20, 30}, 2);
  const ScaledSprite same = ScaleOverBlack(source, 3, 2, QRect(1, 1, 1, 1));
  EXPECT_EQ(same.origin, QPoint(0, 0));
  EXPECT_EQ(same.pixels, source);
}

}  // namespace
