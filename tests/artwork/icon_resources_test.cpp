// The icons compiled into artwork_icons load from a program that links the library, by
// name in any letter case, at the sizes they are stored in.
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QSet>
#include <QString>
#include <algorithm>
#include <limits>

#include "artwork/icon_resources.h"

namespace {

// One icon and the sizes it must offer; the tests take `sizes` as ascending and not empty.
struct IconCase {
  const char* name;
  QList<int> sizes;  // stored sizes, smallest first
};

// The tests that walk all icons read this table, so a new icon is covered once it has a row. Each
// row holds the size 24, at which EveryIconHasItsOwnPicture compares them.
const IconCase kIconCases[] = {
    {"logo", {16, 24, 32, 48, 64, 128, 256}},
    {"spinmark", {16, 24, 32, 48, 64, 128, 256}},
    {"xopen", {24}},
    {"xclear", {24}},
    {"xreset", {24}},
    {"xcentered", {24}},
    {"xautoclear", {24}},
    {"xhelp", {24}},
    {"xonlyone", {24}},
    {"xoutlines", {24}},
    {"xzoom", {24}},
    {"xopen-dark", {24}},
    {"xclear-dark", {24}},
    {"xreset-dark", {24}},
    {"xcentered-dark", {24}},
    {"xautoclear-dark", {24}},
    {"xhelp-dark", {24}},
    {"xonlyone-dark", {24}},
    {"xoutlines-dark", {24}},
    {"xzoom-dark", {24}},
};

// The same name in lower case, upper case and mixed case.
QStringList Spellings(const char* name) {
  const QString lower = QString::fromLatin1(name);
  QString mixed = lower;
  // Raises only the first letter, "xopen" to "Xopen", so the name must not be empty.
  mixed[0] = mixed[0].toUpper();
  return {lower, lower.toUpper(), mixed};
}

// Sorted so that the result can be compared with IconCase::sizes whatever order the icon reports.
// A size that is not square fails here, since only the width is passed on.
QList<int> SquareSizes(const QIcon& icon) {
  QList<int> sizes;
  for (const QSize& size : icon.availableSizes()) {
    EXPECT_EQ(size.width(), size.height());
    sizes.append(size.width());
  }
  std::sort(sizes.begin(), sizes.end());
  return sizes;
}

// A picture with a see-through background and a clearly visible drawing on it.
void ExpectDrawnPicture(const QImage& image) {
  int clear = 0, visible = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Alpha from 1 to 127 counts as neither, so a faint haze cannot pass for a drawing.
      const int alpha = qAlpha(image.pixel(x, y));
      clear += alpha == 0;
      visible += alpha >= 128;
    }
  }
  const int area = image.width() * image.height();
  EXPECT_GT(clear, 0);
  // At 24 x 24 this asks for more than 72 of the 576 pixels.
  EXPECT_GT(visible, area / 8);
}

TEST(IconResources, EveryIconLoadsInAnyCaseWithItsStoredSizes) {
  for (const IconCase& icon : kIconCases) {
    for (const QString& spelling : Spellings(icon.name)) {
      SCOPED_TRACE(spelling.toStdString());
      const QIcon loaded = LoadIconResource(spelling);
      ASSERT_FALSE(loaded.isNull());
      EXPECT_EQ(SquareSizes(loaded), icon.sizes);
      EXPECT_FALSE(loaded.pixmap(icon.sizes.front()).isNull());
    }
  }
}

TEST(IconResources, StoredSizesComeBackExactlyAndAreDrawn) {
  for (const IconCase& icon : kIconCases) {
    for (const int size : icon.sizes) {
      SCOPED_TRACE(std::string(icon.name) + " " + std::to_string(size));
      // The upper-case name checks that images, and not just icons, are found in any letter case.
      const QImage image = LoadIconImage(QString::fromLatin1(icon.name).toUpper(), size);
      ASSERT_FALSE(image.isNull());
      EXPECT_EQ(image.size(), QSize(size, size));
      EXPECT_EQ(image.format(), QImage::Format_ARGB32);
      ExpectDrawnPicture(image);
    }
  }
}

// Catches two names wired to the same file.
TEST(IconResources, EveryIconHasItsOwnPicture) {
  QSet<QByteArray> seen;
  for (const IconCase& icon : kIconCases) {
    const QImage image = LoadIconImage(QString::fromLatin1(icon.name), 24);
    // The constructor copies the pixels, so the set's entries outlive `image`. All pictures are
    // fetched at one size and format, so equal bytes mean equal pictures.
    const QByteArray bits(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    EXPECT_FALSE(seen.contains(bits)) << icon.name;
    seen.insert(bits);
  }
}

// Covers shrinking and enlarging, from a single pixel to 1024; "logo" at 64 is a stored size and
// must come through the same call unchanged in size.
TEST(IconResources, MissingSizesAreScaledToExactlyThatSize) {
  const struct {
    const char* name;
    int size;
  } cases[] = {{"logo", 1}, {"logo", 20}, {"logo", 64}, {"xopen", 16}, {"xzoom", 48}, {"xhelp", 1024}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.size));
    const QImage image = LoadIconImage(QString::fromLatin1(c.name), c.size);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(c.size, c.size));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
  }
}

// A size between stored ones is made from the next larger picture, not blown up from a smaller.
TEST(IconResources, InBetweenSizeIsScaledDownFromTheNextLarger) {
  // 28 lies between the stored 24 and 32. The comparison is exact, so the loader has to scale
  // smoothly from 32 and end in the same format; a picture enlarged from 24 would differ.
  const QImage from32 = LoadIconImage(QStringLiteral("logo"), 32)
                            .scaled(28, 28, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(LoadIconImage(QStringLiteral("logo"), 28), from32);
}

TEST(IconResources, UnknownNamesAndBadSizesGiveNull) {
  // Near misses of real names: a size or file suffix, a resource path, a bare first letter, a
  // trailing space. A name has to match as a whole, letter case aside.
  const char* unknown[] = {"", "nosuch", "logo16", "logo1", "xopen.png", ":/icons/xopen.png", "x", "xopen ", "world"};
  for (const char* name : unknown) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(LoadIconResource(QString::fromLatin1(name)).isNull());
    EXPECT_TRUE(LoadIconImage(QString::fromLatin1(name), 24).isNull());
  }
  // Sizes on both sides of the valid range, with the first one above the limit and the largest
  // int, give null rather than a clamped picture.
  for (const int size : {0, -1, -24, kMaxIconImageSize + 1, std::numeric_limits<int>::max()}) {
    SCOPED_TRACE(size);
    EXPECT_TRUE(LoadIconImage(QStringLiteral("logo"), size).isNull());
  }
}

}  // namespace
