// The headless rotation export, run as a build script runs it: no window system, the files it
// writes on standard output, and for every wrong input a one-line reason, status 1 and nothing
// written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "sheet/rotation_export.h"
#include "tests/support/protected_folder.h"
#include "tests/tool/program_run.h"
#include "tool/rotation_turns.h"

namespace {

QString DefaultSprite() { return qEnvironmentVariable("ROTAMARK_BIN") + QStringLiteral("/sprites/world.png"); }

class ExportCommandLineTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

  QString Path(const QString& name) const { return folder_.filePath(name); }
  QString Path(const char* name) const { return Path(QString::fromUtf8(name)); }
  QStringList Entries() const {
    return QDir(folder_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  }

  // Runs rotamark where no X server can be reached: the export must choose the offscreen
  // platform itself.
  static ProgramRun Export(const QStringList& arguments) {
    return RunProgram(QStringLiteral("rotamark"), arguments, QStringLiteral("xcb"));
  }

  // The sheet the same export makes in this process.
  static QImage ExpectedSheet(RotationExport request, const QTemporaryDir& scratch) {
    request.output = scratch.filePath(QStringLiteral("expected.png"));
    const ExportOutcome outcome = ExportRotations(request);
    EXPECT_TRUE(outcome.problem.isEmpty()) << outcome.problem.toStdString();
    return QImage(request.output);
  }

  QJsonObject Description(const QString& name) const {
    QFile file(Path(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object();
  }

  QTemporaryDir folder_;
};

TEST_F(ExportCommandLineTest, WritesWhatTheOptionsAskAndPrintsTheFiles) {
  const ProgramRun run = Export({"--export-rotations", "8", "--first", "-22.5", "--zoom", "200", "--key", "#ff00ff",
                                 "--frames", "--output", Path("spin.png"), DefaultSprite()});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
  QStringList files{Path("spin.png"), Path("spin.json")};
  for (int k = 0; k < 8; ++k) files << Path(QStringLiteral("spin_0%1.png").arg(k));
  EXPECT_EQ(run.out, files.join(QLatin1Char('\n')) + QLatin1Char('\n'));

  RotationExport request;
  request.spritePath = DefaultSprite();
  request.turns = RotationTurns(8, -22.5L, true);
  request.zoomPercent = 200;
  request.key = 0xFF00FF;
  QTemporaryDir scratch;
  EXPECT_EQ(QImage(Path("spin.png")), ExpectedSheet(request, scratch));

  const QJsonObject description = Description(QStringLiteral("spin.json"));
  EXPECT_EQ(description["meta"].toObject()["zoom"].toInt(), 200);
  EXPECT_EQ(description["meta"].toObject()["key"].toString(), QStringLiteral("#FF00FF"));
  const QJsonArray frames = description["frames"].toArray();
  ASSERT_EQ(frames.size(), 8);
  for (int k = 0; k < 8; ++k) EXPECT_DOUBLE_EQ(frames[k].toObject()["angle"].toDouble(), -22.5 + 45 * k);
}

TEST_F(ExportCommandLineTest, DefaultsAreNoTurnFullSizeAndTheBlackKey) {
  const ProgramRun run = Export({"--export-rotations=2", "--output", Path("two.png"), DefaultSprite()});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_EQ(Entries(), (QStringList{"two.json", "two.png"}));
  RotationExport request;
  request.spritePath = DefaultSprite();
  request.turns = RotationTurns(2, 0, true);
  QTemporaryDir scratch;
  EXPECT_EQ(QImage(Path("two.png")), ExpectedSheet(request, scratch));
  const QJsonObject meta = Description(QStringLiteral("two.json"))["meta"].toObject();
  EXPECT_EQ(meta["zoom"].toInt(), 100);
  EXPECT_EQ(meta["key"].toString(), QStringLiteral("#000000"));
}

struct RefusedCase {
  const char* name;
  QStringList options;  // before --output and the sprite, unless they say otherwise
  const char* reason;   // the start of the reason, after "rotamark: "
};

class RefusedExport : public ExportCommandLineTest, public testing::WithParamInterface<RefusedCase> {};

// @OUT, @DIR and @SPRITE in a case stand for the sheet's path, the test's folder and the default
// sprite.
TEST_P(RefusedExport, SaysWhyOnOneLineExitsWithOneAndWritesNothing) {
  const auto expand = [this](QString text) {
    return text.replace(QStringLiteral("@OUT"), Path(QStringLiteral("sheet.png")))
        .replace(QStringLiteral("@DIR"), folder_.path())
        .replace(QStringLiteral("@SPRITE"), DefaultSprite());
  };
  QStringList arguments;
  for (const QString& option : GetParam().options) arguments << expand(option);
  QFile bad(Path(QStringLiteral("bad.gif")));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("GIF89a\x10\x00\x10\x00 cut short");
  bad.close();
  const QStringList before = Entries();
  const ProgramRun run = Export(arguments);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.startsWith(QStringLiteral("rotamark: ") + expand(QString::fromUtf8(GetParam().reason))))
      << run.err.toStdString();
  EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
  EXPECT_TRUE(run.err.endsWith(QLatin1Char('\n')));
  EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
  EXPECT_EQ(Entries(), before);
}

QStringList Exporting(const char* frames, QStringList more = {}) {
  return QStringList{"--export-rotations", frames} + more + QStringList{"--output", "@OUT", "@SPRITE"};
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, RefusedExport,
    testing::Values(
        RefusedCase{"MissingSprite",
                    {"--export-rotations", "4", "--output", "@OUT", "@DIR/none.png"},
                    "the sprite @DIR/none.png does not exist"},
        RefusedCase{"SpriteThatDoesNotDecode",
                    {"--export-rotations", "4", "--output", "@OUT", "@DIR/bad.gif"},
                    "the sprite @DIR/bad.gif is not a BMP, JPEG, GIF or PNG image"},
        RefusedCase{"SpriteIsAFolder",
                    {"--export-rotations", "4", "--output", "@OUT", "@DIR"},
                    "the sprite @DIR does not exist"},
        RefusedCase{"NoSprite", {"--export-rotations", "4", "--output", "@OUT"}, "no sprite file to export"},
        RefusedCase{"NoOutput", {"--export-rotations", "4", "@SPRITE"}, "--output names no sheet file"},
        RefusedCase{
            "EmptyOutput", {"--export-rotations", "4", "--output", "", "@SPRITE"}, "--output names no sheet file"},
        RefusedCase{"OutputInAMissingFolder",
                    {"--export-rotations", "4", "--output", "@DIR/no/s.png", "@SPRITE"},
                    "cannot write @DIR/no/s.png"},
        RefusedCase{"OutputIsAFolder",
                    {"--export-rotations", "4", "--output", "@DIR", "@SPRITE"},
                    "cannot write @DIR: it is a folder"},
        RefusedCase{"OneFrame", Exporting("1"), "--export-rotations takes a number of frames from 2 to 360, not '1'"},
        RefusedCase{"TooManyFrames", Exporting("361"), "--export-rotations takes a number of frames from 2 to 360"},
        RefusedCase{"FractionOfFrames", Exporting("16.5"), "--export-rotations takes a number"},
        RefusedCase{"WordForFrames", Exporting("many"), "--export-rotations takes a number"},
        RefusedCase{"EmptyFrames", Exporting(""), "--export-rotations takes a number"},
        RefusedCase{"WordForFirst", Exporting("4", {"--first", "north"}),
                    "--first takes an angle in degrees, not 'north'"},
        RefusedCase{"InfiniteFirst", Exporting("4", {"--first", "inf"}), "--first takes an angle"},
        RefusedCase{"NotANumberFirst", Exporting("4", {"--first", "nan"}), "--first takes an angle"},
        RefusedCase{"ZoomZero", Exporting("4", {"--zoom", "0"}), "--zoom takes a whole percentage from 1 to 1600"},
        RefusedCase{"ZoomTooLarge", Exporting("4", {"--zoom", "1601"}), "--zoom takes a whole percentage"},
        RefusedCase{"ZoomWithPercentSign", Exporting("4", {"--zoom", "50%"}), "--zoom takes a whole percentage"},
        RefusedCase{"FractionalZoom", Exporting("4", {"--zoom", "50.5"}), "--zoom takes a whole percentage"},
        RefusedCase{"KeyByName", Exporting("4", {"--key", "black"}), "--key takes a colour as #RRGGBB, not 'black'"},
        RefusedCase{"KeyWithoutHash", Exporting("4", {"--key", "000000"}), "--key takes a colour"},
        RefusedCase{"ShortKey", Exporting("4", {"--key", "#fff"}), "--key takes a colour"}),
    [](const testing::TestParamInfo<RefusedCase>& param) { return std::string(param.param.name); });

TEST_F(ExportCommandLineTest, AnExportOptionWithoutAnExportIsAWrongCommandLine) {
  const struct {
    QStringList arguments;
    const char* reason;
  } cases[] = {
      {{"--zoom", "200", DefaultSprite()}, "rotamark: --zoom goes with --export-rotations only\n"},
      {{"--frames"}, "rotamark: --frames goes with --export-rotations only\n"},
      {{"--output", Path("s.png"), "--first", "5"}, "rotamark: --first goes with --export-rotations only\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
    // On the offscreen platform, so that a window it opened by mistake would not end the run.
    const ProgramRun run = RunProgram(QStringLiteral("rotamark"), c.arguments, QStringLiteral("offscreen"));
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.endsWith(QString::fromLatin1(c.reason))) << run.err.toStdString();
    EXPECT_TRUE(Entries().isEmpty());
  }
}

TEST_F(ExportCommandLineTest, ReadOnlyOutputFolderIsRefused) {
  ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("locked")));
  const ProtectedFolder locked(Path("locked"));
  if (!locked.isProtected())
    GTEST_SKIP() << "this user can write into any folder and cannot set the immutable attribute";
  const ProgramRun run =
      Export({"--export-rotations", "4", "--frames", "--output", Path("locked/s.png"), DefaultSprite()});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.startsWith(QStringLiteral("rotamark: cannot write ") + Path("locked/s.png")))
      << run.err.toStdString();
  EXPECT_TRUE(QDir(Path("locked")).isEmpty());
}

}  // namespace
