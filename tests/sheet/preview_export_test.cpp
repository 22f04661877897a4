// Exports with a preview, into a temporary folder, read back by Pillow: the animation shows the
// sheet's cells (cut where the description says) or the frame files, in order, for the time
// asked; and every preview that cannot be written leaves the folder as it was.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <ostream>

#include "sheet/rotation_export.h"
#include "tests/faults/fault_fixtures.h"
#include "tests/sheet/frame_checks.h"
#include "tests/sheet/pillow_animation.h"
#include "tests/sheet/sheet_sprites.h"

namespace {

// Runs ExportRotations on requests that name a preview file, then judges the result from the files
// on disk. The PreviewExport fixture builds a request from its table row, exports once and decodes
// the preview in SetUp, so its tests just inspect the stored outcome and the decoded animation.
// The expected pictures come from the sheet or frame files of that same export, not from a second
// rendering. The refusal tests set up a folder of their own, because PreviewExport's SetUp demands
// success. The last two tests cover a preview that takes an earlier frame's name and one whose
// frames are too large together.
constexpr COLORREF kMagenta = 0xFF00FF;

// Spreads the turns evenly over a circle from 15 degrees: 4 frames give 15, 105, 195 and 285.
// Angles are not wrapped, so 24 frames end at 360. The radians are derived in long double from the
// same degrees and narrowed to float last, which keeps the two fields in step.
std::vector<FrameTurn> Turns(int frames) {
  std::vector<FrameTurn> turns;
  for (int k = 0; k < frames; ++k) {
    const long double degrees = 15 + k * 360.0L / frames;
    turns.push_back({degrees, static_cast<float>(degrees / 57.295779513082320876798L)});
  }
  return turns;
}

// Brings files of any PNG pixel layout to straight-alpha ARGB32, so that pixels compare like for
// like. A file that does not load gives a null image, whose size then fails the comparison.
QImage LoadArgb(const QString& path) { return QImage(path).convertToFormat(QImage::Format_ARGB32); }

enum class Sprite {
  kDefault,    // the program's own sprite: thousands of colours
  kPatterned,  // small, with key-coloured, transparent and half-transparent pixels
};

// One successful export and what its preview must read back as. The preview name is relative to
// the temporary folder, and its suffix alone selects the format.
struct PreviewExportCase {
  const char* name;
  Sprite sprite;
  int frames;
  int zoom;
  int padding;
  bool writeSheet;  // else only the frame files
  const char* preview;
  int frameMs;
  double shownMs;
  bool quantised;    // a GIF of more than 255 colours
  const char* note;  // a part of the note the export gives, or "" for none
};

void PrintTo(const PreviewExportCase& c, std::ostream* os) { *os << c.name; }

// GIF counts time in hundredths of a second, so 44 ms is stored as 4 hundredths, shows for 40 ms
// and earns a note, while 50 and 100 ms fit exactly. PNG and WebP keep 33 and 45 ms as they are.
// The upper-case suffix in one row must still select GIF.
const PreviewExportCase kCases[] = {
    {"GifOfTheDefaultSpriteQuantised", Sprite::kDefault, 16, 50, 0, true, "spin.gif", 50, 50, true, ""},
    {"GifOfFewColoursExactAndRounded", Sprite::kPatterned, 6, 100, 3, true, "spin.gif", 44, 40, false,
     "each frame shows for 40 ms"},
    {"GifOfFramesOnly", Sprite::kPatterned, 5, 100, 0, false, "spin.GIF", 100, 100, false, ""},
    {"ApngOfTheDefaultSprite", Sprite::kDefault, 12, 100, 0, true, "spin.png", 33, 33, false, ""},
    {"ApngOfFramesOnly", Sprite::kPatterned, 7, 300, 0, false, "spin.png", 45, 45, false, ""},
    {"WebpOfTheDefaultSprite", Sprite::kDefault, 24, 50, 0, true, "spin.webp", 60000, 60000, false, ""},
    {"WebpWithPadding", Sprite::kPatterned, 3, 200, 2, true, "spin.webp", 10, 10, false, ""},
};

class PreviewExport : public testing::TestWithParam<PreviewExportCase> {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on a
    // finished export and a decoded preview.
    ASSERT_TRUE(folder_.isValid());
    const PreviewExportCase& c = GetParam();
    if (c.sprite == Sprite::kDefault) {
      request_.spritePath = Path("world.png");
      // The sprite is copied into the temporary folder, so the export works beside a copy.
      // ROTAMARK_BIN must point at the folder that holds sprites/world.png, or the copy fails
      // here. The key colour stays at the request's default for this sprite.
      ASSERT_TRUE(QFile::copy(qEnvironmentVariable("ROTAMARK_BIN") + QStringLiteral("/sprites/world.png"),
                              request_.spritePath));
    } else {
      request_.spritePath = SavePng(folder_, PatternedSprite(19, 12, kMagenta), QStringLiteral("sprite.png"));
      request_.key = kMagenta;
    }
    request_.turns = Turns(c.frames);
    request_.zoomPercent = c.zoom;
    request_.padding = c.padding;
    request_.writeSheet = c.writeSheet;
    // Exactly one of the two kinds of output is asked for, so ExportedFrames has one source to
    // compare with.
    request_.writeFrames = !c.writeSheet;
    request_.output = Path("out.png");
    request_.preview = Path(c.preview);
    request_.frameMs = c.frameMs;
    outcome_ = ExportRotations(request_);
    ASSERT_EQ(outcome_.problem.toStdString(), "");
    read_ = ReadWithPillow(request_.preview);
    ASSERT_EQ(read_.problem.toStdString(), "");
  }

  QString Path(const char* name) const { return folder_.filePath(QString::fromUtf8(name)); }

  // The frames the preview must show: the sheet's cells where the description puts them, or the
  // frame files.
  std::vector<QImage> ExportedFrames() const {
    // Frame files are numbered from 00 with two digits: 5 frames are out_00.png to out_04.png.
    // That fits the table, whose largest count is 24. For a sheet, the cells are cut by the
    // written description, so a wrong rectangle there shows up as a wrong frame.
    std::vector<QImage> frames;
    if (!GetParam().writeSheet) {
      for (int k = 0; k < GetParam().frames; ++k) {
        frames.push_back(LoadArgb(Path(QStringLiteral("out_%1.png").arg(k, 2, 10, QLatin1Char('0')).toUtf8())));
      }
      return frames;
    }
    return SheetCells(Path("out.png"), Path("out.json"));
  }

  // The folder and its files go when the fixture is destroyed, so it must outlive whatever still
  // reads from them.
  QTemporaryDir folder_;
  RotationExport request_;
  ExportOutcome outcome_;
  PillowAnimation read_;
};

TEST_P(PreviewExport, IsWrittenLastWithTheOtherFiles) {
  // Asking an empty list for its last element is undefined, so this check has to stop the test
  // first.
  ASSERT_FALSE(outcome_.written.isEmpty());
  EXPECT_EQ(outcome_.written.back(), request_.preview);
  EXPECT_EQ(outcome_.written.contains(Path("out.png")), GetParam().writeSheet);
}

TEST_P(PreviewExport, LoopsEndlesslyThroughEveryFrameForItsTime) {
  const PreviewExportCase& c = GetParam();
  EXPECT_EQ(read_.frames, c.frames);
  // In all three formats a loop count of 0 means repeat without end.
  EXPECT_EQ(read_.loop, QVariant(0));
  // Comparing whole vectors checks the number of times as well as their values: 6 frames at 44 ms
  // in a GIF must give six entries of 40.
  EXPECT_EQ(read_.durations, std::vector<double>(c.frames, c.shownMs));
}

TEST_P(PreviewExport, ShowsEachFrameOfTheExportWhole) {
  const std::vector<QImage> expected = ExportedFrames();
  // The counts are settled before front() and the indexing below, which need lists that are filled
  // and equally long.
  ASSERT_EQ(expected.size(), static_cast<std::size_t>(GetParam().frames));
  ASSERT_EQ(read_.images.size(), expected.size());
  EXPECT_EQ(read_.size, expected.front().size()) << "not the cell's size";
  // More than 255 colours cannot all have an entry in a GIF's table beside the transparent one, so
  // such frames are compared by nearness and the rest pixel by pixel.
  if (GetParam().quantised) {
    EXPECT_TRUE(NearColours(read_.images, expected, 20, 4));
    return;
  }
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(FirstDifference(read_.images[k], expected[k]), "") << "frame " << k;
  }
}

TEST_P(PreviewExport, NotesOnlyATimeItCannotKeep) {
  const QString note = QString::fromLatin1(GetParam().note);
  if (note.isEmpty()) {
    EXPECT_TRUE(outcome_.notes.isEmpty()) << outcome_.notes.join(QLatin1Char('\n')).toStdString();
  } else {
    // The single note is required before front() is read. It opens with the preview's path, so a
    // user can tell which file it concerns.
    ASSERT_EQ(outcome_.notes.size(), 1);
    EXPECT_TRUE(outcome_.notes.front().startsWith(request_.preview + QStringLiteral(": ")));
    EXPECT_TRUE(outcome_.notes.front().contains(note)) << outcome_.notes.front().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Exports, PreviewExport, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PreviewExportCase>& param) {
                           // GoogleTest builds the test names from these strings, so they must be
                           // unique and made of letters, digits and underscores.
                           return std::string(param.param.name);
                         });

// The preview is a path relative to the test's folder, and the reason is a part of the expected
// message.
struct RefusedPreviewCase {
  const char* name;
  const char* preview;
  int frameMs;
  bool writeFrames;
  const char* reason;
};

void PrintTo(const RefusedPreviewCase& c, std::ostream* os) { *os << c.name; }

// The times 9 and 60001 lie one step outside the accepted 10 to 60000. The clash with a frame
// needs frame files switched on: four turns write out_00.png to out_03.png, and the preview asks
// for out_02.png.
const RefusedPreviewCase kRefusals[] = {
    {"UnknownSuffix", "spin.jpg", 50, false, "spin.jpg: a preview is a .gif, .png or .webp file"},
    {"NoSuffix", "spin", 50, false, "a preview is a .gif, .png or .webp file"},
    {"FramesTooShort", "spin.gif", 9, false, "the preview's frames must show for 10 to 60000 ms"},
    {"FramesTooLong", "spin.webp", 60001, false, "the preview's frames must show for 10 to 60000 ms"},
    {"NamedAsTheSheet", "out.png", 50, false, "out.png would be written twice"},
    {"NamedAsAFrame", "out_02.png", 50, true, "out_02.png would be written twice"},
    {"TheSpriteItself", "sprite.png", 50, false, "sprite.png would replace the sprite itself"},
    {"InAMissingFolder", "missing/spin.gif", 50, false, "cannot write"},
    {"AFolder", "folder.gif", 50, false, "it is a folder"},
};

class RefusedPreview : public testing::TestWithParam<RefusedPreviewCase> {};

TEST_P(RefusedPreview, WritesNothingAndSaysWhy) {
  const RefusedPreviewCase& c = GetParam();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // This folder is made for every row, though a single row aims its preview at it, and it must
  // exist before the listing is taken.
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.gif")));
  RotationExport request;
  request.spritePath = SavePng(folder, PatternedSprite(19, 12, kMagenta), QStringLiteral("sprite.png"));
  request.key = kMagenta;
  request.turns = Turns(4);
  request.writeFrames = c.writeFrames;
  request.output = folder.filePath(QStringLiteral("out.png"));
  request.preview = folder.filePath(QString::fromLatin1(c.preview));
  request.frameMs = c.frameMs;
  // Taken once the sprite and the folder are in place. Hidden entries are included, so a leftover
  // working file whose name begins with a dot would also be noticed.
  const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  const ExportOutcome outcome = ExportRotations(request);
  EXPECT_TRUE(outcome.problem.contains(QString::fromLatin1(c.reason))) << outcome.problem.toStdString();
  EXPECT_TRUE(outcome.written.isEmpty());
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

INSTANTIATE_TEST_SUITE_P(Previews, RefusedPreview, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<RefusedPreviewCase>& param) {
                           return std::string(param.param.name);
                         });

// A re-export removes the frame files of the earlier export that it does not write again, but
// never the preview it writes in their place.
TEST(PreviewOverAnEarlierFrame, IsWrittenAndKept) {
  // The first export leaves out_00.png to out_05.png. The second writes no frame files, which
  // makes all six candidates for removal, yet its preview lands on the last of them.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  RotationExport request;
  request.spritePath = SavePng(folder, PatternedSprite(19, 12, kMagenta), QStringLiteral("sprite.png"));
  request.key = kMagenta;
  request.turns = Turns(6);
  request.writeFrames = true;
  request.output = folder.filePath(QStringLiteral("out.png"));
  ASSERT_EQ(ExportRotations(request).problem.toStdString(), "");
  request.turns = Turns(4);
  request.writeFrames = false;
  // The "./" spells the path differently from the one the earlier frame had, so comparing plain
  // strings would miss that both are the same file.
  request.preview = folder.filePath(QStringLiteral("./out_05.png"));
  const ExportOutcome outcome = ExportRotations(request);
  ASSERT_EQ(outcome.problem.toStdString(), "");
  EXPECT_FALSE(outcome.removed.isEmpty()) << "the earlier frames are not removed";
  for (const QString& removed : outcome.removed) EXPECT_FALSE(removed.endsWith(QLatin1String("out_05.png")));
  const PillowAnimation read = ReadWithPillow(folder.filePath(QStringLiteral("out_05.png")));
  ASSERT_EQ(read.problem.toStdString(), "");
  // Four frames show that the file is the new animation and not the earlier frame, which held a
  // single picture.
  EXPECT_EQ(read.frames, 4);
}

// Frames written as files of their own may each be as large as the largest picture; a preview,
// which holds them all at once, is refused once together they would pass it.
TEST(PreviewOfLargeFrames, IsRefusedBeyondTheLargestPicture) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The diagonal of 2000 x 2000 is about 2829 pixels, which sets the cell size for turned frames.
  // Nine such cells pass the limit together although one alone is far below it.
  QImage large(2000, 2000, QImage::Format_RGB32);
  large.fill(0xFF3080C0);
  RotationExport request;
  request.spritePath = SavePng(folder, large, QStringLiteral("large.png"));
  request.turns = Turns(9);  // cells of about 2830 x 2830 pixels: 72 million pixels in all
  // Without a sheet, the sheet's own size limit cannot be what refuses this export.
  request.writeSheet = false;
  request.writeFrames = true;
  request.output = folder.filePath(QStringLiteral("out.png"));
  request.preview = folder.filePath(QStringLiteral("spin.gif"));
  const ExportOutcome outcome = ExportRotations(request);
  EXPECT_TRUE(outcome.problem.contains(QLatin1String("more pixels than the largest picture")))
      << outcome.problem.toStdString();
  // The frame files would have been allowed without the preview, but they must not be left behind
  // when it is refused.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"large.png"});
}

}  // namespace
