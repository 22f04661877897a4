// The headless export's preview options, run as a build script runs them: the animation among
// the files printed, read back by Pillow, a note on standard error for a time that GIF rounds,
// and every wrong use refused with its reason and nothing written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/sheet/frame_checks.h"
#include "tests/sheet/pillow_animation.h"
#include "tests/tool/program_run.h"

namespace {

QString DefaultSprite() { return qEnvironmentVariable("ROTAMARK_BIN") + QStringLiteral("/sprites/world.png"); }

struct WrittenCase {
  const char* name;
  const char* preview;
  QStringList timing;  // the --frame-ms option, or none
  double shownMs;
  const char* note;  // standard error after the program's name, "" for nothing
};

void PrintTo(const WrittenCase& c, std::ostream* os) { *os << c.name; }

const WrittenCase kWritten[] = {
    {"GifRoundsAndSaysSo",
     "spin.gif",
     {"--frame-ms", "44"},
     40,
     "spin.gif: a GIF times its frames in hundredths of a second: each frame shows for 40 ms"},
    {"GifOfWholeHundredths", "spin.gif", {"--frame-ms=120"}, 120, ""},
    {"ApngKeepsAnyTime", "spin.png", {"--frame-ms", "44"}, 44, ""},
    {"WebpByDefault50", "spin.webp", {}, 50, ""},
};

class PreviewCommandLine : public testing::TestWithParam<WrittenCase> {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
  QString Path(const char* name) const { return folder_.filePath(QString::fromUtf8(name)); }

  QTemporaryDir folder_;
};

TEST_P(PreviewCommandLine, WritesTheAnimationWithTheSheet) {
  const WrittenCase& c = GetParam();
  const ProgramRun run =
      RunProgram(QStringLiteral("rotamark"),
                 QStringList{"--export-rotations", "8", "--zoom", "50", "--preview", Path(c.preview)} + c.timing +
                     QStringList{"--output", Path("sheet.png"), DefaultSprite()},
                 QStringLiteral("xcb"));
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, QStringList({Path("sheet.png"), Path("sheet.json"), Path(c.preview)}).join(QLatin1Char('\n')) +
                         QLatin1Char('\n'));
  const QString note =
      *c.note ? QStringLiteral("rotamark: %1/%2\n").arg(folder_.path(), QString::fromUtf8(c.note)) : QString();
  EXPECT_EQ(run.err.toStdString(), note.toStdString());
  const PillowAnimation read = ReadWithPillow(Path(c.preview));
  ASSERT_EQ(read.problem.toStdString(), "");
  EXPECT_EQ(read.frames, 8);
  EXPECT_EQ(read.durations, std::vector<double>(8, c.shownMs));
}

INSTANTIATE_TEST_SUITE_P(Previews, PreviewCommandLine, testing::ValuesIn(kWritten),
                         [](const testing::TestParamInfo<WrittenCase>& param) {
                           return std::string(param.param.name);
                         });

struct RefusedCase {
  const char* name;
  QStringList options;  // before the sprite; "@" stands for the folder
  int status;
  const char* reason;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

const RefusedCase kRefused[] = {
    {"FrameTimeWithoutPreview",
     {"--export-rotations", "4", "--output", "@/sheet.png", "--frame-ms", "40"},
     1,
     "--frame-ms goes with --preview only"},
    {"EmptyPreview",
     {"--export-rotations", "4", "--output", "@/sheet.png", "--preview", ""},
     1,
     "--preview names no file"},
    {"FrameTimeNotANumber",
     {"--export-rotations", "4", "--output", "@/sheet.png", "--preview", "@/a.gif", "--frame-ms", "fast"},
     1,
     "--frame-ms takes a time in milliseconds from 10 to 60000, not 'fast'"},
    {"FrameTimeTooShort",
     {"--export-rotations", "4", "--output", "@/sheet.png", "--preview", "@/a.gif", "--frame-ms", "9"},
     1,
     "--frame-ms takes a time in milliseconds from 10 to 60000, not '9'"},
    {"UnknownSuffix",
     {"--export-rotations", "4", "--output", "@/sheet.png", "--preview", "@/a.bmp"},
     1,
     "a.bmp: a preview is a .gif, .png or .webp file"},
    {"PreviewTwice",
     {"--export-rotations", "4", "--output", "@/sheet.png", "--preview", "@/a.gif", "--preview", "@/b.gif"},
     2,
     "--preview is given more than once"},
    {"PreviewWithoutExport", {"--preview", "@/a.gif"}, 2, "--preview goes with --export-rotations only"},
    {"FrameTimeWithoutExport", {"--frame-ms", "40"}, 2, "--frame-ms goes with --export-rotations only"},
};

class RefusedPreviewCommandLine : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedPreviewCommandLine, SaysWhyAndWritesNothing) {
  const RefusedCase& c = GetParam();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QStringList arguments;
  for (const QString& option : c.options) arguments << QString(option).replace(QLatin1Char('@'), folder.path());
  arguments << DefaultSprite();
  // On the offscreen platform, so that a window opened by mistake would not end the run.
  const ProgramRun run = RunProgram(QStringLiteral("rotamark"), arguments, QStringLiteral("offscreen"));
  EXPECT_EQ(run.status, c.status);
  EXPECT_TRUE(run.err.endsWith(QString::fromUtf8(c.reason) + QLatin1Char('\n'))) << run.err.toStdString();
  EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
  EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

INSTANTIATE_TEST_SUITE_P(Previews, RefusedPreviewCommandLine, testing::ValuesIn(kRefused),
                         [](const testing::TestParamInfo<RefusedCase>& param) {
                           return std::string(param.param.name);
                         });

// The preview the README shows beside the sheet of docs/rotation-sheet.png: 16 turns of the default
// sprite at zoom 50 from 15 degrees, as a GIF of 80 ms a frame. With ROTAMARK_SCREENSHOTS set to
// a folder (relative to the source tree), it is kept there as rotation-preview.gif.
TEST(DocumentationPreview, ShowsTheCellsOfTheSheetTurning) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString preview = folder.filePath(QStringLiteral("rotation-preview.gif"));
  const QString sheet = folder.filePath(QStringLiteral("sheet.png"));
  const ProgramRun run = RunProgram(QStringLiteral("rotamark"),
                                    {"--export-rotations", "16", "--first", "15", "--zoom", "50", "--preview", preview,
                                     "--frame-ms", "80", "--output", sheet, DefaultSprite()},
                                    QStringLiteral("xcb"));
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  const PillowAnimation read = ReadWithPillow(preview);
  ASSERT_EQ(read.problem.toStdString(), "");
  EXPECT_EQ(read.frames, 16);
  EXPECT_EQ(read.loop, QVariant(0));
  EXPECT_EQ(read.durations, std::vector<double>(16, 80));

  // The default sprite has thousands of colours: the GIF's 255 stand near them.
  EXPECT_TRUE(NearColours(read.images, SheetCells(sheet, folder.filePath(QStringLiteral("sheet.json"))), 20, 4));

  const QString documentation = qEnvironmentVariable("ROTAMARK_SCREENSHOTS");
  if (!documentation.isEmpty()) {
    const QString target = QDir(QStringLiteral(ROTAMARK_SOURCE_DIR)).filePath(documentation + "/rotation-preview.gif");
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(preview, target)) << target.toStdString();
  }
}

}  // namespace
