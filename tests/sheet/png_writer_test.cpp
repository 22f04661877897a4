// PNG files written from a table of small images, each read back from a real file by Qt and by
// libpng and compared pixel for pixel with its source: sizes down to one pixel, transparent,
// opaque and half-transparent pixels, the Up filter's first row and its byte-wise wrap-around,
// and pictures large enough to be compressed in stripes.
#include "sheet/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdint>
#include <ostream>
#include <vector>

#include "tests/faults/fault_fixtures.h"

namespace {

struct ImageCase {
  const char* name;
  int width;
  int height;
  QImage::Format format;
  QRgb (*pixel)(int x, int y);
};

void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.name; }

QRgb Varied(int x, int y) { return qRgb(x * 37 + y * 11 + 5, y * 53 + 90, x * 17 + y * 71 + 200); }

// Pixels that a sheet holds: its colour opaque where the sprite drew, all zero elsewhere.
QRgb SheetLike(int x, int y) { return (x * x + y * 3) % 5 < 2 ? 0 : Varied(x, y); }

// Every byte of each row 1 below the byte above it, and from 0 to 255 or back: the row differences
// wrap around in every byte, borrowing nothing from the next one.
QRgb WrapsAround(int, int y) {
  constexpr QRgb kRows[] = {0x00000000, 0x01010101, 0x00000000, 0xFFFFFFFF, 0x00FF00FF, 0xFF00FF00};
  return kRows[y % 6];
}

// The first row and the first column unlike the rest, which is one colour.
QRgb EdgesStandOut(int x, int y) { return y == 0 ? 0xFF20F040 : x == 0 ? 0x80FF0080 : 0xFF102030; }

// Alpha from 0 to 255 under colours larger than it, which premultiplication would change.
QRgb StraightAlpha(int x, int y) { return qRgba(250 - x, 200 + y, 230, (x * 41 + y * 97) % 256); }

// A scrambled picture, large enough to deflate into several blocks.
QRgb Noise(int x, int y) {
  auto bits = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
  bits *= 2654435761u;
  return bits % 7 == 0 ? 0 : bits | 0xFF000000;
}

constexpr QImage::Format kArgb = QImage::Format_ARGB32;

const ImageCase kCases[] = {
    {"OnePixelOpaque", 1, 1, kArgb, Varied},
    {"OnePixelTransparent", 1, 1, kArgb, [](int, int) -> QRgb { return 0; }},
    {"FullyTransparent", 6, 5, kArgb, [](int, int) -> QRgb { return 0; }},
    {"OpaqueOddWidth", 7, 4, kArgb, Varied},
    {"SheetLikeOddWidth", 13, 9, kArgb, SheetLike},
    {"OneColumn", 1, 9, kArgb, Varied},
    {"OneRow", 33, 1, kArgb, Varied},
    {"UpWrapsAroundInEveryByte", 3, 12, kArgb, WrapsAround},
    {"FirstRowAndColumnStandOut", 5, 6, kArgb, EdgesStandOut},
    {"StraightAlphaKept", 11, 7, kArgb, StraightAlpha},
    {"ManyDeflateBlocks", 401, 313, kArgb, Noise},
    {"PremultipliedSource", 11, 7, QImage::Format_ARGB32_Premultiplied, StraightAlpha},
    {"OpaqueSource", 7, 4, QImage::Format_RGB32, Varied},
    // Large enough to be deflated in stripes, each primed with the rows before it: several
    // rows to a window, a row wider than the window, and rows of three pixels.
    {"StripedSheetLike", 1500, 1500, kArgb, SheetLike},
    {"StripedNoise", 1400, 1600, kArgb, Noise},
    {"StripedRowsWiderThanTheWindow", 9000, 250, kArgb, StraightAlpha},
    {"StripedNarrowRows", 3, 700000, kArgb, Varied},
};

QImage SourceImage(const ImageCase& c) {
  QImage image(c.width, c.height, QImage::Format_ARGB32);
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) image.setPixel(x, y, c.pixel(x, y));
  }
  return image.convertToFormat(c.format);
}

// What the file must decode to, as RGBA bytes row after row.
std::vector<std::uint8_t> RgbaBytes(const QImage& argb) {
  std::vector<std::uint8_t> bytes;
  for (int y = 0; y < argb.height(); ++y) {
    for (int x = 0; x < argb.width(); ++x) {
      const QRgb pixel = argb.pixel(x, y);
      bytes.insert(bytes.end(), {static_cast<std::uint8_t>(qRed(pixel)), static_cast<std::uint8_t>(qGreen(pixel)),
                                 static_cast<std::uint8_t>(qBlue(pixel)), static_cast<std::uint8_t>(qAlpha(pixel))});
    }
  }
  return bytes;
}

struct LibpngPicture {
  QSize size;
  png_uint_32 fileFormat = 0;      // what the file holds, as libpng's format flags
  std::vector<std::uint8_t> rgba;  // empty when libpng fails to read it
  std::string problem;
};

LibpngPicture ReadWithLibpng(const QByteArray& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  LibpngPicture picture;
  if (png_image_begin_read_from_memory(&image, file.constData(), static_cast<std::size_t>(file.size()))) {
    picture.size = QSize(static_cast<int>(image.width), static_cast<int>(image.height));
    picture.fileFormat = image.format;
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) picture.rgba = std::move(rgba);
  }
  picture.problem = image.message;
  png_image_free(&image);
  return picture;
}

// The types of the file's chunks in order, and the IHDR fields after width and height.
struct ChunkList {
  std::vector<std::string> types;
  QByteArray headerTail;  // bit depth, colour type, compression, filter method, interlace
};

ChunkList ListChunks(const QByteArray& file) {
  ChunkList list;
  for (qsizetype at = 8; at + 12 <= file.size();) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(file.constData() + at);
    const qsizetype length = qsizetype{b[0]} << 24 | b[1] << 16 | b[2] << 8 | b[3];
    list.types.emplace_back(file.constData() + at + 4, 4);
    if (list.types.back() == "IHDR") list.headerTail = file.mid(at + 16, 5);
    at += 12 + length;
  }
  return list;
}

class PngWriterRoundTrip : public testing::TestWithParam<ImageCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    source_ = SourceImage(GetParam());
    expected_ = source_.convertToFormat(QImage::Format_ARGB32);
    path_ = folder_.filePath(QStringLiteral("image.png"));
    WriteBytes(path_, EncodePng(source_));
  }

  QTemporaryDir folder_;
  QImage source_;
  QImage expected_;  // its pixels as straight-alpha ARGB32
  QString path_;
};

TEST_P(PngWriterRoundTrip, QtReadsTheSourcePixels) {
  QImage decoded(path_);
  ASSERT_FALSE(decoded.isNull());
  EXPECT_EQ(decoded.convertToFormat(QImage::Format_ARGB32), expected_);
}

TEST_P(PngWriterRoundTrip, LibpngReadsTheSourcePixels) {
  const LibpngPicture picture = ReadWithLibpng(ReadBytes(path_));
  ASSERT_FALSE(picture.rgba.empty()) << picture.problem;
  EXPECT_EQ(picture.size, expected_.size());
  EXPECT_EQ(picture.fileFormat, PNG_FORMAT_RGBA) << "not 8-bit RGBA";
  EXPECT_EQ(picture.rgba, RgbaBytes(expected_));
}

TEST_P(PngWriterRoundTrip, GivesTheSameBytesOnAnyNumberOfThreads) {
  const QByteArray one = ReadBytes(path_);
  for (int jobs : {2, 3, 16}) EXPECT_EQ(EncodePng(source_, jobs), one) << jobs << " threads";
}

// Written to a file as it is made, the picture is the same file, byte for byte.
TEST_P(PngWriterRoundTrip, IsTheSameFileWrittenAsItIsMade) {
  const QString path = folder_.filePath(QStringLiteral("streamed.png"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_TRUE(WritePngFile(source_, 3, file.handle()));
  file.close();
  EXPECT_EQ(ReadBytes(path), ReadBytes(path_));
}

TEST_P(PngWriterRoundTrip, HoldsOneIdatOfNonInterlacedRgba) {
  const ChunkList chunks = ListChunks(ReadBytes(path_));
  EXPECT_EQ(chunks.types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  EXPECT_EQ(chunks.headerTail, QByteArray("\x08\x06\x00\x00\x00", 5));
}

INSTANTIATE_TEST_SUITE_P(Images, PngWriterRoundTrip, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ImageCase>& param) { return std::string(param.param.name); });

TEST(PngWriter, NullImageGivesNoFile) { EXPECT_TRUE(EncodePng(QImage()).isEmpty()); }

// A disk that fills up fails the write with its reason, for a picture in one stream and for one
// whose stripes are written from other threads.
TEST(PngWriter, AFullDiskFailsTheWriteWithItsReason) {
  QFile full(QStringLiteral("/dev/full"));
  ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
  for (const QSize size : {QSize(40, 30), QSize(2000, 1500)}) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(0xFF336699);
    errno = 0;
    EXPECT_FALSE(WritePngFile(image, 4, full.handle())) << size.width();
    EXPECT_EQ(errno, ENOSPC) << size.width();
  }
}

}  // namespace
