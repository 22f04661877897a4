// SaveTargetBmp and RenderImageFile against real files in temporary folders.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <cstdint>
#include <functional>

#include "canvas_test_support.h"
#include "tests/support/protected_folder.h"

namespace canvas_test {
namespace {

using Rows = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened reads as empty, so tests that need its content compare it with
// known bytes or check its size.
Bytes ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray all = file.readAll();
  return Bytes(all.begin(), all.end());
}

// Replaces whatever the file held. The assertion is fatal to this helper only; the calling test
// runs on, marked as failed.
void WriteBytes(const QString& path, const Bytes& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

// Reads `size` bytes, at most 4, lowest byte first as BMP stores them. It starts at the last byte:
// 0x10, 0x01 gives 0x01, then 0x0110. An offset past the end throws from at() instead of reading
// stray memory.
std::uint32_t Field(const Bytes& bytes, std::size_t offset, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = size; i-- > 0;) value = (value << 8) | bytes.at(offset + i);
  return value;
}

// The reverse of Field: 0x0110 in two bytes becomes 0x10, 0x01. Bits above `size` bytes are
// dropped.
void PutField(Bytes& bytes, std::size_t offset, std::uint32_t value, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

// A colour that differs for every pixel of a small picture.
COLORREF PatternColor(int x, int y) {
  // Red follows x, green y and blue their sum, so swapped channels, rows or columns show. Pixel
  // (2, 1) is red 81, green 52, blue 24. Each channel stays within its byte up to x = 6 and y = 5
  // (241 and 252); beyond that they run into each other, which matters only where exact colours
  // are checked.
  return static_cast<COLORREF>((40 * x + 1) | ((50 * y + 2) << 8) | ((7 * (x + y) + 3) << 16));
}

// Bitmaps made by a test, freed at its end; the fixture also gives it a temporary folder.
class BmpFiles : public CanvasFixture {
 protected:
  // Leaves the new bitmap as the target, so the drawing and saving calls that follow act on it.
  // Earlier bitmaps stay alive in `bitmaps`, which lets a test compare a copy with its original.
  BitmapHandle Bitmap(int width, int height) {
    BitmapHandle bitmap = NewBitmap(width, height);
    bitmaps.push_back(bitmap);
    SelectTarget(bitmap);
    return bitmap;
  }
  BitmapHandle PatternBitmap(int width, int height) {
    BitmapHandle bitmap = Bitmap(width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) PutPixel(x, y, PatternColor(x, y));
    }
    return bitmap;
  }
  // FreeBitmap takes no handle and frees the target, so each bitmap is selected first. This comes
  // before the base fixture's teardown, while the canvas state is still there.
  void TearDown() override {
    for (BitmapHandle bitmap : bitmaps) {
      SelectTarget(bitmap);
      FreeBitmap();
    }
    CanvasFixture::TearDown();
  }
  QString Path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

  QTemporaryDir folder;
  std::vector<BitmapHandle> bitmaps;
};

// Three pixels take 9 bytes and 3 of padding, so the file is 54 + 2 * 12 = 78 bytes. A COLORREF
// keeps blue in its highest byte, so 0x111213 appears in the file as 0x11, 0x12, 0x13.
TEST_F(BmpFiles, SavesThreeByTwoByteForByte) {
  Bitmap(3, 2);
  const COLORREF pixels[2][3] = {{0x111213, 0x212223, 0x313233}, {0x414243, 0x515253, 0x616263}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) PutPixel(x, y, pixels[y][x]);
  }
  SaveTargetBmp(Path("small.bmp"));
  const Bytes expected = {
      'B',  'M',  78,   0,    0,    0,    0,    0,    0,    0, 54, 0, 0, 0,         // file header
      40,   0,    0,    0,    3,    0,    0,    0,    2,    0, 0,  0, 1, 0, 24, 0,  // size, width, height, planes, bits
      0,    0,    0,    0,    0,    0,    0,    0,    0,    0, 0,  0, 0, 0, 0,  0,
      0,    0,    0,    0,    0,    0,    0,    0,                     // the six zero fields
      0x41, 0x42, 0x43, 0x51, 0x52, 0x53, 0x61, 0x62, 0x63, 0, 0,  0,  // bottom row first, blue first
      0x11, 0x12, 0x13, 0x21, 0x22, 0x23, 0x31, 0x32, 0x33, 0, 0,  0,
  };
  EXPECT_EQ(ReadBytes(Path("small.bmp")), expected);
}

// Every header field and every pixel byte, for widths that need 0 to 3 bytes of row padding.
TEST_F(BmpFiles, HeaderFieldsAndRowsFollowTheLayoutForEveryPadding) {
  // The stride is three bytes a pixel rounded up to a multiple of 4: width 5 takes 15 and so 16,
  // width 2 takes 6 and so 8. It is written out here rather than computed, so that the test does
  // not repeat the code's own sum.
  struct Size {
    int width;
    int height;
    std::uint32_t stride;
  };
  for (const Size size : {Size{5, 3, 16}, Size{4, 1, 12}, Size{1, 1, 4}, Size{2, 3, 8}, Size{3, 2, 12}}) {
    SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
    PatternBitmap(size.width, size.height);
    SaveTargetBmp(Path("picture.bmp"));
    const Bytes bytes = ReadBytes(Path("picture.bmp"));
    const std::uint32_t fileSize = 54 + size.stride * static_cast<std::uint32_t>(size.height);
    // Fatal, because the checks below index `bytes` without a range check.
    ASSERT_EQ(bytes.size(), fileSize);
    // Offsets count from the start of the file: 14 bytes of file header, then 40 of picture
    // header. The fields from 30 on are expected to be zero, the picture's byte count at 34 among
    // them, which the format allows for uncompressed pixels.
    const struct {
      std::size_t offset, size;
      std::uint32_t value;
    } fields[] = {{0, 1, 'B'},
                  {1, 1, 'M'},
                  {2, 4, fileSize},
                  {6, 2, 0},
                  {8, 2, 0},
                  {10, 4, 54},
                  {14, 4, 40},
                  {18, 4, static_cast<std::uint32_t>(size.width)},
                  {22, 4, static_cast<std::uint32_t>(size.height)},
                  {26, 2, 1},
                  {28, 2, 24},
                  {30, 4, 0},
                  {34, 4, 0},
                  {38, 4, 0},
                  {42, 4, 0},
                  {46, 4, 0},
                  {50, 4, 0}};
    for (const auto& field : fields) {
      EXPECT_EQ(Field(bytes, field.offset, field.size), field.value) << "field at offset " << field.offset;
    }
    for (int y = 0; y < size.height; ++y) {
      // Rows lie bottom first: in the 5 x 3 picture the top row, y = 0, starts at 54 + 16 * 2 =
      // 86.
      const std::size_t row = 54 + size.stride * static_cast<std::size_t>(size.height - 1 - y);
      for (int x = 0; x < size.width; ++x) {
        const COLORREF color = PatternColor(x, y);
        const std::size_t at = row + 3 * static_cast<std::size_t>(x);
        EXPECT_EQ(bytes[at], (color >> 16) & 0xFF) << x << "," << y;
        EXPECT_EQ(bytes[at + 1], (color >> 8) & 0xFF) << x << "," << y;
        EXPECT_EQ(bytes[at + 2], color & 0xFF) << x << "," << y;
      }
      // Runs not at all for width 4, whose 12 bytes fill the stride, and three times for width 3.
      for (std::size_t pad = row + 3 * static_cast<std::size_t>(size.width); pad < row + size.stride; ++pad) {
        EXPECT_EQ(bytes[pad], 0) << "padding of row " << y;
      }
    }
  }
}

TEST_F(BmpFiles, SavingACanvasWritesItsWholePicture) {
  CanvasControl* canvas = AddCanvas(QSize(6, 4));
  ClearTarget(AsInt(kBlue), 0);
  canvas->resize(7, 5);  // while hidden: the saved picture follows the new size all the same
  SaveTargetBmp(Path("canvas.bmp"));
  const Bytes bytes = ReadBytes(Path("canvas.bmp"));
  // Seven pixels take 21 bytes, padded to 24, in each of the 5 rows.
  ASSERT_EQ(bytes.size(), 54u + 24u * 5u);
  EXPECT_EQ(Field(bytes, 18, 4), 7u);
  EXPECT_EQ(Field(bytes, 22, 4), 5u);
  // Three bytes read lowest first put blue in the low byte, which is how a QRgb is laid out, so
  // the two compare directly.
  EXPECT_EQ(Field(bytes, 54 + 24 * 4, 3), ToQRgb(kBlue) & 0xFFFFFF) << "top-left pixel, last row";
}

TEST_F(BmpFiles, SaveReplacesAnExistingFile) {
  // The old file is longer than the 70 bytes that replace it, so a save that wrote over it without
  // cutting it off would leave a tail.
  WriteBytes(Path("old.bmp"), Bytes(500, 0xAB));
  PatternBitmap(2, 2);
  SaveTargetBmp(Path("old.bmp"));
  SaveTargetBmp(Path("fresh.bmp"));
  ASSERT_EQ(ReadBytes(Path("old.bmp")).size(), 54u + 16u);
  EXPECT_EQ(ReadBytes(Path("old.bmp")), ReadBytes(Path("fresh.bmp")));
}

// Tries a folder that does not exist, a plain file used as a folder, a folder itself and no name
// at all. The exact listing at the end also rules out folders made on the way and leftover
// temporary files.
TEST_F(BmpFiles, SaveToAnImpossiblePathWritesNothing) {
  WriteBytes(Path("plain"), Bytes{1, 2, 3});
  QDir(folder.path()).mkdir("folder");
  PatternBitmap(2, 2);
  for (const QString& path : {Path("missing/picture.bmp"), Path("plain/picture.bmp"), Path("folder"), QString()}) {
    SaveTargetBmp(path);
  }
  EXPECT_FALSE(QFileInfo::exists(Path("missing")));
  EXPECT_EQ(ReadBytes(Path("plain")), (Bytes{1, 2, 3}));
  EXPECT_TRUE(QFileInfo(Path("folder")).isDir());
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), (QStringList{"folder", "plain"}));
}

// Limits the size of files the process may write, so that a save fails part of the way.
class FileSizeLimit {
 public:
  // Only the soft limit is lowered; the hard limit stays, so that the destructor may raise the
  // soft one again without privileges.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
    // The signal's default action would end the process. Ignored, it leaves the write to fail with
    // an error that the save has to handle.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  // A copy would put back the limit and the handler a second time, perhaps in the middle of
  // another's scope.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = nullptr;
};

// A picture of 200 x 100 needs 54 + 600 * 100 = 60054 bytes, so the limit of 4096 stops the save
// after it has begun. The old file must come through whole, and the listing shows that no
// half-written file stays beside it.
TEST_F(BmpFiles, SaveThatFailsWhileWritingKeepsTheOldFile) {
  PatternBitmap(2, 2);
  SaveTargetBmp(Path("session.bmp"));
  const Bytes old = ReadBytes(Path("session.bmp"));
  PatternBitmap(200, 100);
  {
    // The limit holds for the whole process, so the block confines it to this one save.
    const FileSizeLimit limit(4096);
    SaveTargetBmp(Path("session.bmp"));
  }
  EXPECT_EQ(ReadBytes(Path("session.bmp")), old);
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"session.bmp"});
}

TEST_F(BmpFiles, SaveIntoAReadOnlyFolderKeepsTheOldFile) {
  PatternBitmap(2, 2);
  SaveTargetBmp(Path("session.bmp"));
  const Bytes old = ReadBytes(Path("session.bmp"));
  {
    // The folder is guarded against a new file put in the old one's place, and the file itself
    // against being written where it lies. The block ends both guards before the temporary folder
    // is removed.
    const ProtectedFolder guard(folder.path());
    const ProtectedFolder file(Path("session.bmp"));
    if (!guard.isProtected() || !file.isProtected()) {
      GTEST_SKIP() << "this user can write into any folder and cannot set the immutable attribute";
    }
    // A picture of another size, so that a save that did get through would change the bytes
    // compared below.
    PatternBitmap(3, 3);
    SaveTargetBmp(Path("session.bmp"));
  }
  EXPECT_EQ(ReadBytes(Path("session.bmp")), old);
}

TEST_F(BmpFiles, RenderingASavedPictureAtItsOwnSizeCopiesItExactly) {
  const BitmapHandle original = PatternBitmap(5, 3);
  SaveTargetBmp(Path("pattern.bmp"));
  const BitmapHandle copy = Bitmap(5, 3);
  // The corners are inclusive: 0,0 to 4,2 covers 5 x 3 pixels, the picture's own size, so no pixel
  // is scaled.
  RenderImageFile(Path("pattern.bmp"), 0, 0, 4, 2);
  EXPECT_EQ(copy->picture, original->picture);

  const BitmapHandle larger = Bitmap(8, 6);
  ClearTarget(AsInt(kWhite), 0);
  // Again 5 x 3 pixels, now away from the origin. The checks after it look at the picture's area,
  // the row just below it and a pixel on its left and right, where a rectangle one pixel too large
  // would show.
  RenderImageFile(Path("pattern.bmp"), 2, 1, 6, 3);
  EXPECT_EQ(larger->picture.copy(2, 1, 5, 3), original->picture);
  EXPECT_EQ(Sketch(larger->picture, {{kWhite, '.'}})[4], "........");
  EXPECT_EQ(larger->picture.pixel(1, 1), ToQRgb(kWhite));
  EXPECT_EQ(larger->picture.pixel(7, 3), ToQRgb(kWhite));
}

// A 2 x 2 picture red, green / blue, yellow, written by Qt's own BMP writer.
void WriteQuarters(const QString& path) {
  QImage quarters(2, 2, QImage::Format_RGB32);
  quarters.setPixel(0, 0, ToQRgb(kRed));
  quarters.setPixel(1, 0, ToQRgb(kGreen));
  quarters.setPixel(0, 1, ToQRgb(kBlue));
  quarters.setPixel(1, 1, ToQRgb(kYellow));
  ASSERT_TRUE(quarters.save(path, "BMP"));
}

// White is what the tests clear to, so a dot marks a pixel that the render left alone.
const Legend kQuarterLegend{{kWhite, '.'}, {kRed, 'r'}, {kGreen, 'g'}, {kBlue, 'b'}, {kYellow, 'y'}};

TEST_F(BmpFiles, RenderStretchesToTheCorners) {
  WriteQuarters(Path("quarters.bmp"));
  Bitmap(6, 6);
  ClearTarget(AsInt(kWhite), 0);
  // From 1 to 4 is four pixels each way, so each source pixel becomes a block of 2 x 2.
  RenderImageFile(Path("quarters.bmp"), 1, 1, 4, 4);
  EXPECT_EQ(Sketch(Picture(), kQuarterLegend), (Rows{"......", ".rrgg.", ".rrgg.", ".bbyy.", ".bbyy.", "......"}));
  ClearTarget(AsInt(kWhite), 0);
  RenderImageFile(Path("quarters.bmp"), 0, 2, 5, 3);  // two rows high, six wide
  EXPECT_EQ(Sketch(Picture(), kQuarterLegend), (Rows{"......", "......", "rrrggg", "bbbyyy", "......", "......"}));
}

TEST_F(BmpFiles, RenderShrinksByTakingThePixelUnderEachCentre) {
  Bitmap(4, 4);
  ClearTarget(AsInt(kWhite), 0);
  // Shrinking 4 to 2, the centres of the new pixels fall at 0.5 * 2 = 1 and 1.5 * 2 = 3, so
  // exactly the pixels coloured here are picked. Taking the first pixel of each pair would give
  // white, and averaging would give mixed colours.
  PutPixel(1, 1, kRed);
  PutPixel(3, 1, kGreen);
  PutPixel(1, 3, kBlue);
  PutPixel(3, 3, kYellow);
  SaveTargetBmp(Path("sparse.bmp"));
  Bitmap(3, 3);
  ClearTarget(AsInt(kWhite), 0);
  RenderImageFile(Path("sparse.bmp"), 1, 1, 2, 2);
  EXPECT_EQ(Sketch(Picture(), kQuarterLegend), (Rows{"...", ".rg", ".by"}));
}

TEST_F(BmpFiles, RenderIsClippedAtTheEdges) {
  WriteQuarters(Path("quarters.bmp"));
  Bitmap(3, 3);
  ClearTarget(AsInt(kWhite), 0);
  // The picture covers -1 to 2, two pixels for each source pixel. The first column and row are cut
  // off, which leaves one red column and two green ones: clipping must not shift or rescale the
  // rest.
  RenderImageFile(Path("quarters.bmp"), -1, -1, 2, 2);
  EXPECT_EQ(Sketch(Picture(), kQuarterLegend), (Rows{"rgg", "byy", "byy"}));
  ClearTarget(AsInt(kWhite), 0);
  RenderImageFile(Path("quarters.bmp"), 2, 2, 100000, 100000);
  EXPECT_EQ(Sketch(Picture(), kQuarterLegend), (Rows{"...", "...", "..r"}));
  ClearTarget(AsInt(kWhite), 0);
  // The span is 2^32 pixels, more than an int holds. Pixel 0 lies 2^31 from the left edge, just in
  // the second half, so the whole bitmap shows the yellow quarter.
  RenderImageFile(Path("quarters.bmp"), INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  EXPECT_EQ(Sketch(Picture(), kQuarterLegend), (Rows{"yyy", "yyy", "yyy"}));
}

// Reverses the horizontal corners, then the vertical ones. In the third call the width worked out
// in 32 bits would wrap round to 2 and look like a valid one.
TEST_F(BmpFiles, RenderWithCornersReversedDrawsNothing) {
  WriteQuarters(Path("quarters.bmp"));
  Bitmap(3, 3);
  ClearTarget(AsInt(kWhite), 0);
  RenderImageFile(Path("quarters.bmp"), 2, 0, 0, 2);
  RenderImageFile(Path("quarters.bmp"), 0, 2, 2, 0);
  RenderImageFile(Path("quarters.bmp"), INT_MAX, 0, INT_MIN, 2);
  EXPECT_EQ(Sketch(Picture(), kQuarterLegend), (Rows{"...", "...", "..."}));
}

// The same picture in other BMP layouts: top-down rows, 32 bits a pixel, a colour table.
TEST_F(BmpFiles, RenderReadsOtherBmpLayouts) {
  WriteQuarters(Path("bottom_up.bmp"));
  const Bytes bottomUp = ReadBytes(Path("bottom_up.bmp"));
  // The byte positions used below rest on 24-bit pixels: two of them take 6 bytes, padded to rows
  // of 8.
  ASSERT_EQ(Field(bottomUp, 28, 2), 24u);
  Bytes topDown = bottomUp;
  // A negative height marks rows stored top first, so the two rows of 8 bytes are swapped below to
  // keep the picture the same.
  PutField(topDown, 22, static_cast<std::uint32_t>(-2), 4);
  const std::size_t offset = Field(bottomUp, 10, 4);
  std::copy(bottomUp.begin() + static_cast<long>(offset), bottomUp.begin() + static_cast<long>(offset) + 8,
            topDown.begin() + static_cast<long>(offset) + 8);
  std::copy(bottomUp.begin() + static_cast<long>(offset) + 8, bottomUp.begin() + static_cast<long>(offset) + 16,
            topDown.begin() + static_cast<long>(offset));
  WriteBytes(Path("top_down.bmp"), topDown);

  // Takes over the 24-bit file's header and changes it to 32 bits a pixel, with the picture's byte
  // count left at zero.
  Bytes wide(54, 0);
  std::copy(bottomUp.begin(), bottomUp.begin() + 54, wide.begin());
  PutField(wide, 28, 32, 2);
  PutField(wide, 34, 0, 4);
  for (int row = 0; row < 2; ++row) {
    for (int x = 0; x < 2; ++x) {
      // The second pixel of the second stored row is at offset + 8 + 3. In the new file a row is
      // two pixels of 4 bytes and needs no padding.
      const std::size_t at = offset + 8 * static_cast<std::size_t>(row) + 3 * static_cast<std::size_t>(x);
      wide.insert(wide.end(), {bottomUp[at], bottomUp[at + 1], bottomUp[at + 2], 0});
    }
  }
  // Set last, when the length is known: 54 + 4 * 4 = 70 bytes.
  PutField(wide, 2, static_cast<std::uint32_t>(wide.size()), 4);
  WriteBytes(Path("wide.bmp"), wide);

  QImage indexed(2, 2, QImage::Format_Indexed8);
  // The colours stand in reading order, so each pixel's index below is 2 * y + x.
  indexed.setColorTable({ToQRgb(kRed), ToQRgb(kGreen), ToQRgb(kBlue), ToQRgb(kYellow)});
  indexed.setPixel(0, 0, 0);
  indexed.setPixel(1, 0, 1);
  indexed.setPixel(0, 1, 2);
  indexed.setPixel(1, 1, 3);
  ASSERT_TRUE(indexed.save(Path("indexed.bmp"), "BMP"));

  Bitmap(2, 2);
  for (const char* name : {"bottom_up.bmp", "top_down.bmp", "wide.bmp", "indexed.bmp"}) {
    ClearTarget(AsInt(kWhite), 0);
    RenderImageFile(Path(name), 0, 0, 1, 1);
    EXPECT_EQ(Sketch(Picture(), kQuarterLegend), (Rows{"rg", "by"})) << name;
  }
}

// Files that cannot be loaded as a BMP draw nothing, and nothing blocks or crashes.
TEST_F(BmpFiles, RenderOfAnythingButAWholeBmpDrawsNothing) {
  WriteQuarters(Path("good.bmp"));
  const Bytes good = ReadBytes(Path("good.bmp"));
  // Each variant starts from the sound file and changes one thing, so that a blank result can be
  // put down to that change.
  auto variant = [&](const char* name, const std::function<void(Bytes&)>& change) {
    Bytes bytes = good;
    change(bytes);
    WriteBytes(Path(name), bytes);
  };
  variant("empty.bmp", [](Bytes& b) { b.clear(); });
  variant("signature_only.bmp", [](Bytes& b) { b.resize(2); });
  variant("header_only.bmp", [](Bytes& b) { b.resize(54); });
  // Keeps the first of the two stored rows, so a reader that drew what it could get would show
  // something.
  variant("half_the_rows.bmp", [](Bytes& b) { b.resize(54 + 8); });
  variant("one_byte_short.bmp", [](Bytes& b) { b.pop_back(); });
  variant("wrong_signature.bmp", [](Bytes& b) { b[0] = 'X'; });
  variant("zero_width.bmp", [](Bytes& b) { PutField(b, 18, 0, 4); });
  variant("zero_height.bmp", [](Bytes& b) { PutField(b, 22, 0, 4); });
  variant("huge_width.bmp", [](Bytes& b) { PutField(b, 18, 100000, 4); });
  // As a signed number this is the smallest int, whose sign cannot be turned round within an int.
  variant("smallest_height.bmp", [](Bytes& b) { PutField(b, 22, 0x80000000u, 4); });
  variant("pixels_past_the_end.bmp", [](Bytes& b) { PutField(b, 10, 0xFFFFFFF0u, 4); });
  variant("bogus_info_size.bmp", [](Bytes& b) { PutField(b, 14, 7, 4); });
  variant("bits_per_pixel_zero.bmp", [](Bytes& b) { PutField(b, 28, 0, 2); });
  // Each side alone is an ordinary number, but together they claim 900 million pixels.
  variant("above_the_cap.bmp", [](Bytes& b) {
    PutField(b, 18, 30000, 4);
    PutField(b, 22, 30000, 4);
  });
  WriteBytes(Path("garbage.bmp"), Bytes(300, 0x5A));
  QImage picture(3, 3, QImage::Format_RGB32);
  picture.fill(ToQRgb(kRed));
  ASSERT_TRUE(picture.save(Path("picture.png"), "PNG"));
  ASSERT_TRUE(picture.save(Path("picture.jpg"), "JPEG"));
  // The content decides and not the name: a PNG called .bmp has to be turned down as well.
  ASSERT_TRUE(picture.save(Path("png_named.bmp"), "PNG"));
  WriteBytes(Path("picture.gif"), Bytes{0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                                        0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00,
                                        0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B});
  // Without this a damaged GIF would also draw nothing, and the test would prove nothing about
  // GIFs.
  ASSERT_TRUE(QImage(Path("picture.gif")).pixel(0, 0) == ToQRgb(kRed)) << "the GIF itself is sound";
  QDir(folder.path()).mkdir("folder.bmp");
  // Opening a pipe that nobody writes to would normally wait for ever; the link made next leads to
  // itself and can never be resolved.
  ASSERT_EQ(mkfifo(QFile::encodeName(Path("fifo.bmp")).constData(), 0600), 0);
  ASSERT_EQ(symlink("loop.bmp", QFile::encodeName(Path("loop.bmp")).constData()), 0);

  Bitmap(4, 4);
  // QDir::System is needed for the listing to include the pipe and the link that leads nowhere.
  QStringList names = QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System);
  names.removeOne("good.bmp");
  // 14 variants and 8 other entries; the count fails if one was not made or the listing leaves it
  // out.
  ASSERT_EQ(names.size(), 22);
  alarm(30);  // a read that blocks ends the test instead of hanging it
  for (const QString& name : names + QStringList{"missing.bmp", ""}) {
    ClearTarget(AsInt(kWhite), 0);
    RenderImageFile(name.isEmpty() ? name : folder.filePath(name), 0, 0, 3, 3);
    EXPECT_EQ(Sketch(Picture(), kQuarterLegend), (Rows{"....", "....", "....", "...."})) << name.toStdString();
  }
  // Cancels the timer, which would otherwise end a later test in the same process.
  alarm(0);
  ClearTarget(AsInt(kWhite), 0);
  // The sound file still draws on the same target, so the blanks above come from the files and not
  // from the setup.
  RenderImageFile(Path("good.bmp"), 0, 0, 3, 3);
  EXPECT_EQ(Sketch(Picture(), kQuarterLegend), (Rows{"rrgg", "rrgg", "bbyy", "bbyy"}));
}

}  // namespace
}  // namespace canvas_test
