// StampSprite on a real canvas: what lands on the picture, the rectangles it reports, and what
// bad input does.
#include "render/stamp_sprite.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <algorithm>
#include <concepts>
#include <cstdio>
#include <ostream>

#include "canvas/canvas_engine.h"
#include "platform/beep.h"
#include "render/stamp_geometry.h"
#include "tests/render/sprite_fixtures.h"
#include "tests/support/removed_at_end.h"

static std::ostream& operator<<(std::ostream& out, const StampRect& r) {
  return out << '(' << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ')';
}

namespace {

constexpr QRgb kBackground = 0xFF607080;
constexpr COLORREF kKeyRef = 0x00FF00FF;  // magenta
constexpr QRgb kKey = 0xFFFF00FF;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr StampRect kUntouched{-7777, -7777, -7777, -7777};

// Parameterised cases print as their names.
template <typename Case>
requires requires(const Case& c) {
  { c.name } -> std::convertible_to<const char*>;
}
std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.name; }

struct StampCall {
  float angle = 0.0f;
  StampPoint target{20, 20};
  int centered = 0;
  COLORREF transparentColor = kKeyRef;
  int showOutlines = 0;
  int zoomPercent = 100;
};

class StampSpriteTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    picture().fill(kBackground);
  }

  QImage& picture() { return window_.picture(); }
  QString PathOf(const QString& name) const { return folder_.filePath(name); }
  QString Save(const QImage& image, const QString& name, int quality = -1) {
    const QString path = PathOf(name);
    EXPECT_TRUE(image.save(path, nullptr, quality)) << name.toStdString();
    return path;
  }
  QString SaveBytes(const QByteArray& bytes, const QString& name) {
    const QString path = PathOf(name);
    WriteBytes(path, bytes);
    return path;
  }

  void Stamp(const QString& path, const StampCall& call = {}) { Stamp(Narrow(path), call); }
  void Stamp(const std::string& nativePath, const StampCall& call = {}) {
    stampRect_ = imageRect_ = kUntouched;
    StampSprite(window_.window(), kCanvasId, nativePath, call.angle, call.target, call.centered, call.transparentColor,
                call.showOutlines, call.zoomPercent, stampRect_, imageRect_);
  }

  // The canvas as it should look: the background with `image` copied 1:1 at (x, y), leaving out
  // its key-coloured pixels.
  QImage BackgroundWith(const QImage& image, int x, int y, QRgb key = kKey) const {
    QImage expected(window_.picture().size(), QImage::Format_RGB32);
    expected.fill(kBackground);
    for (int j = 0; j < image.height(); ++j) {
      for (int i = 0; i < image.width(); ++i) {
        const QRgb pixel = image.pixel(i, j);
        if (expected.rect().contains(x + i, y + j) && (pixel & 0xFFFFFF) != (key & 0xFFFFFF)) {
          expected.setPixel(x + i, y + j, pixel);
        }
      }
    }
    return expected;
  }

  void ExpectPicture(const QImage& expected) {
    ASSERT_EQ(picture().size(), expected.size());
    int wrong = 0;
    for (int y = 0; y < expected.height(); ++y) {
      for (int x = 0; x < expected.width(); ++x) {
        const QRgb got = picture().pixel(x, y);
        if (got != expected.pixel(x, y) && ++wrong <= 5) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << got << ", expected "
                        << expected.pixel(x, y);
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }

  void ExpectCanvasUntouched() {
    QImage expected(picture().size(), QImage::Format_RGB32);
    expected.fill(kBackground);
    ExpectPicture(expected);
  }

  // The rectangles of a 0 x 0 image at the call's target, not centred: a 6 x 6 square.
  void ExpectEmptyImageRects(const StampCall& call) {
    const StampPoint t = call.target;
    EXPECT_EQ(stampRect_, (StampRect{t.x - 3, t.y - 3, t.x + 2, t.y + 2}));
    EXPECT_EQ(imageRect_, (StampRect{t.x, t.y, t.x - 1, t.y - 1}));
  }

  QTemporaryDir folder_;
  CanvasWindow window_{80, 60};
  StampRect stampRect_ = kUntouched;
  StampRect imageRect_ = kUntouched;
};

TEST_F(StampSpriteTest, LeavesOutKeyColouredPixelsWhereverTheyAre) {
  QImage image = DistinctColours(6, 4);
  for (const QPoint at : {QPoint(0, 0), QPoint(5, 0), QPoint(0, 3), QPoint(5, 3), QPoint(2, 1), QPoint(3, 0)}) {
    image.setPixel(at, kKey);
  }
  Stamp(Save(image, "keyed.png"));
  EXPECT_EQ(imageRect_, (StampRect{20, 20, 25, 23}));
  ExpectPicture(BackgroundWith(image, 20, 20));
}

TEST_F(StampSpriteTest, ComparesTheKeyOnColourAlone) {
  const QImage image = DistinctColours(4, 4);
  StampCall call;
  call.transparentColor = 0x7F000000u | ((image.pixel(1, 1) & 0xFF) << 16) | (image.pixel(1, 1) & 0xFF00) |
                          ((image.pixel(1, 1) >> 16) & 0xFF);
  Stamp(Save(image, "rgb.png"), call);
  ExpectPicture(BackgroundWith(image, 20, 20, image.pixel(1, 1)));
}

struct TransparencyCase {
  const char* name;
  COLORREF key;
  bool transparentShowsBlack;  // else it leaves the canvas as it was
};

class TransparentPixels : public StampSpriteTest, public testing::WithParamInterface<TransparencyCase> {};

// Transparent pixels are drawn over black, so a black key leaves them out and any other key shows
// them black; a half-transparent pixel shows its colour blended with black either way.
TEST_P(TransparentPixels, AreBlendedOverBlack) {
  QImage image(4, 2, QImage::Format_ARGB32);
  image.fill(qRgba(200, 100, 50, 255));
  image.setPixel(0, 0, qRgba(255, 255, 255, 0));
  image.setPixel(3, 1, qRgba(0, 128, 0, 0));
  image.setPixel(1, 1, qRgba(200, 100, 50, 128));
  StampCall call;
  call.transparentColor = GetParam().key;
  Stamp(Save(image, "alpha.png"), call);

  const QRgb transparent = GetParam().transparentShowsBlack ? 0xFF000000 : kBackground;
  EXPECT_EQ(picture().pixel(20, 20), transparent);
  EXPECT_EQ(picture().pixel(23, 21), transparent);
  EXPECT_EQ(picture().pixel(21, 20), qRgb(200, 100, 50));
  const QRgb half = picture().pixel(21, 21);
  EXPECT_NEAR(qRed(half), 100, 1);
  EXPECT_NEAR(qGreen(half), 50, 1);
  EXPECT_NEAR(qBlue(half), 25, 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, TransparentPixels,
                         testing::Values(TransparencyCase{"BlackKey", 0x000000, false},
                                         TransparencyCase{"MagentaKey", kKeyRef, true}),
                         [](const testing::TestParamInfo<TransparencyCase>& param) { return param.param.name; });

TEST_F(StampSpriteTest, LeavesOutTransparentGifPixelsWithABlackKey) {
  const std::vector<QRgb> palette{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  StampCall call;
  call.transparentColor = 0;
  Stamp(SaveBytes(GifBytes(2, 2, palette, {0, 1, 3, 2}, 3), "transparent.gif"), call);
  QImage image(2, 2, QImage::Format_RGB32);
  image.setPixel(0, 0, 0xFFFF0000);
  image.setPixel(1, 0, 0xFF00FF00);
  image.setPixel(0, 1, 0xFF000000);
  image.setPixel(1, 1, 0xFF0000FF);
  ExpectPicture(BackgroundWith(image, 20, 20, 0xFF000000));
}

TEST_F(StampSpriteTest, StampsTheFirstImageOfAnAnimatedGif) {
  const std::vector<QRgb> palette{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  Stamp(SaveBytes(GifFramesBytes(2, 2, palette, {{0, 1, 1, 0}, {2, 3, 2, 3}, {3, 3, 3, 3}}), "animated.gif"));
  QImage first(2, 2, QImage::Format_RGB32);
  first.setPixel(0, 0, 0xFFFF0000);
  first.setPixel(1, 0, 0xFF00FF00);
  first.setPixel(0, 1, 0xFF00FF00);
  first.setPixel(1, 1, 0xFFFF0000);
  ExpectPicture(BackgroundWith(first, 20, 20));
}

// A quarter turn clockwise: an 8 x 4 image in a 15-pixel square lands at P0 = (9, 3), P1 = (9, 11),
// P2 = (5, 3), so its top row becomes the square's column 8, read downward from row 3, and its
// left column becomes the square's row 3, read leftward from column 8.
TEST_F(StampSpriteTest, QuarterTurnStandsTheImageOnItsSide) {
  const QImage image = DistinctColours(8, 4);
  StampCall call;
  call.angle = 1.57079632679489662f;
  call.target = {30, 20};
  Stamp(Save(image, "turn.png"), call);
  ASSERT_EQ(stampRect_, (StampRect{27, 15, 41, 29}));
  QImage expected(picture().size(), QImage::Format_RGB32);
  expected.fill(kBackground);
  for (int sy = 0; sy < 4; ++sy) {
    for (int sx = 0; sx < 8; ++sx) expected.setPixel(27 + 8 - sy, 15 + 3 + sx, image.pixel(sx, sy));
  }
  ExpectPicture(expected);
}

struct ClipCase {
  const char* name;
  StampPoint target;
  int centered;
  StampRect stampRect;
  StampRect imageRect;
};

class ClippedStamp : public StampSpriteTest, public testing::WithParamInterface<ClipCase> {};

// A 10 x 6 image (S = 18): what lies on the canvas is drawn, the rest is cut off, and the
// rectangles are reported whole.
TEST_P(ClippedStamp, DrawsWhatLiesOnTheCanvasAndReportsTheWholeRectangles) {
  const ClipCase& c = GetParam();
  const QImage image = DistinctColours(10, 6);
  StampCall call;
  call.target = c.target;
  call.centered = c.centered;
  Stamp(Save(image, "clip.bmp"), call);
  EXPECT_EQ(stampRect_, c.stampRect);
  EXPECT_EQ(imageRect_, c.imageRect);
  ExpectPicture(BackgroundWith(image, c.imageRect.left, c.imageRect.top));
}

INSTANTIATE_TEST_SUITE_P(
    Edges, ClippedStamp,
    testing::Values(ClipCase{"TopLeft", {-4, -3}, 0, {-8, -9, 9, 8}, {-4, -3, 5, 2}},
                    ClipCase{"BottomRight", {75, 57}, 1, {66, 48, 83, 65}, {70, 54, 79, 59}},
                    ClipCase{"FarOutside", {-1000, 2000}, 1, {-1009, 1991, -992, 2008}, {-1005, 1997, -996, 2002}}),
    [](const testing::TestParamInfo<ClipCase>& param) { return param.param.name; });

// Boxes drawn the plain way, for comparing whole pictures.
void DrawOutline(QImage& picture, int x1, int y1, int x2, int y2, QRgb colour) {
  for (int x = x1; x <= x2; ++x) {
    for (const int y : {y1, y2}) {
      if (picture.rect().contains(x, y)) picture.setPixel(x, y, colour);
    }
  }
  for (int y = y1; y <= y2; ++y) {
    for (const int x : {x1, x2}) {
      if (picture.rect().contains(x, y)) picture.setPixel(x, y, colour);
    }
  }
}

struct Box {
  int x1, y1, x2, y2;
};

struct OutlineCase {
  const char* name;
  bool decodes;  // the odd 5 x 4 image of DistinctColours, else a GIF file that ends after its signature
  int centered;
  StampPoint target;
  StampRect stampRect;
  StampRect imageRect;
  QPoint imageAt;  // where the image's pixels land
  Box square, image, centreMark;
};

const OutlineCase kOutlineCases[] = {
    // The square (17, 16)-(28, 27) is outlined at (17, 15)-(30, 28), the image, which lands one
    // pixel right at (21, 20)-(25, 23), at (20, 19)-(26, 24), and the centre mark is (20, 18)-(26, 24).
    {"an uncentred odd image where it lands", true, 0, {20, 20}, {17, 16, 28, 27}, {20, 20, 24, 23}, {21, 20},
     {17, 15, 30, 28}, {20, 19, 26, 24}, {20, 18, 26, 24}},
    // Centred at (40, 30) the image covers (38, 28)-(42, 31) with no adjustment: square
    // (34, 24)-(45, 35), outlines one pixel outside, centre mark around (40, 29).
    {"a centred odd image", true, 1, {40, 30}, {34, 24, 45, 35}, {38, 28, 42, 31}, {38, 28}, {33, 23, 46, 36},
     {37, 27, 43, 32}, {37, 26, 43, 32}},
    // A 0 x 0 image at (30, 25): a 6 x 6 square.
    {"an image that did not decode", false, 0, {30, 25}, {27, 22, 32, 27}, {30, 25, 29, 24}, {30, 25},
     {26, 21, 33, 28}, {29, 24, 30, 25}, {27, 22, 33, 28}},
};

TEST_F(StampSpriteTest, OutlinesTheSquareTheImageAndTheCentre) {
  const QImage image = DistinctColours(5, 4);
  const QString odd = Save(image, "odd.png");
  const QString undecodable = SaveBytes("GIF89a", "short.gif");
  for (const OutlineCase& c : kOutlineCases) {
    SCOPED_TRACE(c.name);
    picture().fill(kBackground);
    StampCall call;
    call.showOutlines = 1;
    call.centered = c.centered;
    call.target = c.target;
    Stamp(c.decodes ? odd : undecodable, call);
    EXPECT_EQ(stampRect_, c.stampRect);
    EXPECT_EQ(imageRect_, c.imageRect);
    QImage expected = BackgroundWith(c.decodes ? image : QImage(), c.imageAt.x(), c.imageAt.y());
    DrawOutline(expected, c.square.x1, c.square.y1, c.square.x2, c.square.y2, kRed);
    DrawOutline(expected, c.image.x1, c.image.y1, c.image.x2, c.image.y2, kRed);
    DrawOutline(expected, c.centreMark.x1, c.centreMark.y1, c.centreMark.x2, c.centreMark.y2, kBlue);
    ExpectPicture(expected);
  }
}

TEST_F(StampSpriteTest, LeavesTheCanvasCurrentInInclusiveModeWithItsDrawingState) {
  SelectTarget(window_.window(), kCanvasId, true);
  SetTargetColors(0x123456, 0x654321);
  SetTextPos(7, 9);
  QFont font = window_.canvas().target().font;
  font.setPointSize(17);
  SetTargetFont(font);
  BitmapHandle other = NewBitmap(4, 4);
  SelectTarget(other);

  Stamp(Save(DistinctColours(4, 4), "state.png"));

  DrawTarget& canvas = window_.canvas().target();
  EXPECT_EQ(CurrentTarget(), &canvas);
  EXPECT_TRUE(canvas.inclusive);
  EXPECT_EQ(canvas.foreground, 0x123456u);
  EXPECT_EQ(canvas.background, 0x654321u);
  EXPECT_EQ(canvas.textPos, QPoint(7, 9));
  EXPECT_EQ(canvas.font, font);
  SelectTarget(other);
  FreeBitmap();
}

TEST_F(StampSpriteTest, ReadsAPathInEightBitText) {
  const QImage image = DistinctColours(4, 2);
  Stamp(Save(image, QString::fromUtf8("sp\u00e4\u0165 \u043c\u0438\u0440.png")));
  ExpectPicture(BackgroundWith(image, 20, 20));
}

// A name that is not valid UTF-8 still names its file: its bytes reach the file system unchanged.
TEST_F(StampSpriteTest, ReadsAPathThatIsNotValidText) {
  const QImage image = DistinctColours(4, 2);
  const std::string name = Narrow(folder_.path()) + "/sp\xFF\xFE\xE4.png";
  ASSERT_EQ(std::rename(Narrow(Save(image, "plain.png")).c_str(), name.c_str()), 0);
  const RemovedAtEnd removed(QByteArray::fromStdString(name));
  Stamp(name);
  ExpectPicture(BackgroundWith(image, 20, 20));
}

struct FormatCase {
  const char* name;
  const char* suffix;
  int tolerance;  // per colour channel
  int margin;     // pixels next to a block edge that are not compared
};

class EveryFormat : public StampSpriteTest, public testing::WithParamInterface<FormatCase> {};

// Four 8 x 8 blocks of colour in a 16 x 16 image. Lossy JPEG must come within a tolerance away
// from the block edges, where its halved colour resolution blurs.
TEST_P(EveryFormat, DecodesToTheColoursWritten) {
  const FormatCase& c = GetParam();
  const QRgb blocks[4] = {qRgb(200, 40, 40), qRgb(40, 180, 60), qRgb(50, 60, 210), qRgb(230, 230, 90)};
  QImage image(16, 16, QImage::Format_RGB32);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) image.setPixel(x, y, blocks[(y / 8) * 2 + x / 8]);
  }
  const QString name = QStringLiteral("blocks.") + c.suffix;
  const QString path = QString(c.suffix) == "gif"
                           ? SaveBytes(GifBytes(16, 16, {blocks[0], blocks[1], blocks[2], blocks[3]},
                                                [] {
                                                  std::vector<int> indices;
                                                  for (int y = 0; y < 16; ++y) {
                                                    for (int x = 0; x < 16; ++x) indices.push_back((y / 8) * 2 + x / 8);
                                                  }
                                                  return indices;
                                                }()),
                                       name)
                           : Save(image, name, 100);
  Stamp(path);
  const auto nearEdge = [&](int at) { return std::min(at % 8, 7 - at % 8) < c.margin; };
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      if (nearEdge(x) || nearEdge(y)) continue;
      const QRgb got = picture().pixel(20 + x, 20 + y);
      const QRgb want = image.pixel(x, y);
      ASSERT_NEAR(qRed(got), qRed(want), c.tolerance) << x << ", " << y;
      ASSERT_NEAR(qGreen(got), qGreen(want), c.tolerance) << x << ", " << y;
      ASSERT_NEAR(qBlue(got), qBlue(want), c.tolerance) << x << ", " << y;
    }
  }
  EXPECT_EQ(picture().pixel(19, 20), kBackground);
  EXPECT_EQ(picture().pixel(36, 35), kBackground);
}

INSTANTIATE_TEST_SUITE_P(Formats, EveryFormat,
                         testing::Values(FormatCase{"Bmp", "bmp", 0, 0}, FormatCase{"Png", "png", 0, 0},
                                         FormatCase{"Gif", "gif", 0, 0}, FormatCase{"Jpeg", "jpg", 12, 2}),
                         [](const testing::TestParamInfo<FormatCase>& param) { return param.param.name; });

struct BmpCase {
  const char* name;
  int bitsPerPixel;
  bool topDown;
};

class BmpRowOrder : public StampSpriteTest, public testing::WithParamInterface<BmpCase> {};

// Bottom-up and top-down BMP files stamp the image QImage decodes from them, upright.
TEST_P(BmpRowOrder, StampsAsQImageDecodesIt) {
  const BmpCase& c = GetParam();
  const QImage image = DistinctColours(7, 5);
  const QString path = SaveBytes(BmpBytes(image, c.bitsPerPixel, c.topDown), "sprite.bmp");
  const QImage decoded = QImage(path).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(decoded, image);
  Stamp(path);
  EXPECT_EQ(imageRect_, (StampRect{20, 20, 26, 24}));
  ExpectPicture(BackgroundWith(decoded, 20, 20));
}

INSTANTIATE_TEST_SUITE_P(Layouts, BmpRowOrder,
                         testing::Values(BmpCase{"BottomUp24", 24, false}, BmpCase{"TopDown24", 24, true},
                                         BmpCase{"BottomUp32", 32, false}, BmpCase{"TopDown32", 32, true}),
                         [](const testing::TestParamInfo<BmpCase>& param) { return param.param.name; });

TEST_F(StampSpriteTest, ScalesToTheZoomedSize) {
  QImage image(4, 2, QImage::Format_RGB32);
  image.fill(qRgb(10, 200, 30));
  StampCall call;
  call.zoomPercent = 250;
  Stamp(Save(image, "small.png"), call);
  EXPECT_EQ(imageRect_, (StampRect{20, 20, 29, 24}));
  QImage expected(10, 5, QImage::Format_RGB32);
  expected.fill(qRgb(10, 200, 30));
  ExpectPicture(BackgroundWith(expected, 20, 20));
}

enum class Cut { kNothing, kEverything, kSecondHalf, kTail };

struct BadFileCase {
  const char* name;
  const char* suffix;
  Cut cut;
  qsizetype tailBytes = 0;  // for Cut::kTail
};

class BadFile : public StampSpriteTest, public testing::WithParamInterface<BadFileCase> {
 protected:
  QByteArray GoodFileBytes(const char* suffix) {
    if (QString(suffix) == "gif") return GifBytes(4, 4, {0xFF0000, 0x00FF00}, std::vector<int>(16, 1));
    if (QString(suffix) == "garbage") return QByteArray("this is not an image at all, only words.");
    const QString path = Save(DistinctColours(12, 8), QStringLiteral("good.") + suffix);
    return ReadBytes(path);
  }
};

// Files that exist but do not decode in full count as 0 x 0 images: nothing lands on the canvas,
// and the rectangles are those of an empty image.
TEST_P(BadFile, CountsAsAnEmptyImage) {
  const BadFileCase& c = GetParam();
  QByteArray bytes = GoodFileBytes(c.suffix);
  switch (c.cut) {
    case Cut::kNothing: break;
    case Cut::kEverything: bytes.clear(); break;
    case Cut::kSecondHalf: bytes.truncate(bytes.size() / 2); break;
    case Cut::kTail: bytes.chop(c.tailBytes); break;
  }
  const int beeps = BeepCount();
  StampCall call;
  call.target = {30, 25};
  Stamp(SaveBytes(bytes, QStringLiteral("bad.") + c.suffix), call);
  EXPECT_EQ(BeepCount(), beeps);
  ExpectEmptyImageRects(call);
  ExpectCanvasUntouched();
}

// The tails cut off reach into the pixel data: PNG loses its end chunk, its data CRC and 4 bytes
// of data; JPEG its end marker and 2 bytes; GIF its trailer, block end and last data byte; BMP
// the last byte of its top row.
INSTANTIATE_TEST_SUITE_P(
    Files, BadFile,
    testing::Values(BadFileCase{"Garbage", "garbage", Cut::kNothing}, BadFileCase{"EmptyPng", "png", Cut::kEverything},
                    BadFileCase{"HalfPng", "png", Cut::kSecondHalf}, BadFileCase{"PngCutShort", "png", Cut::kTail, 20},
                    BadFileCase{"HalfJpeg", "jpg", Cut::kSecondHalf}, BadFileCase{"JpegCutShort", "jpg", Cut::kTail, 4},
                    BadFileCase{"HalfGif", "gif", Cut::kSecondHalf}, BadFileCase{"GifCutShort", "gif", Cut::kTail, 3},
                    BadFileCase{"HalfBmp", "bmp", Cut::kSecondHalf}, BadFileCase{"BmpCutShort", "bmp", Cut::kTail, 1}),
    [](const testing::TestParamInfo<BadFileCase>& param) { return param.param.name; });

TEST_F(StampSpriteTest, TreatsAPipeAsAFileThatDoesNotDecode) {
  const QString path = PathOf("pipe.png");
  ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  const int beeps = BeepCount();
  StampCall call;
  Stamp(path, call);
  EXPECT_EQ(BeepCount(), beeps);
  ExpectEmptyImageRects(call);
  ExpectCanvasUntouched();
}

// A header claiming 60000 x 60000 pixels: at zoom 100 the square (S = 84859) is too large for a
// bitmap, so nothing is decoded or drawn; the rectangles still come from the claimed size.
TEST_F(StampSpriteTest, NeverDecodesAnImageTooLargeForABitmap) {
  StampCall call;
  call.centered = 1;
  call.target = {50, 50};
  Stamp(SaveBytes(PngWithoutPixels(60000, 60000), "huge.png"), call);
  EXPECT_EQ(stampRect_, (StampRect{-42379, -42379, 42479, 42479}));
  EXPECT_EQ(imageRect_, (StampRect{-29950, -29950, 30049, 30049}));
  ExpectCanvasUntouched();
}

// At zoom 1 the same header asks for a 600 x 600 bitmap, so decoding is tried, and fails.
TEST_F(StampSpriteTest, CountsAHugeHeaderWithoutPixelsAsEmptyWhenItsStampWouldFit) {
  StampCall call;
  call.zoomPercent = 1;
  Stamp(SaveBytes(PngWithoutPixels(60000, 60000), "huge.png"), call);
  ExpectEmptyImageRects(call);
  ExpectCanvasUntouched();
}

struct ZoomExtremeCase {
  const char* name;
  int zoom;
  StampRect stampRect;
  StampRect imageRect;
};

class ZoomExtreme : public StampSpriteTest, public testing::WithParamInterface<ZoomExtremeCase> {};

// A 4 x 4 image at (20, 20): zooms that leave no image to draw still report their rectangles.
TEST_P(ZoomExtreme, DrawsNothingAndReportsTheRectangles) {
  const ZoomExtremeCase& c = GetParam();
  StampCall call;
  call.zoomPercent = c.zoom;
  call.showOutlines = 0;
  Stamp(Save(DistinctColours(4, 4), "four.png"), call);
  EXPECT_EQ(stampRect_, c.stampRect);
  EXPECT_EQ(imageRect_, c.imageRect);
  ExpectCanvasUntouched();
}

INSTANTIATE_TEST_SUITE_P(Zooms, ZoomExtreme,
                         testing::Values(ZoomExtremeCase{"HundredMillion",
                                                         100000000,
                                                         {-828410, -828410, 4828449, 4828449},
                                                         {20, 20, 4000019, 4000019}},
                                         ZoomExtremeCase{"Zero", 0, {17, 17, 22, 22}, {20, 20, 19, 19}},
                                         ZoomExtremeCase{"Negative", -100, {12, 12, 23, 23}, {20, 20, 15, 15}}),
                         [](const testing::TestParamInfo<ZoomExtremeCase>& param) { return param.param.name; });

struct MissingCase {
  const char* name;
  const char* path;  // "<folder>" for the test folder, "<absent>" for a name in it that is not there,
                     // "<existing NAME>" for an image of that name in it
};

// A stamp too large to turn still draws its outlines: here the image outline runs from (19, 19)
// far past the canvas, and the square and the centre mark lie beyond it.
TEST_F(StampSpriteTest, OutlinesAStampTooLargeToDraw) {
  StampCall call;
  call.zoomPercent = 100000000;
  call.showOutlines = 1;
  Stamp(Save(DistinctColours(4, 4), "four.png"), call);
  EXPECT_EQ(imageRect_, (StampRect{20, 20, 4000019, 4000019}));
  QImage expected(picture().size(), QImage::Format_RGB32);
  expected.fill(kBackground);
  DrawOutline(expected, 19, 19, 4000020, 4000020, kRed);
  ExpectPicture(expected);
}

// A work square past the bitmap limit is never made, so the stamp still draws what the canvas
// shows of it: at zoom 1000000 the square is 56575 pixels wide and the image's top-left pixel
// alone covers the canvas from (20, 20) on.
TEST_F(StampSpriteTest, DrawsAStampWhoseSquareExceedsTheBitmapLimit) {
  const QImage image = DistinctColours(4, 4);
  StampCall call;
  call.zoomPercent = 1000000;
  Stamp(Save(image, "four.png"), call);
  EXPECT_EQ(stampRect_, (StampRect{-8267, -8267, 48307, 48307}));
  EXPECT_EQ(imageRect_, (StampRect{20, 20, 40019, 40019}));
  QImage covering(picture().size(), QImage::Format_RGB32);
  covering.fill(image.pixel(0, 0));
  ExpectPicture(BackgroundWith(covering, 20, 20));
}

class MissingFile : public StampSpriteTest, public testing::WithParamInterface<MissingCase> {};

// A missing file beeps once and changes nothing: not the canvas, not the rectangles, not the
// current drawing target.
TEST_P(MissingFile, OnlyBeeps) {
  QString path = GetParam().path;
  if (path == "<folder>") path = folder_.path();
  if (path == "<absent>") path = PathOf("absent.png");
  // An image whose name holds "?" or "*" counts as missing although the file is there.
  if (path.startsWith("<existing ")) path = Save(DistinctColours(3, 3), path.mid(10).chopped(1));
  BitmapHandle other = NewBitmap(4, 4);
  SelectTarget(other);
  const int beeps = BeepCount();
  StampRect stampRect = kUntouched, imageRect = kUntouched;
  StampSprite(window_.window(), kCanvasId, Narrow(path), 0.3f, {20, 20}, 1, kKeyRef, 1, 100, stampRect, imageRect);
  EXPECT_EQ(BeepCount(), beeps + 1);
  EXPECT_EQ(stampRect, kUntouched);
  EXPECT_EQ(imageRect, kUntouched);
  EXPECT_EQ(CurrentTarget(), other);
  EXPECT_FALSE(window_.canvas().target().inclusive);
  ExpectCanvasUntouched();
  FreeBitmap();
}

INSTANTIATE_TEST_SUITE_P(Paths, MissingFile,
                         testing::Values(MissingCase{"Folder", "<folder>"}, MissingCase{"Absent", "<absent>"},
                                         MissingCase{"Empty", ""}, MissingCase{"Star", "*.png"},
                                         MissingCase{"QuestionMark", "sprites?.png"},
                                         MissingCase{"ExistingWithQuestionMark", "<existing real?.png>"},
                                         MissingCase{"ExistingWithStar", "<existing real*.png>"}),
                         [](const testing::TestParamInfo<MissingCase>& param) { return param.param.name; });

// A JPEG larger than the canvas, of which only the pixels the stamp reads are decoded, stamps
// exactly as its decoded pixels do from a PNG file, which decodes whole, at every kind of zoom.
struct PlacementCase {
  const char* name;
  StampCall call;
};

class JpegPart : public StampSpriteTest, public testing::WithParamInterface<PlacementCase> {};

TEST_P(JpegPart, StampsAsTheWholeDecodedImage) {
  QImage photo(150, 110, QImage::Format_RGB32);
  for (int y = 0; y < photo.height(); ++y) {
    for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(x, 2 * y, (x * y) % 256 ^ (x & 8 ? 0x55 : 0)));
  }
  const QString jpeg = Save(photo, "photo.jpg", 90);
  const QString png = Save(QImage(jpeg), "photo.png");
  const StampCall& call = GetParam().call;
  Stamp(png, call);
  const QImage expected = picture().copy();
  const StampRect stampRect = stampRect_, imageRect = imageRect_;
  picture().fill(kBackground);
  Stamp(jpeg, call);
  ExpectPicture(expected);
  EXPECT_EQ(stampRect_, stampRect);
  EXPECT_EQ(imageRect_, imageRect);
}

INSTANTIATE_TEST_SUITE_P(
    Placements, JpegPart,
    testing::Values(PlacementCase{"Centred", {.angle = 0.5f, .target = {40, 30}, .centered = 1}},
                    PlacementCase{"UnturnedFromAboveLeft", {.target = {-50, -40}}},
                    PlacementCase{"QuarterTurn", {.angle = 1.5707964f, .target = {40, 30}, .centered = 1}},
                    PlacementCase{"MostlyOffTheRight", {.angle = -2.75f, .target = {150, 10}, .centered = 1}},
                    PlacementCase{"OnlyTheLastCorner", {.target = {-147, -108}, .showOutlines = 1}},
                    PlacementCase{"Doubled", {.angle = 0.5f, .target = {40, 30}, .centered = 1, .zoomPercent = 200}},
                    PlacementCase{"TripledCorner", {.angle = -2.75f, .target = {-300, -200}, .zoomPercent = 300}},
                    PlacementCase{"HalfAgainAsLarge",
                                  {.angle = 1.2f, .target = {10, 50}, .centered = 1, .zoomPercent = 150}},
                    PlacementCase{"Halved", {.angle = 0.5f, .target = {40, 30}, .centered = 1, .zoomPercent = 50}}),
    [](const testing::TestParamInfo<PlacementCase>& param) { return param.param.name; });

}  // namespace
