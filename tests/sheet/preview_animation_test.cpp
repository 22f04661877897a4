// Preview animations written from a table of frame sets and read back from real files by Pillow:
// each format, one frame and many, colours that fit a GIF's table and more than do, straight
// alpha, and frame times that GIF rounds; then the suffixes, the timing notes and the refusals.
#include "sheet/preview_animation.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <ostream>
#include <set>

#include "tests/faults/fault_fixtures.h"
#include "tests/sheet/frame_checks.h"
#include "tests/sheet/pillow_animation.h"

namespace {

using Pattern = QRgb (*)(int frame, int x, int y);

// Opaque colours from a table of 180 and transparent pixels, as the cells of a sheet hold them.
QRgb SheetLike(int k, int x, int y) {
  return (x * x + y * 3 + k) % 5 < 2 ? 0 : qRgb(40 * (x % 6), 40 * (y % 6), 50 * (k % 5));
}

// The same few colours under every alpha from 0 to 255.
QRgb FewColoursAnyAlpha(int k, int x, int y) {
  return qRgba(40 * (x % 6), 40 * (y % 6), 50 * (k % 5), (x * 41 + y * 97 + k * 13) % 256);
}

// Straight alpha under colours larger than it, colours kept under alpha 0 too.
QRgb StraightAlpha(int k, int x, int y) { return qRgba(250 - x, 200 + y, 30 * k, (x * 41 + y * 97 + k * 13) % 256); }

// Thousands of colours in smooth shades, as a drawn sprite has them, with some transparent pixels
// among them.
QRgb ManyColours(int k, int x, int y) { return (x + y + k) % 11 == 0 ? 0 : qRgb(x * 4 + k, y * 5, 90 + x + y); }

enum class Fidelity { kExact, kOneBitAlpha, kQuantised };

struct PreviewCase {
  const char* name;
  const char* suffix;
  int frames;
  QSize size;
  Pattern pixel;
  int frameMs;
  double shownMs;  // what each frame's time reads back as
  Fidelity fidelity;
};

void PrintTo(const PreviewCase& c, std::ostream* os) { *os << c.name; }

const PreviewCase kCases[] = {
    {"GifFewColoursExact", ".gif", 5, {13, 9}, SheetLike, 50, 50, Fidelity::kExact},
    {"GifOneFrame", ".gif", 1, {7, 5}, SheetLike, 50, 50, Fidelity::kExact},
    {"GifHalfTransparentPixelsOneBit", ".gif", 3, {16, 12}, FewColoursAnyAlpha, 100, 100, Fidelity::kOneBitAlpha},
    {"GifRoundsDownToHundredths", ".gif", 2, {8, 8}, SheetLike, 44, 40, Fidelity::kExact},
    {"GifRoundsHalfUp", ".gif", 2, {8, 8}, SheetLike, 45, 50, Fidelity::kExact},
    {"GifShortestFrame", ".gif", 2, {8, 8}, SheetLike, 10, 10, Fidelity::kExact},
    {"GifLongestFrame", ".gif", 2, {8, 8}, SheetLike, 60000, 60000, Fidelity::kExact},
    {"GifManyColoursQuantised", ".gif", 4, {64, 48}, ManyColours, 50, 50, Fidelity::kQuantised},
    {"ApngOneFrame", ".png", 1, {7, 5}, StraightAlpha, 50, 50, Fidelity::kExact},
    {"ApngStraightAlphaExact", ".png", 4, {16, 12}, StraightAlpha, 50, 50, Fidelity::kExact},
    {"ApngManyFrames", ".png", 36, {20, 20}, SheetLike, 33, 33, Fidelity::kExact},
    {"ApngManyColoursExact", ".png", 3, {64, 48}, ManyColours, 60000, 60000, Fidelity::kExact},
    {"ApngShortestFrame", ".png", 2, {1, 9}, StraightAlpha, 10, 10, Fidelity::kExact},
    {"WebpStraightAlphaExact", ".webp", 4, {16, 12}, StraightAlpha, 50, 50, Fidelity::kExact},
    {"WebpManyFrames", ".webp", 36, {20, 20}, SheetLike, 33, 33, Fidelity::kExact},
    {"WebpManyColoursExact", ".webp", 3, {64, 48}, ManyColours, 10, 10, Fidelity::kExact},
    {"WebpLongestFrame", ".webp", 2, {9, 1}, StraightAlpha, 60000, 60000, Fidelity::kExact},
};

PreviewFrames MakeFrames(const PreviewCase& c) {
  PreviewFrames frames;
  for (int k = 0; k < c.frames; ++k) {
    QImage frame(c.size, QImage::Format_ARGB32);
    for (int y = 0; y < c.size.height(); ++y) {
      for (int x = 0; x < c.size.width(); ++x) frame.setPixel(x, y, c.pixel(k, x, y));
    }
    frames.push_back(frame);
  }
  return frames;
}

// What a GIF keeps of a pixel: nothing below half alpha, the colour opaque from there on.
QImage OneBitAlpha(const QImage& frame) {
  QImage kept = frame;
  for (int y = 0; y < kept.height(); ++y) {
    for (int x = 0; x < kept.width(); ++x) {
      const QRgb pixel = kept.pixel(x, y);
      kept.setPixel(x, y, qAlpha(pixel) < 128 ? 0 : pixel | 0xFF000000u);
    }
  }
  return kept;
}

const char* PillowFormat(const char* suffix) {
  const QString s = QString::fromLatin1(suffix);
  return s == QLatin1String(".gif") ? "GIF" : s == QLatin1String(".png") ? "PNG" : "WEBP";
}

class PreviewReadBack : public testing::TestWithParam<PreviewCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    const PreviewCase& c = GetParam();
    frames_ = MakeFrames(c);
    const QString path = folder_.filePath(QStringLiteral("preview") + QLatin1String(c.suffix));
    QString problem;
    const std::optional<PreviewFormat> format = PreviewFormatFor(path, problem);
    ASSERT_TRUE(format) << problem.toStdString();
    const EncodedPreview encoded = EncodePreview(*format, frames_, c.frameMs);
    ASSERT_FALSE(encoded.bytes.isEmpty()) << encoded.problem.toStdString();
    WriteBytes(path, encoded.bytes);
    read_ = ReadWithPillow(path);
    ASSERT_TRUE(read_.problem.isEmpty()) << read_.problem.toStdString();
  }

  QTemporaryDir folder_;
  PreviewFrames frames_;
  PillowAnimation read_;
};

TEST_P(PreviewReadBack, LoopsEndlesslyThroughEveryFrame) {
  const PreviewCase& c = GetParam();
  EXPECT_EQ(read_.format.toStdString(), PillowFormat(c.suffix));
  EXPECT_EQ(read_.size, c.size);
  EXPECT_EQ(read_.frames, c.frames);
  ASSERT_FALSE(read_.loop.isNull()) << "no loop count";
  EXPECT_EQ(read_.loop.toInt(), 0);
}

TEST_P(PreviewReadBack, ShowsEachFrameForItsTime) {
  for (const double duration : read_.durations) EXPECT_DOUBLE_EQ(duration, GetParam().shownMs);
  EXPECT_EQ(read_.durations.size(), static_cast<std::size_t>(GetParam().frames));
}

TEST_P(PreviewReadBack, FramesShowTheirPixels) {
  const PreviewCase& c = GetParam();
  ASSERT_EQ(read_.images.size(), frames_.size());
  if (c.fidelity == Fidelity::kQuantised) {
    // Which pixels are transparent stays exact, and each colour is near the one it stands for:
    // within what a palette chosen for these shades gives, and well within what an even grid of
    // 255 colours would.
    EXPECT_TRUE(NearColours(read_.images, frames_, 20, 8));
    return;
  }
  for (std::size_t k = 0; k < frames_.size(); ++k) {
    const QImage expected = c.fidelity == Fidelity::kOneBitAlpha ? OneBitAlpha(frames_[k]) : frames_[k];
    EXPECT_EQ(FirstDifference(read_.images[k], expected), "") << "frame " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, PreviewReadBack, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PreviewCase>& param) {
                           return std::string(param.param.name);
                         });

// Frames that draw with `colours` distinct opaque colours, each on a few pixels, and with every
// fifth pixel transparent.
PreviewFrames CountedColourFrames(int colours) {
  PreviewFrames frames;
  int next = 0;
  for (int k = 0; k < 2; ++k) {
    QImage frame(16, 24, QImage::Format_ARGB32);
    for (int p = 0; p < frame.width() * frame.height(); ++p) {
      const int c = next++ % colours;
      frame.setPixel(p % frame.width(), p / frame.width(),
                     p % 5 == 4 ? 0 : qRgb(c % 256, (c * 91 + c / 256 * 128) % 256, c * 37 % 256));
    }
    frames.push_back(frame);
  }
  return frames;
}

struct TableBoundaryCase {
  int colours;
  int leastShownExactly;  // how many of the colours at least show unchanged
};

// Up to 255 colours each keep an entry; from 256 on, each of the 255 entries is used, none twice
// (a table of repeated or unused entries shows fewer colours than it could), and a colour that
// the cut leaves alone keeps its own.
TEST(GifTable, UsesEveryEntryAtTheBoundary) {
  const TableBoundaryCase cases[] = {{254, 254}, {255, 255}, {256, 254}, {300, 210}};
  for (const TableBoundaryCase& c : cases) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const PreviewFrames frames = CountedColourFrames(c.colours);
    const EncodedPreview encoded = EncodePreview(PreviewFormat::kGif, frames, 50);
    ASSERT_FALSE(encoded.bytes.isEmpty()) << encoded.problem.toStdString();
    const QString path = folder.filePath(QStringLiteral("preview.gif"));
    WriteBytes(path, encoded.bytes);
    const PillowAnimation read = ReadWithPillow(path);
    ASSERT_TRUE(read.problem.isEmpty()) << read.problem.toStdString();
    EXPECT_TRUE(NearColours(read.images, frames, 20, 8)) << c.colours << " colours";
    std::set<QRgb> shown;
    std::set<QRgb> shownExactly;
    for (std::size_t k = 0; k < frames.size() && k < read.images.size(); ++k) {
      for (int y = 0; y < frames[k].height(); ++y) {
        for (int x = 0; x < frames[k].width(); ++x) {
          const QRgb from = frames[k].pixel(x, y);
          if (qAlpha(from) == 0) continue;
          shown.insert(read.images[k].pixel(x, y));
          if (read.images[k].pixel(x, y) == from) shownExactly.insert(from);
        }
      }
    }
    EXPECT_EQ(shown.size(), static_cast<std::size_t>(std::min(c.colours, 255))) << c.colours << " colours";
    EXPECT_GE(shownExactly.size(), static_cast<std::size_t>(c.leastShownExactly)) << c.colours << " colours";
  }
}

struct SuffixCase {
  const char* path;
  std::optional<PreviewFormat> format;
};

TEST(PreviewFormat, ComesFromTheSuffixOfAnyCase) {
  const SuffixCase cases[] = {
      {"spin.gif", PreviewFormat::kGif},   {"/a/b/SPIN.GIF", PreviewFormat::kGif},
      {"spin.png", PreviewFormat::kApng},  {"spin.Png", PreviewFormat::kApng},
      {"spin.webp", PreviewFormat::kWebp}, {"spin.WebP", PreviewFormat::kWebp},
      {"spin.jpg", std::nullopt},          {"spin", std::nullopt},
      {"spin.gif.txt", std::nullopt},      {"gif", std::nullopt},
      {"spin.apng", std::nullopt},         {"", std::nullopt},
  };
  for (const SuffixCase& c : cases) {
    QString problem;
    EXPECT_EQ(PreviewFormatFor(QString::fromLatin1(c.path), problem), c.format) << c.path;
    if (!c.format) {
      EXPECT_TRUE(problem.contains(QLatin1String(".gif, .png or .webp"))) << problem.toStdString();
      EXPECT_TRUE(problem.startsWith(QString::fromLatin1(c.path))) << problem.toStdString();
    }
  }
}

struct NoteCase {
  PreviewFormat format;
  int frameMs;
  const char* note;  // a part of the note, or "" for none
};

TEST(PreviewTiming, GifSaysHowLongItsRoundedFramesShow) {
  const NoteCase cases[] = {
      {PreviewFormat::kGif, 50, ""},
      {PreviewFormat::kGif, 60000, ""},
      {PreviewFormat::kGif, 44, "hundredths of a second: each frame shows for 40 ms"},
      {PreviewFormat::kGif, 45, "each frame shows for 50 ms"},
      {PreviewFormat::kGif, 33, "each frame shows for 30 ms"},
      {PreviewFormat::kGif, 20, ""},
      {PreviewFormat::kGif, 10, "each GIF frame shows for 10 ms, which most web browsers slow down to 100 ms"},
      {PreviewFormat::kGif, 14, "each frame shows for 10 ms, which most web browsers slow down to 100 ms"},
      {PreviewFormat::kApng, 44, ""},
      {PreviewFormat::kApng, 10, ""},
      {PreviewFormat::kWebp, 33, ""},
  };
  for (const NoteCase& c : cases) {
    const QString note = PreviewTimingNote(c.format, c.frameMs);
    if (*c.note == '\0') {
      EXPECT_EQ(note.toStdString(), "") << c.frameMs;
    } else {
      EXPECT_TRUE(note.contains(QLatin1String(c.note))) << c.frameMs << ": " << note.toStdString();
    }
  }
}

struct RefusalCase {
  const char* name;
  PreviewFormat format;
  std::vector<QSize> frames;
  int frameMs;
  const char* reason;
};

TEST(PreviewRefusal, GivesNoBytesAndItsReason) {
  const RefusalCase cases[] = {
      {"NoFrames", PreviewFormat::kApng, {}, 50, "at least one frame"},
      {"TooShort", PreviewFormat::kWebp, {{4, 4}}, 9, "10 to 60000 ms"},
      {"TooLong", PreviewFormat::kGif, {{4, 4}}, 60001, "10 to 60000 ms"},
      {"SizesDiffer", PreviewFormat::kGif, {{4, 4}, {4, 5}}, 50, "differ in size"},
      {"GifTooWide", PreviewFormat::kGif, {{65536, 1}}, 50, "at most 65535 pixels"},
      {"WebpTooHigh", PreviewFormat::kWebp, {{1, 16384}}, 50, "at most 16383 pixels"},
  };
  for (const RefusalCase& c : cases) {
    PreviewFrames frames;
    for (const QSize size : c.frames) {
      frames.emplace_back(size, QImage::Format_ARGB32);
      frames.back().fill(0xFF336699);
    }
    const EncodedPreview encoded = EncodePreview(c.format, frames, c.frameMs);
    EXPECT_TRUE(encoded.bytes.isEmpty()) << c.name;
    EXPECT_TRUE(encoded.problem.contains(QLatin1String(c.reason))) << c.name << ": " << encoded.problem.toStdString();
  }
}

}  // namespace
