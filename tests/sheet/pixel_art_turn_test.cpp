// Pixel-art turns of a table of sprites at a table of angles, loaded from real files as an export
// loads them: their colours, the exact quarter turns, what stays transparent, the drawn area, the
// single-pixel details, and the same bytes on every run. Also draws the comparison picture of the
// documentation when asked to.
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>
#include <QTransform>
#include <cmath>
#include <ostream>

#include "canvas/canvas_engine.h"
#include "canvas/pixel_bits.h"
#include "sheet/rotation_sheet.h"
#include "sheet/turnable_sprite.h"
#include "tests/sheet/sheet_sprites.h"

namespace {

constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kMagenta = 0xFF00FF;
constexpr long double kPi = 3.14159265358979323846L;
constexpr QRgb kEyes[] = {qRgb(255, 224, 0), qRgb(90, 255, 120)};
constexpr QRgb kRing = qRgb(224, 112, 32);
constexpr QRgb kBar = qRgb(32, 192, 224);

float Radians(long double degrees) { return static_cast<float>(degrees * kPi / 180); }

// A 16 x 16 sign drawn with one-pixel lines on the key: a ring, a bar inside it and two eyes, each
// a single pixel of a colour of its own; none touches another.
QImage LineArt(COLORREF key) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(ToQRgb(key) | 0xFF000000);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const double distance = std::hypot(x - 7.5, y - 7.5);
      if (std::lround(distance) == 6) image.setPixel(x, y, kRing);
      if (x + y == 15 && x >= 5 && x <= 10) image.setPixel(x, y, kBar);
    }
  }
  image.setPixel(5, 5, kEyes[0]);
  image.setPixel(10, 10, kEyes[1]);
  return image;
}

// A column of colours, one pixel wide.
QImage Strip(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  for (int k = 0; k < width * height; ++k) image.setPixel(k % width, k / width, qRgb(40 + 20 * k, 200 - 15 * k, 90));
  return image;
}

struct SpriteCase {
  const char* name;
  QImage (*draw)(COLORREF key);  // null for the default sprite
  int zoom;
  COLORREF key;
};

std::ostream& operator<<(std::ostream& out, const SpriteCase& c) { return out << c.name; }

QString DefaultSprite() { return qEnvironmentVariable("ROTAMARK_BIN") + QStringLiteral("/sprites/world.png"); }

// The sprite zoomed by whole pixels: each pixel of `size` takes the one under its centre, its
// colour laid over black (premultiplied by Qt).
QImage Zoomed(const QImage& decoded, QSize size) {
  const QImage over = decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage zoomed(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      const auto under = [](int at, int from, int to) { return static_cast<int>(std::floor((at + 0.5) * from / to)); };
      zoomed.setPixel(x, y, over.pixel(under(x, over.width(), size.width()), under(y, over.height(), size.height())));
    }
  }
  return zoomed;
}

QSet<QRgb> ColoursOf(const QImage& image, QRgb key) {
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb colour = image.pixel(x, y) & kColourBits;
      if (colour != key) colours << colour;
    }
  }
  return colours;
}

int DrawnCount(const QImage& image, QRgb key) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) & kColourBits) != key;
  }
  return count;
}

// The drawn pixels beside a transparent one or the image's edge.
int EdgeCount(const QImage& image, QRgb key) {
  const auto drawn = [&](int x, int y) {
    return QRect(image.rect()).contains(x, y) && (image.pixel(x, y) & kColourBits) != key;
  };
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      count += drawn(x, y) && !(drawn(x - 1, y) && drawn(x + 1, y) && drawn(x, y - 1) && drawn(x, y + 1));
    }
  }
  return count;
}

QRect BoundsOf(const QImage& mask) {
  QRect bounds;
  for (int y = 0; y < mask.height(); ++y) {
    for (int x = 0; x < mask.width(); ++x) {
      if (mask.pixelIndex(x, y)) bounds |= QRect(x, y, 1, 1);
    }
  }
  return bounds;
}

class PixelArtTurnTest : public testing::TestWithParam<SpriteCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    const SpriteCase& c = GetParam();
    path_ = c.draw ? SavePng(folder_, c.draw(c.key), QStringLiteral("sprite.png")) : DefaultSprite();
    key_ = ToQRgb(c.key) & kColourBits;
    QString problem;
    pixelArt_ = TurnableSprite::Load(path_, c.zoom, problem, TurnStyle{true, c.key});
    ASSERT_TRUE(pixelArt_) << problem.toStdString();
    plain_ = TurnableSprite::Load(path_, c.zoom, problem);
    ASSERT_TRUE(plain_) << problem.toStdString();
    const QImage decoded(path_);
    const QSize size(static_cast<int>(std::lround(decoded.width() * c.zoom / 100.0)),
                     static_cast<int>(std::lround(decoded.height() * c.zoom / 100.0)));
    zoomed_ = Zoomed(decoded, size);
    colours_ = ColoursOf(zoomed_, key_);
    area_ = DrawnCount(zoomed_, key_);
  }

  QImage Frame(const TurnableSprite& sprite, long double degrees, COLORREF key) const {
    QImage square(sprite.Side(), sprite.Side(), QImage::Format_RGB32);
    sprite.DrawTurned(Radians(degrees), key, square);
    return square;
  }
  QImage PixelArtFrame(long double degrees) const { return Frame(*pixelArt_, degrees, GetParam().key); }

  // The pixels a plain turn maps: drawn with a key colour the sprite lacks.
  QImage TouchedMask(long double degrees) const {
    COLORREF absent = 0x123457;
    while (colours_.contains(ToQRgb(absent) & kColourBits)) ++absent;
    const QImage frame = Frame(*plain_, degrees, absent);
    QImage mask(frame.size(), QImage::Format_Mono);
    for (int y = 0; y < frame.height(); ++y) {
      for (int x = 0; x < frame.width(); ++x) {
        mask.setPixel(x, y, (frame.pixel(x, y) & kColourBits) != (ToQRgb(absent) & kColourBits));
      }
    }
    return mask;
  }

  QTemporaryDir folder_;
  QString path_;
  QRgb key_ = 0;
  std::optional<TurnableSprite> pixelArt_, plain_;
  QImage zoomed_;
  QSet<QRgb> colours_;
  int area_ = 0;
};

const long double kSlantedAngles[] = {7.5L, 22.5L, 30, 45, 67.5L, 100, 135, 200, 315};
const long double kQuarterTurns[] = {0, 90, 180, 270};

TEST_P(PixelArtTurnTest, UsesOnlyTheZoomedSpritesColours) {
  for (const long double degrees : kSlantedAngles) {
    const QSet<QRgb> frame = ColoursOf(PixelArtFrame(degrees), key_);
    EXPECT_TRUE(colours_.contains(frame)) << "new colours at " << static_cast<double>(degrees) << " degrees: "
                                          << (frame - colours_).size() << " first " << std::hex << *(frame - colours_).begin();
  }
}

// Each quarter turn is the zoomed sprite rotated by Qt, placed where the turn maps it.
TEST_P(PixelArtTurnTest, TurnsByQuartersExactly) {
  for (const long double degrees : kQuarterTurns) {
    const QImage frame = PixelArtFrame(degrees);
    const QRect placed = BoundsOf(TouchedMask(degrees));
    const QImage expected = zoomed_.transformed(QTransform().rotate(static_cast<double>(degrees)));
    ASSERT_EQ(placed.size(), expected.size()) << static_cast<double>(degrees) << " degrees";
    int wrong = 0;
    for (int y = 0; y < frame.height(); ++y) {
      for (int x = 0; x < frame.width(); ++x) {
        const QPoint at = QPoint(x, y) - placed.topLeft();
        const QRgb want = expected.rect().contains(at) ? expected.pixel(at) & kColourBits : key_;
        wrong += (frame.pixel(x, y) & kColourBits) != want;
      }
    }
    EXPECT_EQ(wrong, 0) << static_cast<double>(degrees) << " degrees";
  }
}

// Pixels the plain turn leaves untouched stay the key, no drawn pixel takes the key colour, and
// the inside of a key-coloured area, two pixels from its edge, stays the key.
TEST_P(PixelArtTurnTest, LeavesTheKeyAndUntouchedPixelsTransparent) {
  for (const long double degrees : kSlantedAngles) {
    const QImage frame = PixelArtFrame(degrees);
    const QImage touched = TouchedMask(degrees);
    const QImage plain = Frame(*plain_, degrees, GetParam().key);
    const auto keyed = [&](int x, int y) {
      return QRect(frame.rect()).contains(x, y) && touched.pixelIndex(x, y) && (plain.pixel(x, y) & kColourBits) == key_;
    };
    int drawnOutside = 0, drawnInKey = 0;
    for (int y = 0; y < frame.height(); ++y) {
      for (int x = 0; x < frame.width(); ++x) {
        const bool drawn = (frame.pixel(x, y) & kColourBits) != key_;
        drawnOutside += drawn && !touched.pixelIndex(x, y);
        bool deepInKey = true;
        for (int dy = -2; dy <= 2 && deepInKey; ++dy) {
          for (int dx = -2; dx <= 2 && deepInKey; ++dx) deepInKey = keyed(x + dx, y + dy);
        }
        drawnInKey += drawn && deepInKey;
      }
    }
    EXPECT_EQ(drawnOutside, 0) << static_cast<double>(degrees) << " degrees";
    EXPECT_EQ(drawnInKey, 0) << static_cast<double>(degrees) << " degrees";
  }
}

// Within 4 percent of the zoomed sprite's area, give or take what the sampling grid of the turn
// itself gains or loses: as much as the plain turn of the zoomed sprite does at that angle, and
// 15 percent of the pixels on the edge of the drawn area for each pixel of the side of the blocks
// the turn samples in. For lines one pixel wide, all edge, that is more than a few percent.
TEST_P(PixelArtTurnTest, KeepsTheDrawnAreaOfTheSprite) {
  QString problem;
  const std::optional<TurnableSprite> zoomedPlain =
      TurnableSprite::Load(SavePng(folder_, zoomed_, QStringLiteral("zoomed.png")), 100, problem);
  ASSERT_TRUE(zoomedPlain) << problem.toStdString();
  for (const long double degrees : kSlantedAngles) {
    const int drawn = DrawnCount(PixelArtFrame(degrees), key_);
    const int plainDrawn = DrawnCount(Frame(*zoomedPlain, degrees, GetParam().key), key_);
    const int block = std::max(1, GetParam().zoom / 100);
    EXPECT_LE(std::abs(drawn - area_),
              0.04 * area_ + std::abs(plainDrawn - area_) + 0.15 * block * EdgeCount(zoomed_, key_))
        << static_cast<double>(degrees) << " degrees: the sprite has " << area_ << " pixels, the plain turn "
        << plainDrawn << ", the pixel-art turn " << drawn;
  }
}

TEST_P(PixelArtTurnTest, GivesTheSameBytesOnEveryRun) {
  std::vector<FrameTurn> turns;
  for (const long double degrees : kSlantedAngles) turns.push_back({degrees, Radians(degrees)});
  QString problem;
  const std::optional<TurnableSprite> again = TurnableSprite::Load(path_, GetParam().zoom, problem, TurnStyle{true, GetParam().key});
  ASSERT_TRUE(again) << problem.toStdString();
  const std::optional<RotationSheet> first = RenderRotationSheet(*pixelArt_, turns, GetParam().key, problem);
  const std::optional<RotationSheet> second = RenderRotationSheet(*again, turns, GetParam().key, problem);
  ASSERT_TRUE(first && second) << problem.toStdString();
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(first->image.constBits()), first->image.sizeInBytes()),
            QByteArray(reinterpret_cast<const char*>(second->image.constBits()), second->image.sizeInBytes()));
}

INSTANTIATE_TEST_SUITE_P(
    Sprites, PixelArtTurnTest,
    testing::Values(SpriteCase{"line_art", LineArt, 100, kBlack}, SpriteCase{"line_art_at_200", LineArt, 200, kBlack},
                    SpriteCase{"line_art_at_150", LineArt, 150, kBlack}, SpriteCase{"default_sprite", nullptr, 100, kBlack},
                    SpriteCase{"alpha", [](COLORREF key) { return PatternedSprite(20, 14, key); }, 100, kMagenta},
                    SpriteCase{"odd_7x5", [](COLORREF key) { return PatternedSprite(7, 5, key); }, 100, kMagenta},
                    SpriteCase{"odd_13x9_at_300", [](COLORREF key) { return PatternedSprite(13, 9, key); }, 300, kBlack},
                    SpriteCase{"one_by_nine", [](COLORREF) { return Strip(1, 9); }, 100, kBlack},
                    SpriteCase{"nine_by_one_at_200", [](COLORREF) { return Strip(9, 1); }, 200, kBlack}),
    [](const testing::TestParamInfo<SpriteCase>& param) { return std::string(param.param.name); });

struct SizeCase {
  const char* name;
  QSize size;
  int zoom;
  bool turns;
};

std::ostream& operator<<(std::ostream& out, const SizeCase& c) { return out << c.name; }

class PixelArtSizeTest : public testing::TestWithParam<SizeCase> {};

// The pixels enlarged, the sprite's own unless the zoom shrinks it, number at most 512 x 512; a
// larger sprite is refused with its reason, while a plain turn still takes it.
TEST_P(PixelArtSizeTest, RefusesTooManyPixelsToEnlarge) {
  const SizeCase& c = GetParam();
  QTemporaryDir folder;
  QImage image(c.size, QImage::Format_RGB32);
  image.fill(qRgb(200, 40, 40));
  const QString path = SavePng(folder, image, QStringLiteral("large.png"));
  QString problem;
  const std::optional<TurnableSprite> sprite = TurnableSprite::Load(path, c.zoom, problem, TurnStyle{true, kBlack});
  EXPECT_EQ(sprite.has_value(), c.turns) << problem.toStdString();
  if (!c.turns) {
    EXPECT_EQ(problem, QStringLiteral("the sprite %1 is too large to turn as pixel art at zoom %2").arg(path).arg(c.zoom));
    EXPECT_TRUE(TurnableSprite::Load(path, c.zoom, problem)) << problem.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PixelArtSizeTest,
                         testing::Values(SizeCase{"largest", {512, 512}, 100, true},
                                         SizeCase{"one_column_more", {513, 512}, 100, false},
                                         SizeCase{"own_pixels_above_100", {513, 512}, 200, false},
                                         SizeCase{"zoomed_pixels_below_100", {1000, 1000}, 50, true},
                                         SizeCase{"too_many_below_100", {1100, 1000}, 50, false}),
                         [](const testing::TestParamInfo<SizeCase>& param) { return std::string(param.param.name); });

// The pieces of one colour in a frame, counting pixels that touch at a corner as joined.
int PiecesOf(const QImage& frame, QRgb colour) {
  QImage left = frame.convertToFormat(QImage::Format_RGB32);
  int pieces = 0;
  for (int y = 0; y < left.height(); ++y) {
    for (int x = 0; x < left.width(); ++x) {
      if ((left.pixel(x, y) & kColourBits) != (colour & kColourBits)) continue;
      ++pieces;
      std::vector<QPoint> open{QPoint(x, y)};
      left.setPixel(x, y, 0);
      while (!open.empty()) {
        const QPoint p = open.back();
        open.pop_back();
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const QPoint q = p + QPoint(dx, dy);
            if (!left.rect().contains(q) || (left.pixel(q) & kColourBits) != (colour & kColourBits)) continue;
            left.setPixel(q, 0);
            open.push_back(q);
          }
        }
      }
    }
  }
  return pieces;
}

struct LineArtCase {
  const char* name;
  int zoom;
};

std::ostream& operator<<(std::ostream& out, const LineArtCase& c) { return out << c.name; }

class PixelArtLinesTest : public testing::TestWithParam<LineArtCase> {};

// The ring and the bar, one pixel wide, stay one piece each at every angle, and each single-pixel
// eye shows in every frame.
TEST_P(PixelArtLinesTest, KeepsLinesWholeAndSinglePixelsShown) {
  QTemporaryDir folder;
  const QString path = SavePng(folder, LineArt(kBlack), QStringLiteral("sign.png"));
  QString problem;
  const std::optional<TurnableSprite> sprite =
      TurnableSprite::Load(path, GetParam().zoom, problem, TurnStyle{true, kBlack});
  ASSERT_TRUE(sprite) << problem.toStdString();
  for (long double degrees = 0; degrees < 360; degrees += 5) {
    QImage frame(sprite->Side(), sprite->Side(), QImage::Format_RGB32);
    sprite->DrawTurned(Radians(degrees), kBlack, frame);
    EXPECT_EQ(PiecesOf(frame, kRing), 1) << "the ring at " << static_cast<double>(degrees) << " degrees";
    EXPECT_EQ(PiecesOf(frame, kBar), 1) << "the bar at " << static_cast<double>(degrees) << " degrees";
    for (const QRgb eye : kEyes) {
      EXPECT_TRUE(ColoursOf(frame, 0).contains(eye & kColourBits)) << "an eye at " << static_cast<double>(degrees) << " degrees";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Zooms, PixelArtLinesTest,
                         testing::Values(LineArtCase{"at_100", 100}, LineArtCase{"at_150", 150}, LineArtCase{"at_300", 300}),
                         [](const testing::TestParamInfo<LineArtCase>& param) { return std::string(param.param.name); });

// The documentation's comparison: the line-art sign turned by a few angles, the plain turn above
// the pixel-art turn, each pixel drawn as a square of kZoomForView pixels over grey. The plain turn
// breaks the bar in some of them; the pixel-art turn in none. Written to docs/pixel-art-turns.png
// of the source tree when ROTAMARK_SCREENSHOTS names that folder.
TEST(PixelArtComparison, DrawsThePlainAndThePixelArtTurnsSideBySide) {
  constexpr int kZoomForView = 8;
  constexpr int kGap = 8;
  constexpr int kMargin = 3;  // of the turning square, never drawn
  const long double angles[] = {15, 30, 45, 60, 75};
  QTemporaryDir folder;
  const QString path = SavePng(folder, LineArt(kBlack), QStringLiteral("sign.png"));
  QString problem;
  const std::optional<TurnableSprite> plain = TurnableSprite::Load(path, 100, problem);
  const std::optional<TurnableSprite> pixelArt = TurnableSprite::Load(path, 100, problem, TurnStyle{true, kBlack});
  ASSERT_TRUE(plain && pixelArt) << problem.toStdString();
  const QRect shown(kMargin, kMargin, plain->Side() - 2 * kMargin, plain->Side() - 2 * kMargin);
  const int cell = shown.width() * kZoomForView;
  const int count = static_cast<int>(std::size(angles));
  QImage picture(kGap + count * (cell + kGap), kGap + 2 * (cell + kGap), QImage::Format_RGB32);
  picture.fill(qRgb(255, 255, 255));
  QPainter painter(&picture);
  int barPieces[2] = {0, 0};
  for (int k = 0; k < count; ++k) {
    int row = 0;
    for (const TurnableSprite* sprite : {&*plain, &*pixelArt}) {
      QImage frame(sprite->Side(), sprite->Side(), QImage::Format_RGB32);
      sprite->DrawTurned(Radians(angles[k]), kBlack, frame);
      barPieces[row] += PiecesOf(frame, kBar);
      for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
          if ((frame.pixel(x, y) & kColourBits) == 0) frame.setPixel(x, y, qRgb(72, 72, 80));
        }
      }
      painter.drawImage(QRect(kGap + k * (cell + kGap), kGap + row * (cell + kGap), cell, cell), frame.copy(shown));
      ++row;
    }
  }
  painter.end();
  EXPECT_GT(barPieces[0], count) << "the plain turn kept the bar whole: the picture shows no difference";
  EXPECT_EQ(barPieces[1], count);
  const QString folderName = qEnvironmentVariable("ROTAMARK_SCREENSHOTS");
  if (!folderName.isEmpty()) {
    const QString target = QDir(QStringLiteral(ROTAMARK_SOURCE_DIR)).filePath(folderName);
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_TRUE(picture.save(QDir(target).filePath(QStringLiteral("pixel-art-turns.png")), "PNG"));
  }
}

}  // namespace
