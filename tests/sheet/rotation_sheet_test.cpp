// Every cell of a rotation sheet against what StampSprite puts on a canvas filled with the key
// colour at the same angle and zoom, over a table of sprite sizes, zooms and frame counts and over
// every file format; and what becomes transparent.
#include "sheet/rotation_sheet.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <ostream>

#include "canvas/canvas_engine.h"
#include "render/stamp_sprite.h"
#include "tests/render/sprite_fixtures.h"
#include "tests/sheet/sheet_sprites.h"

namespace {

constexpr COLORREF kBlack = 0x000000;
// Magenta reads the same in COLORREF's blue-green-red order and in QRgb's red-green-blue order, as
// do black and the green used further down.
constexpr COLORREF kMagenta = 0xFF00FF;
constexpr int kCanvasSide = 200;
constexpr StampPoint kCanvasCentre{100, 100};

// Each angle is worked out from k rather than added to the last one, so rounding does not build
// up, and it is narrowed to float once at the end. Angles are not wrapped: 5 frames from 12.5 give
// 12.5, 84.5, 156.5, 228.5 and 300.5, while 360 frames from 90 run up to 449.
std::vector<FrameTurn> EvenTurns(int frames, long double first) {
  std::vector<FrameTurn> turns;
  for (int k = 0; k < frames; ++k) {
    const long double degrees = first + k * 360.0L / frames;
    turns.push_back({degrees, static_cast<float>(degrees * 3.14159265358979323846L / 180)});
  }
  return turns;
}

// Renders the sheet of a sprite file and stamps the file through StampSprite on a key-filled
// canvas for every frame: each cell must hold exactly the stamp's pixels, opaque, and be transparent
// wherever the stamp left the key; the cells must be as small as the stamps allow.
class SheetAgainstStamps : public testing::Test {
 protected:
  // The ASSERT lines leave only this function, not the test that called it, so a caller should do
  // nothing afterwards that relies on success.
  void ExpectCellsAreStamps(const QString& path, int zoom, int frames, long double first, COLORREF key) {
    QString problem;
    const std::optional<TurnableSprite> sprite = TurnableSprite::Load(path, zoom, problem);
    ASSERT_TRUE(sprite) << problem.toStdString();
    // A square larger than the canvas would be cut off at its edges, and the lost pixels could not
    // be compared.
    ASSERT_LE(sprite->Side(), kCanvasSide);
    const std::vector<FrameTurn> turns = EvenTurns(frames, first);
    const std::optional<RotationSheet> sheet = RenderRotationSheet(*sprite, turns, key, problem);
    ASSERT_TRUE(sheet) << problem.toStdString();
    const SheetLayout& layout = sheet->layout;
    ASSERT_EQ(sheet->image.size(), layout.SheetSize());
    ASSERT_EQ(sheet->image.format(), QImage::Format_ARGB32);

    // Starts as a null rectangle, which a union ignores, so the first frame's area is taken as it
    // is.
    QRect drawnUnion;  // in the coordinates of the stamp's square
    for (int k = 0; k < frames; ++k) {
      // Clears the previous frame's stamp; without this its pixels would count as drawn in this
      // frame too.
      window_.picture().fill(ToQRgb(key));
      StampRect square{}, image{};
      // The sheet was rendered from the same turns, so both sides work from the identical float
      // angle. The square filled in here gives the corner that turns canvas positions into square
      // positions.
      StampSprite(window_.window(), kCanvasId, Narrow(path), turns[k].radians, kCanvasCentre, 1, key, 0, zoom, square,
                  image);
      drawnUnion |= ExpectCell(sheet->image, layout, k, QPoint(square.left, square.top), key);
    }
    // One square cell serves all frames, so its side is the longer side of the union over every
    // frame: a union 9 wide and 12 high needs a cell of 12.
    EXPECT_EQ(layout.cell, std::max(drawnUnion.width(), drawnUnion.height())) << "the cell is not trimmed";
    // The middle of the square, with the half rounded down, moved into cell coordinates: a side of
    // 9 and an origin of (1, 1) give (3, 3).
    EXPECT_EQ(layout.centre, QPoint(sprite->Side() / 2, sprite->Side() / 2) - layout.cellOrigin);
    // The grid may have more places than frames, for instance 7 frames in 3 columns and 3 rows
    // leave places 7 and 8, which must stay fully transparent.
    for (int k = frames; k < layout.columns * layout.rows; ++k) {
      const QRect unused = layout.FrameRect(k);
      QImage blank(unused.size(), QImage::Format_ARGB32);
      blank.fill(0);
      EXPECT_EQ(sheet->image.copy(unused), blank) << "cell " << k;
    }
  }

  QTemporaryDir folder_;

 private:
  // Compares frame k's cell with the canvas, whose stamp square lies at `squareCorner`; returns
  // the stamp's drawn area in the square's coordinates.
  QRect ExpectCell(const QImage& sheet, const SheetLayout& layout, int k, QPoint squareCorner, COLORREF key) const {
    // Only the colour bits are compared, so the verdict does not depend on what drawing leaves in
    // the canvas's alpha byte.
    const QRgb keyBits = ToQRgb(key) & 0xFFFFFF;
    const QPoint cellOnCanvas = squareCorner + layout.cellOrigin;
    const QRect cellRect = layout.FrameRect(k);
    QRect drawnArea;
    int wrong = 0, outside = 0;
    // Walks the whole canvas, not just the cell, so that stamped pixels which trimming would have
    // lost are found as well.
    for (int y = 0; y < kCanvasSide; ++y) {
      for (int x = 0; x < kCanvasSide; ++x) {
        const QRgb stamped = window_.picture().pixel(x, y);
        const bool drawn = (stamped & 0xFFFFFF) != keyBits;
        if (drawn) drawnArea |= QRect(QPoint(x, y) - squareCorner, QSize(1, 1));
        const QPoint inCell = QPoint(x, y) - cellOnCanvas;
        if (inCell.x() < 0 || inCell.y() < 0 || inCell.x() >= layout.cell || inCell.y() >= layout.cell) {
          outside += drawn;
          continue;
        }
        const QRgb expected = drawn ? (stamped | 0xFF000000) : 0;
        const QRgb got = sheet.pixel(cellRect.topLeft() + inCell);
        // The count goes up only on a mismatch, and only the first three are printed; the total is
        // checked after the loops.
        if (got != expected && ++wrong <= 3) {
          ADD_FAILURE() << "frame " << k << " cell pixel (" << inCell.x() << ", " << inCell.y() << ") is " << std::hex
                        << got << ", expected " << expected;
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "frame " << k;
    EXPECT_EQ(outside, 0) << "frame " << k << " draws pixels outside its cell";
    return drawnArea;
  }

  CanvasWindow window_{kCanvasSide, kCanvasSide};
};

struct SheetCase {
  const char* name;
  int width;
  int height;
  int zoom;
  int frames;
  // In degrees; may be negative or fractional.
  long double first;
  COLORREF key;
};

// Lets GoogleTest show the case by name in its messages instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& out, const SheetCase& c) { return out << c.name; }

class RotationSheetTest : public SheetAgainstStamps, public testing::WithParamInterface<SheetCase> {};

TEST_P(RotationSheetTest, EveryCellHoldsExactlyTheStampsPixels) {
  const SheetCase& c = GetParam();
  // The sprite is patterned with the case's own key in mind, and each case gets a fresh fixture
  // and folder, so the fixed file name cannot clash.
  const QString path = SavePng(folder_, PatternedSprite(c.width, c.height, c.key), QStringLiteral("sprite.png"));
  ExpectCellsAreStamps(path, c.zoom, c.frames, c.first, c.key);
}

INSTANTIATE_TEST_SUITE_P(SizesZoomsAndFrameCounts, RotationSheetTest,
                         testing::Values(SheetCase{"odd_7x5_two_frames", 7, 5, 100, 2, 0, kBlack},
                                         SheetCase{"odd_13x9_quarter_zoom", 13, 9, 25, 5, 12.5L, kBlack},
                                         SheetCase{"wide_33x17_double_zoom", 33, 17, 200, 16, 10, kMagenta},
                                         SheetCase{"tall_9x31_zoom_400", 9, 31, 400, 7, -37.5L, kBlack},
                                         SheetCase{"square_24_half_zoom_full_turn", 24, 24, 50, 360, 0, kBlack},
                                         SheetCase{"odd_15_square_uneven_zoom", 15, 15, 133, 11, 3, kMagenta},
                                         SheetCase{"one_pixel", 1, 1, 300, 3, 45, kMagenta},
                                         SheetCase{"odd_21x11_full_turn_keyed", 21, 11, 100, 360, 90, kMagenta}),
                         [](const testing::TestParamInfo<SheetCase>& param) { return std::string(param.param.name); });

struct FormatCase {
  const char* name;
  const char* suffix;  // a format Qt writes; empty for the GIF made by hand
};

std::ostream& operator<<(std::ostream& out, const FormatCase& c) { return out << c.name; }

class SheetFormatTest : public SheetAgainstStamps, public testing::WithParamInterface<FormatCase> {};

TEST_P(SheetFormatTest, EveryFormatTurnsAsItStamps) {
  const FormatCase& c = GetParam();
  QString path = folder_.filePath(QStringLiteral("sprite.gif"));
  if (*c.suffix) {
    path = folder_.filePath(QStringLiteral("sprite.") + QString::fromLatin1(c.suffix));
    // Qt picks the format from the suffix. JPEG changes pixels on saving, which does no harm here:
    // the sheet and the stamp both read the saved file, and neither is compared with the image in
    // memory.
    ASSERT_TRUE(PatternedSprite(15, 11, kMagenta).save(path));
  } else {
    std::vector<int> indices;
    // Any four neighbours in a row use all four palette entries, and each row starts one entry
    // further on: row 0 begins 0, 3, 2, 1 and row 1 begins 1, 0, 3, 2. Entry 1 is the key colour.
    for (int k = 0; k < 12 * 9; ++k) indices.push_back((k * 7 + k / 12) % 4);
    WriteBytes(path, GifBytes(12, 9, {0xFF2040A0, 0xFFFF00FF, 0xFF30C060, 0xFFFFFFFF}, indices, 3));
  }
  ExpectCellsAreStamps(path, 150, 9, 20, kMagenta);
}

INSTANTIATE_TEST_SUITE_P(Formats, SheetFormatTest,
                         testing::Values(FormatCase{"Bmp", "bmp"}, FormatCase{"Jpeg", "jpg"}, FormatCase{"Png", "png"},
                                         FormatCase{"Gif", ""}),
                         [](const testing::TestParamInfo<FormatCase>& param) { return std::string(param.param.name); });

// A 4 x 4 sprite at zoom 100 and no turn: the cell is the sprite itself.
class SheetTransparencyTest : public testing::Test {
 protected:
  static constexpr QRgb kRed = 0xFFFF0000;
  static constexpr QRgb kMagentaPixel = 0xFFFF00FF;

  // Red remains on all four edges, so trimming keeps the full 4 x 4 under either key and cell
  // positions equal sprite positions.
  QImage Sprite() const {
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(kRed);
    image.setPixel(1, 1, kMagentaPixel);
    image.setPixel(2, 1, kMagentaPixel);
    image.setPixel(3, 0, 0x00000000);  // transparent
    image.setPixel(0, 3, 0xFF000000);  // black
    return image;
  }

  // With a single frame the sheet is just that cell. ASSERT needs a void function, so failures are
  // recorded with EXPECT and a null image is returned, which the callers' size check then stops
  // on.
  QImage Cell(COLORREF key) {
    QString problem;
    const std::optional<TurnableSprite> sprite =
        TurnableSprite::Load(SavePng(folder_, Sprite(), QStringLiteral("s.png")), 100, problem);
    EXPECT_TRUE(sprite) << problem.toStdString();
    if (!sprite) return {};
    const std::optional<RotationSheet> sheet = RenderRotationSheet(*sprite, {{0, 0.0f}}, key, problem);
    EXPECT_TRUE(sheet) << problem.toStdString();
    return sheet ? sheet->image : QImage();
  }

  QTemporaryDir folder_;
};

TEST_F(SheetTransparencyTest, KeyColouredPixelsAreTransparentAndTransparentOnesBlackAsStamped) {
  const QImage cell = Cell(kMagenta);
  ASSERT_EQ(cell.size(), QSize(4, 4));
  EXPECT_EQ(cell.pixel(1, 1), 0u);
  EXPECT_EQ(cell.pixel(2, 1), 0u);
  EXPECT_EQ(cell.pixel(3, 0), 0xFF000000) << "a stamp with a coloured key draws transparent pixels black";
  EXPECT_EQ(cell.pixel(0, 3), 0xFF000000);
  EXPECT_EQ(cell.pixel(0, 0), kRed);
  EXPECT_EQ(cell.pixel(3, 3), kRed);
}

// The transparent pixel is stamped black, which now equals the key, so it vanishes together with
// the truly black one, while magenta becomes an ordinary opaque colour.
TEST_F(SheetTransparencyTest, WithTheBlackKeyTransparentAndBlackPixelsAreTransparent) {
  const QImage cell = Cell(kBlack);
  ASSERT_EQ(cell.size(), QSize(4, 4));
  EXPECT_EQ(cell.pixel(3, 0), 0u);
  EXPECT_EQ(cell.pixel(0, 3), 0u);
  EXPECT_EQ(cell.pixel(1, 1), kMagentaPixel);
  EXPECT_EQ(cell.pixel(0, 0), kRed);
}

struct RefusedCase {
  const char* name;
  QSize size;
  QRgb colour;  // of every sprite pixel
  int frames;
  COLORREF key;
  // Only the beginning is compared, so the exact size that follows in the message may vary.
  const char* problemStart;
};

class RefusedSheetTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedSheetTest, GivesTheReason) {
  const RefusedCase& c = GetParam();
  QTemporaryDir folder;
  // This format has no alpha, so only the key can make a pixel transparent.
  QImage image(c.size, QImage::Format_RGB32);
  image.fill(c.colour);
  QString problem;
  const std::optional<TurnableSprite> sprite =
      TurnableSprite::Load(SavePng(folder, image, QStringLiteral("plain.png")), 100, problem);
  // Loading has to succeed, which shows that the refusal comes from rendering the sheet.
  ASSERT_TRUE(sprite) << problem.toStdString();
  EXPECT_FALSE(RenderRotationSheet(*sprite, EvenTurns(c.frames, 0), c.key, problem));
  EXPECT_TRUE(problem.startsWith(QString::fromUtf8(c.problemStart))) << problem.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sheets, RefusedSheetTest,
                         testing::Values(RefusedCase{"AllKeyColoured", QSize(6, 6), 0xFF00FF00, 4, 0x00FF00,
                                                     "no pixel of the sprite differs from the key colour"},
                                         // A long line turned through 90 frames needs cells of about 1000 pixels in
                                         // rows of 10: more than the largest picture.
                                         RefusedCase{"BeyondTheLargestPicture", QSize(1000, 1), 0xFFFFFFFF, 90, kBlack,
                                                     "the sheet would be at least 10"}),
                         [](const testing::TestParamInfo<RefusedCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
