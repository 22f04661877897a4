// The default sprite that the build leaves in bin/sprites/ suits colour-keyed stamping over
// black: a square picture whose background is fully transparent and whose globe holds no
// pure black pixel that the default key colour would punch out.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QtGlobal>

namespace {

// The programs' folder, bin/ of the build; the tests live in its sibling tests/.
QString ProgramsFolder() {
  const QString fromEnvironment = qEnvironmentVariable("ROTAMARK_BIN");
  return fromEnvironment.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin")
                                   : fromEnvironment;
}

QImage LoadDefaultSprite() {
  const QString path = ProgramsFolder() + QStringLiteral("/sprites/world.png");
  QImageReader reader(path);
  EXPECT_EQ(reader.format(), "png") << path.toStdString();
  return reader.read().convertToFormat(QImage::Format_ARGB32);
}

TEST(DefaultSprite, IsASquarePngOfModestSize) {
  const QImage sprite = LoadDefaultSprite();
  ASSERT_FALSE(sprite.isNull());
  EXPECT_EQ(sprite.width(), sprite.height());
  EXPECT_GE(sprite.width(), 64);
  EXPECT_LE(sprite.width(), 128);
}

TEST(DefaultSprite, CornersAreFullyTransparentAndCentreOpaque) {
  const QImage sprite = LoadDefaultSprite();
  ASSERT_FALSE(sprite.isNull());
  const int last = sprite.width() - 1;
  for (const QPoint corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)}) {
    EXPECT_EQ(qAlpha(sprite.pixel(corner)), 0) << corner.x() << "," << corner.y();
  }
  EXPECT_EQ(qAlpha(sprite.pixel(sprite.width() / 2, sprite.height() / 2)), 255);
}

TEST(DefaultSprite, EveryPixelIsClearOrSolidAndNoSolidPixelIsBlack) {
  const QImage sprite = LoadDefaultSprite();
  ASSERT_FALSE(sprite.isNull());
  int solid = 0;
  for (int y = 0; y < sprite.height(); ++y) {
    for (int x = 0; x < sprite.width(); ++x) {
      const QRgb pixel = sprite.pixel(x, y);
      const int alpha = qAlpha(pixel);
      ASSERT_TRUE(alpha == 0 || alpha == 255) << x << "," << y << " alpha " << alpha;
      if (alpha == 255) {
        ++solid;
        ASSERT_NE(pixel & 0xFFFFFFu, 0u) << "opaque black at " << x << "," << y;
      }
    }
  }
  // A disc fills about pi/4 of its square.
  EXPECT_GT(solid, sprite.width() * sprite.height() / 2);
}

}  // namespace
