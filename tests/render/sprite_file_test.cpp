// The fast PNG and JPEG decoders against Qt's decoder, over a corpus of every kind of file the
// programs meet: each kind the fast decoders take gives exactly the pixels Qt's decoder gives
// once converted for scaling, and every other kind is left to Qt.
#include "render/sprite_file.h"
#include "render/sprite_scale.h"

#include <gtest/gtest.h>
#include <png.h>

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <tuple>
#include <utility>

#include "render/sprite_file_jpeg.h"
#include "render/sprite_file_png.h"
#include "tests/render/jpeg_file_writer.h"
#include "tests/render/sprite_fixtures.h"

namespace {

constexpr int kWidth = 37;  // odd sizes leave partial JPEG blocks and PNG rows of odd length
constexpr int kHeight = 23;

// The values are the PNG colour type codes, built from 1 for a palette, 2 for colour and 4 for
// alpha: kRgba is 2 + 4. They go to PngBytes as they stand, so they must not be renumbered.
enum ColourType { kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgba = 6 };

// Sample c of pixel (x, y): every value of a byte turns up across channels and pixels.
std::uint8_t Sample(int x, int y, int c) { return static_cast<std::uint8_t>(x * 37 + y * 71 + c * 53 + x * y); }

// Draws in unpremultiplied ARGB32 first and converts at the end, so each format starts from the
// same colours. A format without alpha or with fewer levels loses detail in that last step.
QImage Pattern(QImage::Format format) {
  QImage image(kWidth, kHeight, QImage::Format_ARGB32);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Mixes fully transparent, fully opaque and in-between alphas. Transparency is tested first:
      // (3, 2) has the sum 5 and gets 0 although 3 divides its x, (3, 0) gets 255, and (1, 0) gets
      // Sample(1, 0, 3) = 37 + 159 = 196.
      const int alpha = (x + y) % 5 == 0 ? 0 : (x % 3 == 0 ? 255 : Sample(x, y, 3));
      image.setPixel(x, y, qRgba(Sample(x, y, 0), Sample(x, y, 1), Sample(x, y, 2), alpha));
    }
  }
  return image.convertToFormat(format);
}

// A photograph-like picture: smooth ramps with fine detail, which JPEG keeps in its transforms.
QImage Photo() {
  // 111 by 69 pixels, neither a multiple of 8, so the last column and the last row of JPEG blocks
  // are partial. The ramps end at 110 * 2 = 220 and 68 * 3 = 204, so they never wrap round.
  QImage image(kWidth * 3, kHeight * 3, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x)
      image.setPixel(x, y, qRgb(x * 2, y * 3, (x * y) % 256 ^ (x & 8 ? 0x55 : 0)));
  }
  return image;
}

// The flag changes only the alphas in the colour table; colours and indices stay the same. The
// table has five entries and the indices are taken modulo 5, so each entry is used and none lies
// past the end.
QImage Palette(bool withAlpha) {
  QImage image(kWidth, kHeight, QImage::Format_Indexed8);
  image.setColorTable({qRgba(10, 20, 30, withAlpha ? 0 : 255), qRgba(200, 100, 50, withAlpha ? 128 : 255),
                       qRgb(0, 255, 0), qRgba(255, 255, 255, withAlpha ? 1 : 255), qRgb(90, 91, 92)});
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) image.setPixel(x, y, static_cast<uint>((x + 2 * y) % 5));
  }
  return image;
}

// Encodes through Qt's own writer. The options run before the write because they are settings of
// the writer, and an empty function leaves its defaults. A failed write is recorded as a test
// failure but does not stop the caller, which still gets whatever bytes were written.
QByteArray Written(const QImage& image, const char* format, const std::function<void(QImageWriter&)>& options = {}) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (options) options(writer);
  EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
  return bytes;
}

// Unfiltered rows of `samples` samples a pixel, sample c of pixel (x, y) being value(x, y, c).
QByteArray Rows(int width, int height, int samples, const std::function<int(int, int, int)>& value = Sample) {
  // A row is one filter type byte, 0 for none, and then width * samples bytes: 112 bytes for 37
  // pixels of 3 samples. Each sample is a single byte here, so callers with 16-bit channels ask
  // for two samples a channel and return the high byte first.
  QByteArray rows;
  for (int y = 0; y < height; ++y) {
    rows.append('\0');
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < samples; ++c) rows.append(static_cast<char>(value(x, y, c)));
    }
  }
  return rows;
}

// The rows with filter type filterOf(y) each; the samples stand for whatever they filter.
QByteArray WithFilters(QByteArray rows, int samples, const std::function<int(int)>& filterOf) {
  // The row length is worked out from kWidth, so the rows must have been made at that width. With
  // 3 samples it is 1 + 111 = 112, which puts the filter bytes at 0, 112, 224 and so on; another
  // width would overwrite pixel bytes instead.
  const qsizetype rowBytes = 1 + qsizetype{kWidth} * samples;
  for (qsizetype at = 0, y = 0; at < rows.size(); at += rowBytes, ++y) {
    rows[at] = static_cast<char>(filterOf(static_cast<int>(y)));
  }
  return rows;
}

// Filter types 0 to 4 in turn.
QByteArray WithEveryFilter(QByteArray rows, int samples) {
  // Over the 23 rows of a kHeight image the types 0 to 4 come round four times, followed by 0, 1
  // and 2. The first row is always unfiltered, so only WithPaethEverywhere puts a filter that
  // looks upwards on a row with nothing above it.
  return WithFilters(std::move(rows), samples, [](int y) { return y % 5; });
}

// The Paeth filter type in every row, which are undone four and two at a time.
QByteArray WithPaethEverywhere(QByteArray rows, int samples) {
  // Row 0 gets the Paeth type too. The row above it counts as zeros, so that case is covered as
  // well.
  return WithFilters(std::move(rows), samples, [](int) { return 4; });
}

// The seven passes of an interlaced image of `samples` bytes a pixel, each pass's rows unfiltered.
QByteArray InterlacedRows(int width, int height, int samples = 3) {
  struct Pass {
    // The first column and row a pass takes, then its steps across and down.
    int x0, y0, dx, dy;
  };
  // The Adam7 passes of the PNG format, which together visit each pixel once. In a 37 by 23 image
  // the first pass takes columns 0 to 32 and rows 0 to 16 in steps of 8, which is 5 by 3 pixels.
  constexpr Pass kPasses[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                              {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  QByteArray rows;
  for (const Pass& pass : kPasses) {
    // A pass without columns has no rows in the file, not even filter bytes. Without this check an
    // image one pixel wide would get stray zeros from the second pass, which starts at column 4. A
    // pass without rows needs no check, as the loop over y does not run.
    if (pass.x0 >= width) continue;
    for (int y = pass.y0; y < height; y += pass.dy) {
      rows.append('\0');
      for (int x = pass.x0; x < width; x += pass.dx) {
        for (int c = 0; c < samples; ++c) rows.append(static_cast<char>(Sample(x, y, c)));
      }
    }
  }
  return rows;
}

// PNG stores its numbers high byte first, and a tRNS colour key takes two bytes a sample even in
// an 8-bit image. For example, 300 becomes 0x01 0x2C. Bits above the sixteenth are dropped.
QByteArray Big16(std::initializer_list<int> values) {
  QByteArray bytes;
  for (int value : values) {
    bytes.append(static_cast<char>(value >> 8));
    bytes.append(static_cast<char>(value & 0xFF));
  }
  return bytes;
}

// Three bytes an entry, red, green and blue, each cut to its low eight bits when it runs past a
// byte. Entry 7 is 280, 45 and 49 before the cut and 24, 45 and 49 after it.
QByteArray PaletteChunk(int entries) {
  QByteArray palette;
  for (int i = 0; i < entries; ++i) {
    for (const int value : {40 * i, 255 - 30 * i, 7 * i}) palette.append(static_cast<char>(value));
  }
  return palette;
}

// Indices 0 to count - 1 in a palette image.
QByteArray PaletteIndices(int count) {
  // The count is independent of the palette, so a caller can ask for indices past its end:
  // PaletteIndices(8) with PaletteChunk(5) also gives 5, 6 and 7.
  return Rows(kWidth, kHeight, 1, [count](int x, int y, int) { return (x + y) % count; });
}

// The outcome decides what GivesQtsPixels demands. Only kNone expects no image at all, and only
// kFast has the fast decoder's own image compared; for kQtOnly the fast decoder must fail while
// SpriteFile still returns Qt's image.
enum class Outcome {
  kFast,    // the fast decoder takes the file and gives Qt's pixels
  kQtOnly,  // the fast decoder leaves the file to Qt, from its header on or once decoded
  kNone,    // neither decodes it
};

// The bytes come from a function, so a file is built only when its test runs and failures inside
// Written belong to that test. The name becomes part of the test's name and so must be unique and
// made of letters, digits or underscores.
struct CorpusCase {
  const char* name;
  // Also chooses the decoder the test opens directly: "png" means the PNG one, anything else the
  // JPEG one.
  const char* suffix;
  std::function<QByteArray()> bytes;
  Outcome outcome;
  std::optional<FastRefusal> refusal = {};  // why the fast decoder leaves the file to Qt
};

std::ostream& operator<<(std::ostream& out, const CorpusCase& c) { return out << c.name; }

// Works on its own copy. Taking 12 bytes off a PNG removes exactly its end chunk, which is 4 bytes
// of length, 4 of type, no contents and 4 of checksum; a larger count cuts into the chunk before
// it.
QByteArray WithoutTail(QByteArray bytes, int count) {
  bytes.chop(count);
  return bytes;
}

// Files from Written are what Qt's writer produces. Those from PngBytes are put together from
// width, height, bit depth, colour type, interlace flag and filtered rows, with extra chunks last,
// so a case can hold combinations chosen byte by byte. A case that names no refusal asserts that
// there is none.
const CorpusCase kCorpus[] = {
    {"QtRgb", "png", [] { return Written(Pattern(QImage::Format_RGB32), "png"); }, Outcome::kFast},
    {"QtRgba", "png", [] { return Written(Pattern(QImage::Format_ARGB32), "png"); }, Outcome::kFast},
    {"QtPalette", "png", [] { return Written(Palette(false), "png"); }, Outcome::kFast},
    {"QtPaletteWithAlpha", "png", [] { return Written(Palette(true), "png"); }, Outcome::kFast},
    {"QtGrey", "png", [] { return Written(Pattern(QImage::Format_Grayscale8), "png"); }, Outcome::kFast},
    // Every value of a colour byte under every alpha, in rows that leave a few pixels past the
    // last whole vector.
    {"EveryColourUnderEveryAlpha", "png",
     [] {
       // Alpha is the row number, so the 256 rows go through each alpha. The colour factors are 3,
       // 5 and 7; being odd, they make any 256 neighbouring columns take each byte value once. The
       // width of 259 leaves 3 pixels after the last group of four or eight.
       return PngBytes(259, 256, 8, kRgba, 0,
                       Rows(259, 256, 4, [](int x, int y, int c) { return c == 3 ? y : (x * (2 * c + 3) + 85 * c) & 0xFF; }));
     },
     Outcome::kFast},
    {"QtText", "png",
     [] {
       // A text chunk says nothing about the pixels, so it must not turn the file away from the
       // fast decoder.
       return Written(Pattern(QImage::Format_ARGB32), "png", [](QImageWriter& w) { w.setText("Title", "corpus"); });
     },
     Outcome::kFast},
    {"GammaAndColourSpace", "png",
     [] {
       // The lengths are passed explicitly because these contents hold zero bytes, at which a
       // plain C string would end.
       return PngBytes(kWidth, kHeight, 8, kRgba, 0, Rows(kWidth, kHeight, 4),
                       {{"gAMA", QByteArray("\x00\x00\xB1\x8F", 4)}, {"sRGB", QByteArray("\x00", 1)}});
     },
     Outcome::kFast},
    {"GammaOfSrgbAlone", "png",
     [] {
       return PngBytes(kWidth, kHeight, 8, kRgb, 0, Rows(kWidth, kHeight, 3),
                       {{"gAMA", QByteArray("\x00\x00\xB1\x8F", 4)}});
     },
     Outcome::kFast},
    {"GammaOneAlone", "png",
     [] {
       // The format stores gamma times 100000 in four bytes, high byte first, and 0x000186A0 is
       // 100000.
       return PngBytes(kWidth, kHeight, 8, kRgb, 0, Rows(kWidth, kHeight, 3),
                       {{"gAMA", QByteArray("\x00\x01\x86\xA0", 4)}});
     },
     Outcome::kFast},
    {"Chromaticities", "png",
     [] {
       // The chunk holds eight 4-byte numbers, hence 32 bytes. They are all the same filler, and
       // the fast decoder is still expected to take the file.
       return PngBytes(kWidth, kHeight, 8, kRgb, 0, Rows(kWidth, kHeight, 3), {{"cHRM", QByteArray(32, '\x10')}});
     },
     Outcome::kFast},
    {"IccProfile", "png",
     [] {
       // An iCCP chunk starts with the profile's name, a zero that ends it and a zero for the
       // compression method, so the five bytes are counted explicitly.
       QByteArray icc("icc\0\0", 5);
       // qCompress puts a 4-byte length of its own before the zlib stream. The chunk must hold the
       // bare stream, so those bytes are dropped.
       icc += qCompress(QColorSpace(QColorSpace::AdobeRgb).iccProfile()).mid(4);
       return PngBytes(kWidth, kHeight, 8, kRgb, 0, Rows(kWidth, kHeight, 3), {{"iCCP", icc}});
     },
     Outcome::kFast},
    {"GammaAlone", "png",
     [] {
       return PngBytes(kWidth, kHeight, 8, kRgb, 0, Rows(kWidth, kHeight, 3),
                       {{"gAMA", QByteArray("\x00\x01\x00\x00", 4)}});
     },
     Outcome::kFast},
    {"QtSixteenBit", "png", [] { return Written(Pattern(QImage::Format_RGBA64), "png"); }, Outcome::kFast},
    {"QtSixteenBitOpaque", "png", [] { return Written(Pattern(QImage::Format_RGBX64), "png"); }, Outcome::kFast},
    {"QtSixteenBitGrey", "png", [] { return Written(Pattern(QImage::Format_Grayscale16), "png"); }, Outcome::kFast},
    {"SixteenBitGrey", "png", [] { return PngBytes(kWidth, kHeight, 16, kGrey, 0, Rows(kWidth, kHeight, 2)); },
     Outcome::kFast},
    {"SixteenBitGreyKeyed", "png",
     [] {
       // The key is the colour of pixel (3, 4), so at least one pixel turns transparent. Its two
       // bytes are 151 and 204, which make the 16-bit sample 151 * 256 + 204 = 38860.
       return PngBytes(kWidth, kHeight, 16, kGrey, 0, Rows(kWidth, kHeight, 2),
                       {{"tRNS", Big16({Sample(3, 4, 0) << 8 | Sample(3, 4, 1)})}});
     },
     Outcome::kFast},
    {"SixteenBitGreyWithAlpha", "png",
     [] { return PngBytes(kWidth, kHeight, 16, kGreyAlpha, 0, WithEveryFilter(Rows(kWidth, kHeight, 4), 4)); },
     Outcome::kFast},
    {"SixteenBitRgb", "png",
     [] { return PngBytes(kWidth, kHeight, 16, kRgb, 0, WithEveryFilter(Rows(kWidth, kHeight, 6), 6)); },
     Outcome::kFast},
    {"SixteenBitEveryValueUnderManyAlphas", "png",
     [] {
       // c / 2 is the channel and c % 2 picks its high or low byte. A colour channel is x and y
       // side by side, xored with a constant of its own, so over the 256 by 256 pixels it takes
       // each 16-bit value once. The alpha has y as its high byte and a scrambled x as its low
       // one.
       return PngBytes(256, 256, 16, kRgba, 0, Rows(256, 256, 8, [](int x, int y, int c) {
                         const int sample = c / 2 == 3 ? (y << 8 | (x ^ 0x5A)) : (x << 8 | y) ^ (c / 2 * 0x1357);
                         return c % 2 == 0 ? sample >> 8 : sample & 0xFF;
                       }));
     },
     Outcome::kFast},
    // Qt 6.4 misreads it and the fast decoder does not take interlaced images: no decoder gives it.
    {"SixteenBitRgbKeyedInterlaced", "png",
     [] {
       return PngBytes(kWidth, kHeight, 16, kRgb, 1, InterlacedRows(kWidth, kHeight, 6),
                       {{"tRNS", Big16({0x1234, 0x5678, 0x9ABC})}});
     },
     Outcome::kNone, FastRefusal::kNotPlain},
    {"SixteenBitRgba", "png",
     [] { return PngBytes(kWidth, kHeight, 16, kRgba, 0, WithEveryFilter(Rows(kWidth, kHeight, 8), 8)); },
     Outcome::kFast},
    {"QtOneBit", "png", [] { return Written(Pattern(QImage::Format_Mono), "png"); }, Outcome::kQtOnly,
     FastRefusal::kNotPlain},
    {"GreyKeyed", "png",
     [] {
       // 37 is the grey value of pixel (1, 0), so the key matches something in the picture.
       return PngBytes(kWidth, kHeight, 8, kGrey, 0, Rows(kWidth, kHeight, 1), {{"tRNS", Big16({37})}});
     },
     Outcome::kFast},
    {"GreyKeyBeyondEightBits", "png",
     [] {
       // 300 needs more than eight bits, so no 8-bit sample equals it in full. The fast decoder
       // still takes the file and has to agree with Qt on what the key means.
       return PngBytes(kWidth, kHeight, 8, kGrey, 0, Rows(kWidth, kHeight, 1), {{"tRNS", Big16({300})}});
     },
     Outcome::kFast},
    {"GreyWithAlpha", "png", [] { return PngBytes(kWidth, kHeight, 8, kGreyAlpha, 0, Rows(kWidth, kHeight, 2)); },
     Outcome::kFast},
    {"RgbKeyed", "png",
     [] {
       // Pixel (3, 4) has the samples 151, 204 and 1, so the key matches at least that one.
       return PngBytes(kWidth, kHeight, 8, kRgb, 0, Rows(kWidth, kHeight, 3),
                       {{"tRNS", Big16({Sample(3, 4, 0), Sample(3, 4, 1), Sample(3, 4, 2)})}});
     },
     Outcome::kFast},
    {"RgbKeyBeyondEightBits", "png",
     [] {
       // Unlike the grey key past eight bits above, an RGB one is refused as a colour chunk and
       // left to Qt.
       return PngBytes(kWidth, kHeight, 8, kRgb, 0, Rows(kWidth, kHeight, 3), {{"tRNS", Big16({0x1FF, 0, 0})}});
     },
     Outcome::kQtOnly, FastRefusal::kColourChunk},
    {"RgbaHandMade", "png", [] { return PngBytes(kWidth, kHeight, 8, kRgba, 0, Rows(kWidth, kHeight, 4)); },
     Outcome::kFast},
    {"EveryFilterGrey", "png",
     [] { return PngBytes(kWidth, kHeight, 8, kGrey, 0, WithEveryFilter(Rows(kWidth, kHeight, 1), 1)); },
     Outcome::kFast},
    {"EveryFilterGreyWithAlpha", "png",
     [] { return PngBytes(kWidth, kHeight, 8, kGreyAlpha, 0, WithEveryFilter(Rows(kWidth, kHeight, 2), 2)); },
     Outcome::kFast},
    {"EveryFilterRgb", "png",
     [] { return PngBytes(kWidth, kHeight, 8, kRgb, 0, WithEveryFilter(Rows(kWidth, kHeight, 3), 3)); },
     Outcome::kFast},
    {"EveryFilterRgba", "png",
     [] { return PngBytes(kWidth, kHeight, 8, kRgba, 0, WithEveryFilter(Rows(kWidth, kHeight, 4), 4)); },
     Outcome::kFast},
    {"EveryFilterPalette", "png",
     [] {
       // The bytes are filter input here, so after unfiltering an index can have any value from 0
       // to 255. A full palette of 256 entries keeps them all valid; a shorter one could end in
       // the refusal for a palette index.
       return PngBytes(kWidth, kHeight, 8, kPalette, 0, WithEveryFilter(Rows(kWidth, kHeight, 1), 1),
                       {{"PLTE", PaletteChunk(256)}});
     },
     Outcome::kFast},
    {"PaethEverywhereRgb", "png",
     [] { return PngBytes(kWidth, kHeight, 8, kRgb, 0, WithPaethEverywhere(Rows(kWidth, kHeight, 3), 3)); },
     Outcome::kFast},
    {"PaethEverywhereRgba", "png",
     [] { return PngBytes(kWidth, kHeight, 8, kRgba, 0, WithPaethEverywhere(Rows(kWidth, kHeight, 4), 4)); },
     Outcome::kFast},
    {"PaethEverywhereGreyWithAlpha", "png",
     [] { return PngBytes(kWidth, kHeight, 8, kGreyAlpha, 0, WithPaethEverywhere(Rows(kWidth, kHeight, 2), 2)); },
     Outcome::kFast},
    {"PaethEverywhereSixteenBitGreyWithAlpha", "png",
     [] { return PngBytes(kWidth, kHeight, 16, kGreyAlpha, 0, WithPaethEverywhere(Rows(kWidth, kHeight, 4), 4)); },
     Outcome::kFast},
    // The image and the inflated rows share memory: narrow images put the rows at its edges.
    {"OnePixelWideRgb", "png", [] { return PngBytes(1, kHeight, 8, kRgb, 0, Rows(1, kHeight, 3)); }, Outcome::kFast},
    {"TwoPixelsWideGrey", "png", [] { return PngBytes(2, kHeight, 8, kGrey, 0, Rows(2, kHeight, 1)); }, Outcome::kFast},
    {"OnePixelHighRgba", "png", [] { return PngBytes(kWidth, 1, 8, kRgba, 0, Rows(kWidth, 1, 4)); }, Outcome::kFast},
    {"UnknownFilterType", "png",
     [] {
       QByteArray rows = Rows(kWidth, kHeight, 3);
       // Types 0 to 4 exist, so 5 is the first unknown one. It stands in the first row only, and
       // one such row is enough for both decoders to give no image.
       rows[0] = 5;
       return PngBytes(kWidth, kHeight, 8, kRgb, 0, rows);
     },
     Outcome::kNone, FastRefusal::kFilterType},
    {"EveryValueUnderEveryAlpha", "png",
     [] {
       // Alpha is the row again. Within a row x, 255 - x and x ^ y each run through all 256
       // values, so the three channels meet each alpha with each colour byte.
       return PngBytes(256, 256, 8, kRgba, 0, Rows(256, 256, 4, [](int x, int y, int c) {
                         return c == 3 ? y : (c == 0 ? x : (c == 1 ? 255 - x : x ^ y));
                       }));
     },
     Outcome::kFast},
    {"PaletteIndicesPastItsEnd", "png",
     [] {
       return PngBytes(kWidth, kHeight, 8, kPalette, 0, PaletteIndices(8), {{"PLTE", PaletteChunk(5)}});
     },
     Outcome::kQtOnly, FastRefusal::kPaletteIndex},
    {"PaletteWithFewerAlphasThanColours", "png",
     [] {
       // Three alphas for six colours. By the format, entries without an alpha are opaque, so
       // entries 0, 1 and 2 get 0, 128 and 255, and entries 3 to 5 get 255.
       return PngBytes(kWidth, kHeight, 8, kPalette, 0, PaletteIndices(6),
                       {{"PLTE", PaletteChunk(6)}, {"tRNS", QByteArray("\x00\x80\xFF", 3)}});
     },
     Outcome::kFast},
    {"PaletteWithoutPalette", "png", [] { return PngBytes(kWidth, kHeight, 8, kPalette, 0, PaletteIndices(4)); },
     Outcome::kNone, FastRefusal::kNoPalette},
    {"Interlaced", "png", [] { return PngBytes(kWidth, kHeight, 8, kRgb, 1, InterlacedRows(kWidth, kHeight)); },
     Outcome::kQtOnly, FastRefusal::kNotPlain},
    {"PngWithBytesAfterItsEnd", "png", [] { return Written(Pattern(QImage::Format_RGB32), "png") + "trailing"; },
     Outcome::kFast},
    {"PngWithoutEndChunk", "png", [] { return WithoutTail(Written(Pattern(QImage::Format_RGB32), "png"), 12); },
     Outcome::kNone, FastRefusal::kNoEnd},
    {"PngCutInItsData", "png", [] { return WithoutTail(Written(Pattern(QImage::Format_ARGB32), "png"), 40); },
     Outcome::kNone, FastRefusal::kChunkCut},
    {"JpegBaseline", "jpg", [] { return Written(Photo(), "jpeg", [](QImageWriter& w) { w.setQuality(90); }); },
     Outcome::kFast},
    {"JpegLowQuality", "jpg", [] { return Written(Photo(), "jpeg", [](QImageWriter& w) { w.setQuality(20); }); },
     Outcome::kFast},
    {"JpegProgressive", "jpg",
     [] { return Written(Photo(), "jpeg", [](QImageWriter& w) { w.setProgressiveScanWrite(true); }); }, Outcome::kFast},
    {"JpegOptimized", "jpg",
     [] { return Written(Photo(), "jpeg", [](QImageWriter& w) { w.setOptimizedWrite(true); }); }, Outcome::kFast},
    {"JpegGrey", "jpg", [] { return Written(Photo().convertToFormat(QImage::Format_Grayscale8), "jpeg"); },
     Outcome::kFast},
    {"JpegSmallOdd", "jpg", [] { return Written(Pattern(QImage::Format_RGB32), "jpeg"); }, Outcome::kFast},
    {"JpegCutInItsData", "jpg", [] { return WithoutTail(Written(Photo(), "jpeg"), 600); }, Outcome::kNone,
     FastRefusal::kDataUnread},
};

class DecoderCorpus : public testing::TestWithParam<CorpusCase> {
 protected:
  // A failed assertion in SetUp keeps the test body from running, so nothing is written when there
  // is no folder.
  void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

  // Builds the case's bytes and writes them under the case's suffix. The returned path is valid as
  // long as the fixture, since the folder goes away with it.
  QString Write(const CorpusCase& c) {
    const QString path = folder_.filePath(QStringLiteral("sprite.") + QLatin1String(c.suffix));
    WriteBytes(path, c.bytes());
    return path;
  }

  QTemporaryDir folder_;
};

// Takes the file along three routes: Qt's decoder alone, SpriteFile with its fallback to Qt, and
// the fast decoder opened directly. The last is needed because the second alone would also give
// the right pixels when the fast decoder had failed and Qt had stepped in.
TEST_P(DecoderCorpus, GivesQtsPixels) {
  const CorpusCase& c = GetParam();
  const QString path = Write(c);
  // Decoded through a SpriteFile of its own, so the one under test starts fresh. A failure becomes
  // a null image, which lets the checks below compare all outcomes by isNull.
  const QImage qt = SpriteFile(path).DecodeWithQt().value_or(QImage());
  SpriteFile file(path);
  const QImage decoded = file.Decode().value_or(QImage());
  // Read after Decode, because some refusals come up only while decoding, such as an unknown
  // filter type or an index past the palette.
  EXPECT_EQ(file.FastDecoderRefusal(), c.refusal);
  EXPECT_EQ(decoded.isNull(), c.outcome == Outcome::kNone);
  EXPECT_EQ(qt.isNull(), c.outcome == Outcome::kNone);
  // Qt tags some images with the colour space their chunks describe, a tag that no stamp reads:
  // the pixels are compared.
  const QImage expected = Untagged(ConvertedForScaling(qt));
  EXPECT_TRUE(Untagged(ConvertedForScaling(decoded)) == expected);
  // Without an image from Qt there is no size to compare the header's with.
  if (!qt.isNull()) {
    EXPECT_EQ(file.HeaderSize(), qt.size());
  }

  SpriteFileDevice device;
  ASSERT_TRUE(device.OpenRegularFile(QFile::encodeName(path)));
  const FastOpen fast = QByteArray(c.suffix) == "png" ? OpenPngSprite(device) : OpenJpegSprite(device);
  // The refusal may come on opening or only on decoding. The first half of the condition also
  // keeps an empty result from being dereferenced.
  if (c.outcome == Outcome::kQtOnly) {
    EXPECT_TRUE(!fast || !(*fast)->Decode());
  } else if (c.outcome == Outcome::kFast) {
    ASSERT_TRUE(fast);
    EXPECT_EQ((*fast)->Size(), qt.size());
    const QImage fastImage = (*fast)->Decode().value_or(QImage());
    ASSERT_FALSE(fastImage.isNull());
    // The fast decoder must deliver the converted format itself: unlike the comparison above,
    // nothing is converted or untagged here before comparing.
    EXPECT_EQ(fastImage.format(), expected.format());
    EXPECT_TRUE(fastImage == expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DecoderCorpus, testing::ValuesIn(kCorpus),
                         [](const testing::TestParamInfo<CorpusCase>& param) { return std::string(param.param.name); });

}  // namespace

namespace {

// Where a JPEG file is cut.
enum class JpegCut {
  kEndMarker,      // only its last two bytes, the end marker
  kInLastScan,     // in the middle of its last scan's data
  kBeforeLastScan  // right before its last scan begins, so one scan is missing whole
};

// A kind of JPEG file, whether the fast decoder takes it (the others go to Qt), and whether it
// draws without its end marker: an arithmetic decoder reads zeros past its data as the format
// prescribes, so a file of that kind cut anywhere reads like one lacking only the end marker.
struct EndingKind {
  const char* name;
  std::function<QByteArray()> bytes;
  bool fast;
  // True unless a kind says otherwise; the arithmetic kinds in the table set it to false.
  bool drawsWithoutEndMarker = true;
};

struct EndsEarlyCase {
  const char* name;
  JpegCut cut;
  // Whether a file cut this way is expected to decode, before the exception for the kind of file
  // that the fixture's draws() adds.
  bool draws;
};

std::ostream& operator<<(std::ostream& out, const EndingKind& kind) { return out << kind.name; }
std::ostream& operator<<(std::ostream& out, const EndsEarlyCase& c) { return out << c.name; }

// The layouts name only the fields that differ from JpegLayout's defaults, so a kind that names no
// sampling factors has 2 by 2. Designated fields have to keep the order in which the struct
// declares them.
const EndingKind kEndingKinds[] = {
    {"Baseline", [] { return Written(Photo(), "jpeg"); }, true},
    {"Progressive", [] { return Written(Photo(), "jpeg", [](QImageWriter& w) { w.setProgressiveScanWrite(true); }); },
     true},
    {"ScanPerComponent", [] { return JpegBytes(Photo(), {.scanPerComponent = true}); }, true},
    {"GreyScanPerComponent", [] { return JpegBytes(Photo(), {.grey = true, .scanPerComponent = true}); }, true},
    {"Restarts", [] { return JpegBytes(Photo(), {.restartRows = 1}); }, true},
    {"Grey", [] { return Written(Photo().convertToFormat(QImage::Format_Grayscale8), "jpeg"); }, true},
    {"Cmyk", [] { return JpegBytes(Photo(), {.lumaAcross = 1, .lumaDown = 1, .cmyk = true}); }, false},
    {"CmykProgressive",
     [] { return JpegBytes(Photo(), {.lumaAcross = 1, .lumaDown = 1, .progressive = true, .cmyk = true}); }, false},
    {"Arithmetic", [] { return JpegBytes(Photo(), {.arithmetic = true}); }, true, false},
    {"ArithmeticProgressive", [] { return JpegBytes(Photo(), {.progressive = true, .arithmetic = true}); }, true,
     false},
    {"ArithmeticWithRestarts", [] { return JpegBytes(Photo(), {.restartRows = 1, .arithmetic = true}); }, true, false},
};

const EndsEarlyCase kEndings[] = {
    {"WithoutEndMarker", JpegCut::kEndMarker, true},
    {"CutInLastScan", JpegCut::kInLastScan, false},
    {"WithoutLastScan", JpegCut::kBeforeLastScan, false},
};

QByteArray Cut(const QByteArray& whole, JpegCut cut) {
  // 0xFF 0xDA starts a scan. Inside compressed data a 0xFF byte is followed by a zero or a restart
  // marker, so the pair cannot turn up there, and the last hit is the start of the last scan.
  const qsizetype lastScan = whole.lastIndexOf("\xFF\xDA");
  switch (cut) {
    case JpegCut::kEndMarker: return whole.first(whole.size() - 2);
    // Halfway between the scan's start and the end of the file. With the scan at byte 1000 of
    // 3000, the first 2000 bytes stay, half of the scan.
    case JpegCut::kInLastScan: return whole.first((lastScan + whole.size()) / 2);
    // For a file with a single scan this leaves only what comes before any image data.
    case JpegCut::kBeforeLastScan: return whole.first(lastScan);
  }
  return whole;
}

// The whole file and the file cut as the case says, in a temporary folder.
class JpegEndingEarly : public testing::TestWithParam<std::tuple<EndingKind, EndsEarlyCase>> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    const QByteArray whole = kind().bytes();
    // Cut removes the end marker by dropping the last two bytes, so the whole file has to end with
    // exactly that marker.
    ASSERT_TRUE(whole.endsWith("\xFF\xD9"));
    WriteBytes(wholePath_, whole);
    WriteBytes(cutPath_, Cut(whole, ending().cut));
  }
  const EndingKind& kind() const { return std::get<0>(GetParam()); }
  const EndsEarlyCase& ending() const { return std::get<1>(GetParam()); }
  // Combines both tables. An arithmetic file without its end marker gives true && (false ||
  // false), so it must not draw, while a baseline one cut the same way must. The other two cuts
  // are false for each kind already.
  bool draws() const { return ending().draws && (ending().cut != JpegCut::kEndMarker || kind().drawsWithoutEndMarker); }

  QTemporaryDir folder_;
  // Both paths are initialised from folder_, so folder_ has to stay declared above them.
  const QString wholePath_ = folder_.filePath("whole.jpg");
  const QString cutPath_ = folder_.filePath("cut.jpg");
};

// A file whose image data are complete decodes to the whole file's pixels however it ends; one
// cut inside its image data does not decode.
TEST_P(JpegEndingEarly, DecodesOnlyWhenItsImageDataAreComplete) {
  // The yardstick is the same decoder on the whole file, so the test isolates the effect of the
  // cut. Agreement with Qt's pixels is the business of the corpus tests.
  const QImage expected = SpriteFile(wholePath_).Decode().value_or(QImage());
  ASSERT_FALSE(expected.isNull());
  const QImage decoded = SpriteFile(cutPath_).Decode().value_or(QImage());
  if (draws()) {
    EXPECT_TRUE(decoded == expected);
  } else {
    EXPECT_TRUE(decoded.isNull());
  }
}

// Decoding only the top rows of a file that ends early gives what decoding it whole gives there:
// nothing when it is cut inside its image data, even far below those rows.
TEST_P(JpegEndingEarly, DecodesItsTopRowsOnlyWhenItsImageDataAreComplete) {
  if (!kind().fast) GTEST_SKIP() << "Qt decodes this kind, always whole";
  const QImage expected = SpriteFile(wholePath_).Decode().value_or(QImage());
  ASSERT_FALSE(expected.isNull());
  // Eight of the 69 rows. In a baseline file cut halfway, the data for these rows are still there,
  // so a decoder that stopped after the last row asked for would not notice the cut.
  const QRect topRows(0, 0, expected.width(), 8);
  SpriteFile cut(cutPath_);
  // A single-scan file cut before its last scan has no scan left, and may not even open. Not
  // offering parts then counts as a right answer, but only where the file was not expected to
  // draw.
  if (!cut.DecodesParts()) {
    EXPECT_FALSE(draws()) << "a file whose image data are complete has a header that reads";
    return;
  }
  const QImage decoded = cut.DecodePart(topRows);
  if (draws()) {
    EXPECT_TRUE(decoded == expected.copy(topRows));
  } else {
    EXPECT_TRUE(decoded.isNull());
  }
}

// Runs each of the 11 kinds with each of the 3 cuts, 33 pairs, under names such as
// Baseline_WithoutEndMarker.
INSTANTIATE_TEST_SUITE_P(KindsAndCuts, JpegEndingEarly,
                         testing::Combine(testing::ValuesIn(kEndingKinds), testing::ValuesIn(kEndings)),
                         [](const testing::TestParamInfo<std::tuple<EndingKind, EndsEarlyCase>>& param) {
                           return std::string(std::get<0>(param.param).name) + "_" + std::get<1>(param.param).name;
                         });

}  // namespace

namespace {

// Parts of JPEG images decoded alone, for every layout of file the fast decoder takes, against
// the same rectangle of Qt's decode of the whole file.

struct JpegKind {
  const char* name;
  std::function<QByteArray()> bytes;
};

// The file up to its fourth scan, then its end marker: a progressive image lacking its later
// scans, whose blocks libjpeg smooths.
QByteArray WithFirstThreeScans(const QByteArray& whole) {
  qsizetype fourthScan = -1;
  // Starting from -1, the first search begins at byte 0 and each later one a byte past the
  // previous hit, so four turns reach the fourth scan of a file that has as many.
  for (int scan = 0; scan < 4; ++scan) fourthScan = whole.indexOf("\xFF\xDA", fourthScan + 1);
  EXPECT_GT(fourthScan, 0);
  // The end marker makes this a properly ended file that merely has fewer scans. Without it the
  // file would count as cut, which the tests above expect to give no image.
  return whole.first(fourthScan) + "\xFF\xD9";
}

QByteArray QtProgressive() {
  return Written(Photo(), "jpeg", [](QImageWriter& w) { w.setProgressiveScanWrite(true); });
}

// The test asserts that the fast decoder opens each of these files, so a kind that is left to Qt,
// such as CMYK, does not belong here. An empty layout means JpegLayout's defaults, sampling 2 by
// 2, and with grey set that factor applies to the only component.
const JpegKind kJpegKinds[] = {
    {"QtBaseline", [] { return Written(Photo(), "jpeg", [](QImageWriter& w) { w.setQuality(90); }); }},
    {"QtLowQuality", [] { return Written(Photo(), "jpeg", [](QImageWriter& w) { w.setQuality(20); }); }},
    {"QtProgressive", QtProgressive},
    {"QtOptimized", [] { return Written(Photo(), "jpeg", [](QImageWriter& w) { w.setOptimizedWrite(true); }); }},
    {"QtGrey", [] { return Written(Photo().convertToFormat(QImage::Format_Grayscale8), "jpeg"); }},
    {"QtSmallOdd", [] { return Written(Pattern(QImage::Format_RGB32), "jpeg"); }},
    {"ProgressiveLackingLaterScans", [] { return WithFirstThreeScans(QtProgressive()); }},
    {"Sampled420", [] { return JpegBytes(Photo(), {}); }},
    {"Sampled422", [] { return JpegBytes(Photo(), {.lumaAcross = 2, .lumaDown = 1}); }},
    {"Sampled444", [] { return JpegBytes(Photo(), {.lumaAcross = 1, .lumaDown = 1}); }},
    {"Sampled411", [] { return JpegBytes(Photo(), {.lumaAcross = 4, .lumaDown = 1}); }},
    {"GreySampledTwice", [] { return JpegBytes(Photo(), {.grey = true}); }},
    {"RgbColours", [] { return JpegBytes(Photo(), {.lumaAcross = 1, .lumaDown = 1, .rgb = true}); }},
    {"RestartEveryRow", [] { return JpegBytes(Photo(), {.restartRows = 1}); }},
    {"ProgressiveSampled422", [] { return JpegBytes(Photo(), {.lumaAcross = 2, .lumaDown = 1, .progressive = true}); }},
    {"ScanPerComponent", [] { return JpegBytes(Photo(), {.scanPerComponent = true}); }},
    {"Arithmetic", [] { return JpegBytes(Photo(), {.arithmetic = true}); }},
    {"OddSizeWithRestarts", [] { return JpegBytes(Pattern(QImage::Format_RGB32), {.restartRows = 2}); }},
};

std::ostream& operator<<(std::ostream& out, const JpegKind& kind) { return out << kind.name; }

struct PartCase {
  const char* name;
  // Worked out from the size because the kinds differ in it: Photo is 111 by 69 pixels and Pattern
  // 37 by 23. The result must lie inside the image, which the test asserts.
  std::function<QRect(QSize)> part;  // of an image of that size
};

std::ostream& operator<<(std::ostream& out, const PartCase& c) { return out << c.name; }

// The right and bottom edges subtract the rounded half instead of halving again, so odd sizes
// still reach the border: for a width of 111 the part starts at 55 and is 56 wide. OffTheBlocks
// has fixed numbers that fit the smaller image too, ending at column 30 and row 20, with no side
// on a multiple of 8.
const PartCase kParts[] = {
    {"Whole", [](QSize s) { return QRect(QPoint(0, 0), s); }},
    {"Interior", [](QSize s) { return QRect(s.width() / 3, s.height() / 3, s.width() / 3, s.height() / 3); }},
    {"LeftEdge", [](QSize s) { return QRect(0, s.height() / 4, s.width() / 2, s.height() / 2); }},
    {"RightEdge",
     [](QSize s) { return QRect(s.width() / 2, s.height() / 4, s.width() - s.width() / 2, s.height() / 2); }},
    {"TopEdge", [](QSize s) { return QRect(s.width() / 4, 0, s.width() / 2, s.height() / 2); }},
    {"BottomEdge",
     [](QSize s) { return QRect(s.width() / 4, s.height() / 2, s.width() / 2, s.height() - s.height() / 2); }},
    {"OnePixel", [](QSize s) { return QRect(s.width() / 2, s.height() / 2, 1, 1); }},
    {"LastPixel", [](QSize s) { return QRect(s.width() - 1, s.height() - 1, 1, 1); }},
    {"OneRow", [](QSize s) { return QRect(0, s.height() / 2 + 1, s.width(), 1); }},
    {"OneColumn", [](QSize s) { return QRect(s.width() / 2 + 1, 0, 1, s.height()); }},
    {"OffTheBlocks", [](QSize) { return QRect(9, 7, 21, 13); }},
};

// How many pixels differ, for the message.
int Differences(const QImage& a, const QImage& b) {
  // Goes over the size of a, so b must be at least as large.
  int count = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
  }
  return count;
}

class JpegPartCorpus : public testing::TestWithParam<std::tuple<JpegKind, PartCase>> {};

TEST_P(JpegPartCorpus, GivesThePixelsOfQtsWholeDecode) {
  const auto& [kind, partCase] = GetParam();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath("sprite.jpg");
  WriteBytes(path, kind.bytes());
  // Qt's decode is converted before the part is cut from it, since the fast decoder delivers its
  // parts in the converted format.
  const QImage qt = ConvertedForScaling(QImage(path));
  ASSERT_FALSE(qt.isNull());
  const QRect part = partCase.part(qt.size());
  ASSERT_TRUE(QRect(QPoint(0, 0), qt.size()).contains(part));

  SpriteFileDevice device;
  ASSERT_TRUE(device.OpenRegularFile(QFile::encodeName(path)));
  // Opened directly rather than through SpriteFile, so that a fallback to Qt cannot hide a part
  // the fast decoder got wrong.
  const FastOpen fast = OpenJpegSprite(device);
  ASSERT_TRUE(fast);
  ASSERT_TRUE((*fast)->DecodesParts());
  const QImage decoded = (*fast)->DecodePart(part).value_or(QImage());
  // Size and format are settled first. Differences relies on equal sizes, and a wrong format would
  // otherwise show up only as unequal images.
  ASSERT_EQ(decoded.size(), part.size());
  ASSERT_EQ(decoded.format(), qt.format());
  const QImage expected = qt.copy(part);
  EXPECT_TRUE(decoded == expected) << Differences(decoded, expected) << " pixels differ";
}

// 18 kinds with 11 parts each make 198 tests, each writing its file into a folder of its own.
INSTANTIATE_TEST_SUITE_P(KindsAndParts, JpegPartCorpus,
                         testing::Combine(testing::ValuesIn(kJpegKinds), testing::ValuesIn(kParts)),
                         [](const testing::TestParamInfo<std::tuple<JpegKind, PartCase>>& param) {
                           return std::string(std::get<0>(param.param).name) + "_" + std::get<1>(param.param).name;
                         });

}  // namespace

namespace {

// 16-bit RGB images with a transparent colour, against libpng's own decode: its accurate 16-to-8
// reduction, the transparent colour found at 16 bits.

struct PngBuffer {
  // Only a reference, so the bytes must outlive the reading.
  const QByteArray& bytes;
  // Offset of the next byte to hand out.
  qsizetype at = 0;
};

// The read callback of libpng, which has to deliver exactly the length asked for. When fewer bytes
// are left it calls png_error, which does not return but jumps back to the setjmp in LibpngDecode,
// so the copy below never reads past the end.
void ReadFromBuffer(png_structp png, png_bytep data, png_size_t length) {
  auto* buffer = static_cast<PngBuffer*>(png_get_io_ptr(png));
  if (buffer->bytes.size() - buffer->at < static_cast<qsizetype>(length)) png_error(png, "the file ends early");
  std::memcpy(data, buffer->bytes.constData() + buffer->at, length);
  buffer->at += static_cast<qsizetype>(length);
}

// The file as libpng decodes it to 8-bit RGBA, premultiplied as the stamp reads it.
QImage LibpngDecode(const QByteArray& bytes) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  PngBuffer buffer{bytes};
  QImage image;
  // setjmp gives 0 on the direct way in. An error in any libpng call inside the block jumps back
  // here with another value, which skips the block and goes on to the cleanup.
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_set_read_fn(png, &buffer, ReadFromBuffer);
    png_read_info(png, info);
    // Rounds to the nearest 8-bit value, where dropping the low byte would round down: 0x12FF
    // becomes 0x13 rather than 0x12.
    png_set_scale_16(png);
    png_set_tRNS_to_alpha(png);
    // Must follow the png_set calls and precede the reading, since it makes the info describe the
    // rows as they come out after those changes.
    png_read_update_info(png, info);
    // Four channels show that the tRNS key was turned into alpha. The RGBA rows below need exactly
    // that, so the function suits only RGB files with a key.
    EXPECT_EQ(png_get_channels(png, info), 4);
    image = QImage(static_cast<int>(png_get_image_width(png, info)), static_cast<int>(png_get_image_height(png, info)),
                   QImage::Format_RGBA8888);
    // libpng writes straight into the image's own scan lines through these pointers, so the image
    // has to exist at its full size before they are collected.
    std::vector<png_bytep> rows;
    for (int y = 0; y < image.height(); ++y) rows.push_back(image.scanLine(y));
    png_read_image(png, rows.data());
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

struct KeyedCase {
  const char* name;
  std::array<int, 3> key;  // the transparent colour's samples
};

std::ostream& operator<<(std::ostream& out, const KeyedCase& c) { return out << c.name; }

// Samples that take every 16-bit value somewhere, the low byte apart from the high one.
int WideSample(int x, int y, int c) { return (x * 997 + y * 7919 + c * 20011 + x * y * 31) & 0xFFFF; }

// Six bytes a pixel: c / 2 is the channel, and even c gives its high byte. WideSample(3, 4, 0) is
// 35039, or 0x88DF, so that channel is written as 0x88 and then 0xDF.
QByteArray WideRows(int width, int height) {
  return Rows(width, height, 6, [](int x, int y, int c) {
    const int sample = WideSample(x, y, c / 2);
    return c % 2 == 0 ? sample >> 8 : sample & 0xFF;
  });
}

class SixteenBitKeyed : public testing::TestWithParam<KeyedCase> {};

TEST_P(SixteenBitKeyed, GivesLibpngsPixels) {
  const auto [r, g, b] = GetParam().key;
  const QByteArray bytes = PngBytes(kWidth, kHeight, 16, kRgb, 0, WithEveryFilter(WideRows(kWidth, kHeight), 6),
                                    {{"tRNS", Big16({r, g, b})}});
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath("sprite.png");
  WriteBytes(path, bytes);
  // The yardstick is libpng reading the same bytes from memory, not Qt's decoder as in the corpus
  // above.
  const QImage expected = LibpngDecode(bytes);
  ASSERT_FALSE(expected.isNull());
  const QImage decoded = SpriteFile(path).Decode().value_or(QImage());
  ASSERT_EQ(decoded.format(), QImage::Format_ARGB32_Premultiplied);
  EXPECT_TRUE(decoded == expected) << Differences(decoded, expected) << " pixels differ";
  // A second SpriteFile on the same path has to give the same image again.
  EXPECT_TRUE(SpriteFile(path).Decode().value_or(QImage()) == decoded);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SixteenBitKeyed,
    testing::Values(KeyedCase{"KeyOfOnePixel", {WideSample(3, 4, 0), WideSample(3, 4, 1), WideSample(3, 4, 2)}},
                    // the same high bytes as that pixel, other low bytes: transparent only at 8 bits
                    KeyedCase{"KeyDifferingInTheLowBytes",
                              {WideSample(3, 4, 0) ^ 1, WideSample(3, 4, 1), WideSample(3, 4, 2)}},
                    KeyedCase{"KeyOfNoPixel", {0xFFFF, 0xFFFF, 0xFFFF}}),
    [](const testing::TestParamInfo<KeyedCase>& param) { return std::string(param.param.name); });

}  // namespace

namespace {

// Each way the fast PNG decoder leaves a file to Qt, named by the refusal it gives.

using Chunks = std::vector<std::pair<QByteArray, QByteArray>>;

// Writes the PNG signature and then the chunks exactly in the order given. Nothing here checks
// that order, which is what lets Rearranged build files whose chunks are misplaced.
QByteArray Assembled(const Chunks& chunks) {
  QByteArray png("\x89PNG\r\n\x1A\n", 8);
  for (const auto& [type, contents] : chunks) AppendPngChunk(png, type.constData(), contents);
  return png;
}

// The starting point of many refusal cases: an ordinary 8-bit RGB file that a single change
// spoils, so the refusal can be put down to that change.
QByteArray PlainRgb(const Chunks& extra = {}) {
  return PngBytes(kWidth, kHeight, 8, kRgb, 0, Rows(kWidth, kHeight, 3), extra);
}

// The plain RGB file with its chunks rearranged by `change`.
QByteArray Rearranged(const std::function<void(Chunks&)>& change, const Chunks& extra = {}) {
  // Splits the plain file into pairs of type and contents, lets the change work on them and joins
  // them again. Without extra chunks, index 0 is the header, 1 the image data and the last one the
  // end chunk.
  Chunks chunks = PngChunks(PlainRgb(extra));
  change(chunks);
  return Assembled(chunks);
}

QByteArray WithByteFlipped(QByteArray bytes, qsizetype at) {
  // Xor with a value other than zero, so the byte is sure to change.
  bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
  return bytes;
}

struct RefusalCase {
  const char* name;
  std::function<QByteArray()> bytes;
  FastRefusal refusal;
};

std::ostream& operator<<(std::ostream& out, const RefusalCase& c) { return out << c.name; }

// A decoder reports one refusal, so each file should break just the rule it is named for; a second
// fault could be met first and change the answer.
const RefusalCase kRefusals[] = {
    {"NoSignature", [] { return QByteArray("GIF89a and so on"); }, FastRefusal::kNoSignature},
    {"AncillaryChunkWithBrokenCrc",
     [] {
       const QByteArray png = PlainRgb({{"tEXt", "Title\0corpus"}});
       // The 4 bytes of the type are followed by the contents, so + 5 is the second letter of
       // "Title". Changing it leaves the stored checksum unfit for the chunk, even though the
       // chunk has no bearing on the pixels.
       return WithByteFlipped(png, png.indexOf("tEXt") + 5);
     },
     FastRefusal::kChunkCrc},
    {"ChunkNameWithADigit",
     [] {
       // Chunk types consist of four ASCII letters, so the digit alone makes this one invalid.
       return PlainRgb({{"t3XT", "Title"}});
     },
     FastRefusal::kChunkName},
    {"ChunkLongerThanLibpngTakes",
     [] {
       QByteArray png = PlainRgb();
       // The signature takes 8 bytes, the header chunk 12 for its length, type and checksum and 13
       // for its contents, so the next chunk starts at byte 33.
       const qsizetype afterHeader = 8 + 12 + 13;
       // The inserted chunk head announces 0x00895440 = 9,000,000 bytes, far more than the file
       // holds. The length therefore has to be judged before the missing contents are noticed, or
       // the refusal would be kChunkCut.
       return png.first(afterHeader) + QByteArray("\x00\x89\x54\x40tEXt", 8) + png.sliced(afterHeader);
     },
     FastRefusal::kChunkTooLong},
    {"CutInItsData", [] { return WithoutTail(PlainRgb(), 30); }, FastRefusal::kChunkCut},
    {"Interlaced", [] { return PngBytes(kWidth, kHeight, 8, kRgb, 1, InterlacedRows(kWidth, kHeight)); },
     FastRefusal::kNotPlain},
    {"FourBitGrey", [] { return PngBytes(kWidth, kHeight, 4, kGrey, 0, Rows(kWidth / 2, kHeight, 1)); },
     FastRefusal::kNotPlain},
    {"HeaderBeyondTheLargestBitmap", [] { return PngWithoutPixels(30000, 30000); }, FastRefusal::kTooLarge},
    {"PaletteInAGreyImage",
     [] {
       // The format allows no palette in a grey image.
       return PngBytes(kWidth, kHeight, 8, kGrey, 0, Rows(kWidth, kHeight, 1), {{"PLTE", PaletteChunk(4)}});
     },
     FastRefusal::kColourChunk},
    {"TwoTransparencyChunks",
     [] {
       // Either chunk would be fine alone; it is the repetition that is refused.
       return PlainRgb({{"tRNS", Big16({1, 2, 3})}, {"tRNS", Big16({1, 2, 3})}});
     },
     FastRefusal::kColourChunk},
    {"TransparencyAfterTheData",
     [] {
       // Moves the tRNS chunk, which stands right after the header, behind the image data and
       // leaves the end chunk last: header, tRNS, data, end becomes header, data, tRNS, end.
       return Rearranged([](Chunks& c) { std::rotate(c.begin() + 1, c.begin() + 2, c.end() - 1); },
                         {{"tRNS", Big16({1, 2, 3})}});
     },
     FastRefusal::kChunkOrder},
    {"DataBeforeTheHeader", [] { return Rearranged([](Chunks& c) { std::swap(c[0], c[1]); }); },
     FastRefusal::kChunkOrder},
    {"UnknownCriticalChunk",
     [] {
       // A capital first letter marks a chunk as critical, so a decoder that does not know it may
       // not skip it, as it could with a type such as tEXt.
       return PlainRgb({{"CRIT", "must be known"}});
     },
     FastRefusal::kUnknownCritical},
    {"PaletteImageWithoutPalette", [] { return PngBytes(kWidth, kHeight, 8, kPalette, 0, PaletteIndices(4)); },
     FastRefusal::kNoPalette},
    {"EndChunkWithContents", [] { return Rearranged([](Chunks& c) { c.back().second = "more"; }); },
     FastRefusal::kNoEnd},
    {"DataThatDoNotInflate", [] { return Rearranged([](Chunks& c) { c[1].second = QByteArray(40, '\x33'); }); },
     FastRefusal::kDataCorrupt},
    {"UnknownFilterType",
     [] {
       return PngBytes(kWidth, kHeight, 8, kRgb, 0, WithFilters(Rows(kWidth, kHeight, 3), 3, [](int) { return 7; }));
     },
     FastRefusal::kFilterType},
    {"IndexPastThePalette",
     [] {
       // The indices go up to 7 while the palette ends at 4. That shows only once the rows are
       // unpacked, so this refusal comes from decoding and not from the header.
       return PngBytes(kWidth, kHeight, 8, kPalette, 0, PaletteIndices(8), {{"PLTE", PaletteChunk(5)}});
     },
     FastRefusal::kPaletteIndex},
};

class PngRefusals : public testing::TestWithParam<RefusalCase> {};

// The refusal from the header on, else from decoding: the path the file took.
TEST_P(PngRefusals, NameThePathTheFileTook) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath("sprite.png");
  WriteBytes(path, GetParam().bytes());
  SpriteFileDevice device;
  ASSERT_TRUE(device.OpenRegularFile(QFile::encodeName(path)));
  const FastOpen opened = OpenPngSprite(device);
  // A refusal on opening is wrapped as a failed decode, so one check below serves both stages.
  const FastDecode decoded = opened ? (*opened)->Decode() : Refused(opened.error());
  // Has to stop the test when an image came out, since there is no error to read then.
  ASSERT_FALSE(decoded.has_value());
  EXPECT_EQ(decoded.error(), GetParam().refusal);
}

INSTANTIATE_TEST_SUITE_P(Refusals, PngRefusals, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<RefusalCase>& param) {
                           // The case's name alone identifies the test, so names must not repeat
                           // within the table.
                           return std::string(param.param.name);
                         });

}  // namespace
