// The headless rotation export, run as a build script runs it: no window system, the files it
// writes on standard output, and for every wrong input a one-line reason, status 1 and nothing
// written.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>
#include <map>

#include "sheet/rotation_export.h"
#include "tests/faults/fault_fixtures.h"
#include "tests/support/protected_folder.h"
#include "tests/tool/program_run.h"
#include "tool/rotation_turns.h"

namespace {

// The sprite is looked up under the folder that ROTAMARK_BIN names. With that variable unset the
// path becomes /sprites/world.png, so the environment must be set before these tests run.
QString DefaultSprite() { return qEnvironmentVariable("ROTAMARK_BIN") + QStringLiteral("/sprites/world.png"); }

// A white line one pixel wide and 200 long: small, yet its turns need large cells.
void SaveLine(const QString& path) {
  QImage line(1, 200, QImage::Format_RGB32);
  line.fill(Qt::white);
  // ASSERT_TRUE needs a void function and returns from this helper alone: after a failed save the
  // test is marked as failed, but the caller still goes on with its next line.
  ASSERT_TRUE(line.save(path));
}

// GoogleTest builds a new fixture for each test, so folder_ starts empty every time and checks on
// its whole content are possible. The folder and what was written into it go away with the
// fixture.
class ExportCommandLineTest : public testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test works with paths into a
  // folder that could not be made.
  void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

  QString Path(const QString& name) const { return folder_.filePath(name); }
  QString Path(const char* name) const { return Path(QString::fromUtf8(name)); }
  // Hidden entries and subfolders count too, so a leftover temporary file would show up in a
  // comparison. QDir sorts by name unless told otherwise, which is why the result can be compared
  // with a fixed list such as two.json, two.png. Subfolders are not searched.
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
    // The request is a copy, so setting its output leaves the caller's request as it was. The
    // scratch folder is separate from folder_, which keeps the expected sheet out of Entries().
    request.output = scratch.filePath(QStringLiteral("expected.png"));
    const ExportOutcome outcome = ExportRotations(request);
    // A function that returns a value cannot use ASSERT, so a problem is recorded here and the
    // image is still loaded and returned. The sheet is read back from its file, so both sides of a
    // comparison have gone through the same saving and loading.
    EXPECT_TRUE(outcome.problem.isEmpty()) << outcome.problem.toStdString();
    return QImage(request.output);
  }

  // JSON that does not parse gives an empty object, and a missing key then reads as 0 or an empty
  // string. Callers notice a broken description through the values they compare, not through an
  // error from here.
  QJsonObject Description(const QString& name) const {
    QFile file(Path(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object();
  }

  QTemporaryDir folder_;
};

// Exercises the chain from options to files: the list on standard output, then the pixels of the
// sheet against an export in this process, then the values in the description.
TEST_F(ExportCommandLineTest, WritesWhatTheOptionsAskAndPrintsTheFiles) {
  const ProgramRun run = Export({"--export-rotations", "8", "--first", "-22.5", "--zoom", "200", "--key", "#ff00ff",
                                 "--frames", "--output", Path("spin.png"), DefaultSprite()});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
  // The order matters, because the output is compared as one string: the sheet, its description,
  // then the frames by index.
  QStringList files{Path("spin.png"), Path("spin.json")};
  // Frame numbers start at 0 and have two digits even for eight frames, so the last file is
  // spin_07.png. The literal 0 in the pattern works while k stays below 10.
  for (int k = 0; k < 8; ++k) files << Path(QStringLiteral("spin_0%1.png").arg(k));
  EXPECT_EQ(run.out, files.join(QLatin1Char('\n')) + QLatin1Char('\n'));

  RotationExport request;
  request.spritePath = DefaultSprite();
  // The arguments repeat the command line: 8 turns, the first at -22.5 degrees, and true for
  // clockwise, which is the direction used when --direction is left out.
  request.turns = RotationTurns(8, -22.5L, true);
  request.zoomPercent = 200;
  request.key = 0xFF00FF;
  QTemporaryDir scratch;
  // QImage equality compares decoded pixels and not file bytes. The byte comparison is left to
  // ExportOptionsTest.
  EXPECT_EQ(QImage(Path("spin.png")), ExpectedSheet(request, scratch));

  const QJsonObject description = Description(QStringLiteral("spin.json"));
  EXPECT_EQ(description["meta"].toObject()["zoom"].toInt(), 200);
  // The key was given in lower case as #ff00ff and is expected in upper case, so the description
  // holds a normalised form and not the text of the option.
  EXPECT_EQ(description["meta"].toObject()["key"].toString(), QStringLiteral("#FF00FF"));
  const QJsonArray frames = description["frames"].toArray();
  // Must be fatal, since the loop below indexes eight frames.
  ASSERT_EQ(frames.size(), 8);
  // Eight turns are 360 / 8 = 45 degrees apart, so the angles run from -22.5 through 22.5 up to
  // 292.5. They are not wrapped into 0 to 360: the first stays -22.5 and does not become 337.5.
  for (int k = 0; k < 8; ++k) EXPECT_DOUBLE_EQ(frames[k].toObject()["angle"].toDouble(), -22.5 + 45 * k);
}

TEST_F(ExportCommandLineTest, DefaultsAreNoTurnFullSizeAndTheBlackKey) {
  // The count is joined with an equals sign here, while the other tests pass it as a separate
  // argument, so both spellings are covered.
  const ProgramRun run = Export({"--export-rotations=2", "--output", Path("two.png"), DefaultSprite()});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  // Without --frames no frame files may appear, so the sheet and its description are all that the
  // folder holds.
  EXPECT_EQ(Entries(), (QStringList{"two.json", "two.png"}));
  RotationExport request;
  request.spritePath = DefaultSprite();
  // Zoom and key are left untouched in the request, so the comparison also ties the defaults of
  // the command line to those of RotationExport.
  request.turns = RotationTurns(2, 0, true);
  QTemporaryDir scratch;
  EXPECT_EQ(QImage(Path("two.png")), ExpectedSheet(request, scratch));
  const QJsonObject meta = Description(QStringLiteral("two.json"))["meta"].toObject();
  EXPECT_EQ(meta["zoom"].toInt(), 100);
  EXPECT_EQ(meta["key"].toString(), QStringLiteral("#000000"));
}

// One wrong input and the reason expected for it. The name becomes part of the test's name, so it
// must be unique in the suite and made of letters and digits.
struct RefusedCase {
  const char* name;
  QStringList options;  // before --output and the sprite, unless they say otherwise
  // Compared as a prefix after the placeholders are filled in, so a case may stop early when
  // another one already checks the full wording.
  const char* reason;   // the start of the reason, after "rotamark: "
};

// The parameter values exist before any fixture does, so a case cannot hold a path into the test's
// folder. That is why the cases carry placeholders, which the test body replaces.
class RefusedExport : public ExportCommandLineTest, public testing::WithParamInterface<RefusedCase> {};

// @OUT, @DIR and @SPRITE in a case stand for the sheet's path, the test's folder and the default
// sprite.
TEST_P(RefusedExport, SaysWhyOnOneLineExitsWithOneAndWritesNothing) {
  // Takes its text by value because replace() changes the string in place. It serves both the
  // arguments and the expected reason, so a reason can quote the very path that was passed.
  const auto expand = [this](QString text) {
    return text.replace(QStringLiteral("@OUT"), Path(QStringLiteral("sheet.png")))
        .replace(QStringLiteral("@DIR"), folder_.path())
        .replace(QStringLiteral("@SPRITE"), DefaultSprite());
  };
  // Nothing is added to the case's options, so each case must bring its own --output and sprite,
  // directly or through Exporting(). Cases about a missing one depend on this.
  QStringList arguments;
  for (const QString& option : GetParam().options) arguments << expand(option);
  // The file begins with the GIF signature but ends before any picture data, so the name and the
  // first bytes look right and decoding must still fail.
  QFile bad(Path(QStringLiteral("bad.gif")));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("GIF89a\x10\x00\x10\x00 cut short");
  bad.close();
  SaveLine(Path("line.png"));
  // Taken after bad.gif and line.png are made and before the run, so the two inputs cancel out in
  // the final comparison and a new or vanished name in the folder fails it.
  const QStringList before = Entries();
  const ProgramRun run = Export(arguments);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.startsWith(QStringLiteral("rotamark: ") + expand(QString::fromUtf8(GetParam().reason))))
      << run.err.toStdString();
  // One line break in total, together with the check that the text ends with one, means exactly
  // one line. KeyWithANewline relies on this: its value contains a line break, which must not
  // split the message.
  EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
  EXPECT_TRUE(run.err.endsWith(QLatin1Char('\n')));
  EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
  EXPECT_EQ(Entries(), before);
}

// Puts the extra options between the frame count and --output. For example, Exporting("4",
// {"--zoom", "0"}) gives --export-rotations 4 --zoom 0 --output @OUT @SPRITE, so the option under
// test is the one thing wrong.
QStringList Exporting(const char* frames, QStringList more = {}) {
  return QStringList{"--export-rotations", frames} + more + QStringList{"--output", "@OUT", "@SPRITE"};
}

// Numeric limits are probed just outside the range: 1 and 361 frames, 0 and 1601 percent, -1 and
// 257 pixels, 0 and 1025 threads. A changed limit needs its case and its reason changed together.
// The function at the end turns the name of a case into the test's name.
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
        RefusedCase{"ShortKey", Exporting("4", {"--key", "#fff"}), "--key takes a colour"},
        RefusedCase{"KeyWithANewline", Exporting("4", {"--key", "#112233\n"}), "--key takes a colour"},
        RefusedCase{"UnknownFormat", Exporting("4", {"--format", "xml"}),
                    "--format takes one of json-array, json-hash, godot, godot3, libgdx, not 'xml'"},
        RefusedCase{"TwoJsonShapes", Exporting("4", {"--format", "json-array", "--format", "json-hash"}),
                    "the descriptions json-array and json-hash would both be NAME.json"},
        RefusedCase{"TwoGodots", Exporting("4", {"--format", "godot3", "--format", "godot"}),
                    "the descriptions godot3 and godot would both be NAME.tres"},
        RefusedCase{"NegativePadding", Exporting("4", {"--padding", "-1"}),
                    "--padding takes a number of pixels from 0 to 256, not '-1'"},
        RefusedCase{"TooMuchPadding", Exporting("4", {"--padding", "257"}), "--padding takes a number of pixels"},
        RefusedCase{"PaddingWithUnit", Exporting("4", {"--padding", "2px"}), "--padding takes a number of pixels"},
        RefusedCase{"UnknownDirection", Exporting("4", {"--direction", "left"}),
                    "--direction takes clockwise or counterclockwise, not 'left'"},
        RefusedCase{"NoSheetWithoutFrames", Exporting("4", {"--no-sheet"}), "--no-sheet goes with --frames only"},
        RefusedCase{"NoJobs", Exporting("4", {"--jobs", "0"}), "--jobs takes a number of threads from 1 to 1024, not '0'"},
        RefusedCase{"TooManyJobs", Exporting("4", {"--jobs", "1025"}), "--jobs takes a number of threads"},
        RefusedCase{"OutputAndOutputFolder", Exporting("4", {"--output-dir", "@DIR"}),
                    "--output and --output-dir do not go together"},
        RefusedCase{"PreviewOfManySprites",
                    {"--export-rotations", "4", "--preview", "@DIR/p.gif", "--output-dir", "@DIR", "@SPRITE"},
                    "--preview goes with --output only"},
        RefusedCase{"EmptyOutputFolder", {"--export-rotations", "4", "--output-dir", "", "@SPRITE"},
                    "--output-dir names no folder"},
        RefusedCase{"NoSpriteForTheFolder", {"--export-rotations", "4", "--output-dir", "@DIR"},
                    "no sprite file to export"},
        // A cell is at least as large as the scaled sprite: 121 turns of a long line at 400 % need
        // 11 columns of cells some 800 pixels wide.
        RefusedCase{"SheetTooLarge",
                    {"--export-rotations", "121", "--zoom", "400", "--output", "@OUT", "@DIR/line.png"},
                    "the sheet would be "}),
    [](const testing::TestParamInfo<RefusedCase>& param) { return std::string(param.param.name); });

// These runs end with status 2, unlike the refused inputs above with status 1, so a script can
// tell a wrongly composed command line from an export that could not be done.
TEST_F(ExportCommandLineTest, AnExportOptionWithoutAnExportOrGivenTwiceIsAWrongCommandLine) {
  // The table is built inside the test, when the folder already exists, so paths can be written
  // directly and need no placeholders.
  const struct {
    QStringList arguments;
    const char* reason;
  } cases[] = {
      {{"--zoom", "200", DefaultSprite()}, "rotamark: --zoom goes with --export-rotations only\n"},
      {{"--frames"}, "rotamark: --frames goes with --export-rotations only\n"},
      {{"--output", Path("s.png"), "--first", "5"}, "rotamark: --first goes with --export-rotations only\n"},
      {{"--format", "godot", DefaultSprite()}, "rotamark: --format goes with --export-rotations only\n"},
      {{"--padding", "2"}, "rotamark: --padding goes with --export-rotations only\n"},
      {{"--power-of-two"}, "rotamark: --power-of-two goes with --export-rotations only\n"},
      {{"--pixel-art"}, "rotamark: --pixel-art goes with --export-rotations only\n"},
      {{"--direction", "clockwise"}, "rotamark: --direction goes with --export-rotations only\n"},
      {{"--no-sheet"}, "rotamark: --no-sheet goes with --export-rotations only\n"},
      {{"--jobs", "2"}, "rotamark: --jobs goes with --export-rotations only\n"},
      {{"--output-dir", Path(""), DefaultSprite(), DefaultSprite()},
       "rotamark: --output-dir goes with --export-rotations only\n"},
      {{"--export-rotations", "4", "--export-rotations", "8", "--output", Path("s.png"), DefaultSprite()},
       "rotamark: --export-rotations is given more than once\n"},
      {{"--export-rotations", "4", "--zoom", "50", "--zoom=60", "--output", Path("s.png"), DefaultSprite()},
       "rotamark: --zoom is given more than once\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
    // On the offscreen platform, so that a window it opened by mistake would not end the run.
    const ProgramRun run = RunProgram(QStringLiteral("rotamark"), c.arguments, QStringLiteral("offscreen"));
    EXPECT_EQ(run.status, 2);
    // Compared by its end, so text printed ahead of the reason does not fail the check. The reason
    // must be the last thing printed, line break included.
    EXPECT_TRUE(run.err.endsWith(QString::fromLatin1(c.reason))) << run.err.toStdString();
    // All cases share one folder, so a file written by one of them would make the later ones fail
    // here as well.
    EXPECT_TRUE(Entries().isEmpty());
  }
  // Only --output-dir takes more than one sprite.
  const ProgramRun run = RunProgram(QStringLiteral("rotamark"),
                                    {"--export-rotations", "4", "--output", Path("s.png"), DefaultSprite(), DefaultSprite()},
                                    QStringLiteral("offscreen"));
  // Both sprites are the same valid file, so their number alone is wrong.
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(run.err.startsWith("rotamark: Unexpected argument '" + DefaultSprite() + "'.\n")) << run.err.toStdString();
  EXPECT_TRUE(Entries().isEmpty());
}

// Many sprites into one folder, each as NAME.png with its description: those that fail say why,
// prefixed with the sprite, and write nothing; the others are written as a single export of
// theirs writes them, and the status is 1.
TEST_F(ExportCommandLineTest, ManySpritesAreExportedEachOnItsOwn) {
  // Inputs and results have separate folders, so that the files in out can be counted without the
  // sprites.
  ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("in")) && QDir(folder_.path()).mkdir(QStringLiteral("out")));
  const QString in = Path("in"), out = Path("out");
  QImage(DefaultSprite()).save(in + QStringLiteral("/world.png"));
  // The dot inside the name checks that only the last suffix is dropped: the results must be
  // small.v2.png and small.v2.json, not small.png. The other size keeps its sheet from passing for
  // that of world.png.
  QImage(DefaultSprite()).scaled(20, 30).save(in + QStringLiteral("/small.v2.png"));
  QImage(DefaultSprite()).mirrored().save(in + QStringLiteral("/world.bmp"));  // the name world.png again
  QFile bad(in + QStringLiteral("/bad.png"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly) && bad.write("not a picture") > 0);
  bad.close();
  // The order decides who fails: world.png comes before world.bmp and claims out/world.png, so the
  // later one is refused. Positions 0 and 2 succeed, 1 and 3 fail, and the checks below use these
  // indexes.
  const QStringList sprites{in + "/world.png", in + "/bad.png", in + "/small.v2.png", in + "/world.bmp"};
  const ProgramRun run = Export(QStringList{"--export-rotations", "6", "--zoom", "150", "--frames", "--output-dir", out} +
                                sprites);
  EXPECT_EQ(run.status, 1);
  // One line for each of the two failing sprites. The checks that follow look for their texts
  // anywhere, so they do not depend on which is reported first.
  EXPECT_EQ(run.err.count(QLatin1Char('\n')), 2) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains("rotamark: " + sprites[1] + ": the sprite " + sprites[1] + " is not a BMP"))
      << run.err.toStdString();
  EXPECT_TRUE(run.err.contains("rotamark: " + sprites[3] + ": " + out + "/world.png is written by the export of " +
                               sprites[0]))
      << run.err.toStdString();

  QStringList printed;
  // The groups are expected in the order in which the sprites were given, with the failed ones
  // leaving no trace in the output.
  for (const QString stem : {"world", "small.v2"}) {
    printed << out + "/" + stem + ".png" << out + "/" + stem + ".json";
    for (int k = 0; k < 6; ++k) printed << out + QStringLiteral("/%1_0%2.png").arg(stem).arg(k);
  }
  EXPECT_EQ(run.out, printed.join(QLatin1Char('\n')) + QLatin1Char('\n'));
  // Two sprites with a sheet, a description and six frames make 16 files. Hidden files are counted
  // too, so a leftover from a failed sprite would be noticed.
  EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden).size(), printed.size());
  for (const int k : {0, 2}) {
    SCOPED_TRACE(sprites[k].toStdString());
    RotationExport request;
    request.spritePath = sprites[k];
    request.turns = RotationTurns(6, 0, true);
    request.zoomPercent = 150;
    QTemporaryDir scratch;
    // completeBaseName() drops only the last suffix and gives small.v2, where baseName() would
    // stop at the first dot and give small.
    const QString stem = QFileInfo(sprites[k]).completeBaseName();
    EXPECT_EQ(QImage(out + "/" + stem + ".png"), ExpectedSheet(request, scratch));
  }
}

// Every file is the same for any number of threads given.
TEST_F(ExportCommandLineTest, AnyNumberOfJobsWritesTheSameFiles) {
  // Holds the names and bytes from the run with one job, against which the later runs are
  // compared.
  std::map<QString, QByteArray> first;
  for (const char* jobs : {"1", "3", "16"}) {
    SCOPED_TRACE(jobs);
    // A folder for each round keeps the results apart, while the name spin.png stays the same so
    // that the file names can match.
    const QString folder = QStringLiteral("jobs") + QString::fromLatin1(jobs);
    ASSERT_TRUE(QDir(folder_.path()).mkdir(folder));
    const ProgramRun run = Export({"--export-rotations", "24", "--zoom", "300", "--frames", "--jobs", jobs,
                                   "--output", Path(folder + "/spin.png"), DefaultSprite()});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(Path(folder)).entryList(QDir::Files)) files[name] = ReadBytes(Path(folder + "/" + name));
    // 24 frames, the sheet and the description. Without this count, runs that all lacked the same
    // file would still agree with each other.
    EXPECT_EQ(files.size(), 26u);
    // The first round is compared with itself and passes trivially; the rounds with 3 and 16 jobs
    // do the real check.
    if (first.empty()) first = files;
    EXPECT_EQ(files, first);
  }
}

TEST_F(ExportCommandLineTest, ReadOnlyOutputFolderIsRefused) {
  ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("locked")));
  // A local object, so it is destroyed before the fixture removes folder_.
  const ProtectedFolder locked(Path("locked"));
  // If writing cannot be prevented for this user, the export would rightly succeed, so the test is
  // skipped and not failed.
  if (!locked.isProtected())
    GTEST_SKIP() << "this user can write into any folder and cannot set the immutable attribute";
  const ProgramRun run =
      Export({"--export-rotations", "4", "--frames", "--output", Path("locked/s.png"), DefaultSprite()});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.startsWith(QStringLiteral("rotamark: cannot write ") + Path("locked/s.png")))
      << run.err.toStdString();
  EXPECT_TRUE(QDir(Path("locked")).isEmpty());
}

// One set of options paired with the request it should amount to. As above, the name becomes the
// test's name and must be unique.
struct OptionsCase {
  const char* name;
  QStringList options;        // between the frame count and --output
  QStringList files;          // written, in the order printed, after the folder
  // Applied to a request that already has the sprite, five clockwise turns from 0 and the output,
  // so a case sets just what its options change.
  std::function<void(RotationExport&)> expect;  // the request the options stand for
};

class ExportOptionsTest : public ExportCommandLineTest, public testing::WithParamInterface<OptionsCase> {};

// Each option gives what the same request gives in this process: the same files, byte for byte.
TEST_P(ExportOptionsTest, WriteWhatTheRequestWrites) {
  const OptionsCase& c = GetParam();
  const ProgramRun run =
      Export(QStringList{"--export-rotations", "5"} + c.options + QStringList{"--output", Path("o.png"), DefaultSprite()});
  // Fatal, because the comparison below opens the files this run should have written.
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  QStringList printed;
  for (const QString& file : c.files) printed << Path(file);
  EXPECT_EQ(run.out, printed.join(QLatin1Char('\n')) + QLatin1Char('\n'));

  QTemporaryDir scratch;
  RotationExport request;
  request.spritePath = DefaultSprite();
  request.turns = RotationTurns(5, 0, true);
  // The same file name as in the run, in another folder, so names derived from it agree and each
  // entry of the case's list can be looked up on both sides.
  request.output = scratch.filePath(QStringLiteral("o.png"));
  // Must come after the basic values are set, since cases such as Counterclockwise replace the
  // turns.
  c.expect(request);
  const ExportOutcome outcome = ExportRotations(request);
  ASSERT_TRUE(outcome.problem.isEmpty()) << outcome.problem.toStdString();
  // The file list of a case is typed by hand. This ties its length to what the export in this
  // process reports, so a missing entry cannot hide a file from the loop.
  ASSERT_EQ(outcome.written.size(), c.files.size());
  for (const QString& file : c.files) {
    QFile made(Path(file)), expected(scratch.filePath(file));
    ASSERT_TRUE(made.open(QIODevice::ReadOnly) && expected.open(QIODevice::ReadOnly)) << file.toStdString();
    // The descriptions name the sprite as given, which both runs share.
    EXPECT_EQ(made.readAll(), expected.readAll()) << file.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Options, ExportOptionsTest,
    testing::Values(
        OptionsCase{"Counterclockwise", {"--direction", "counterclockwise"}, {"o.png", "o.json"},
                    [](RotationExport& r) { r.turns = RotationTurns(5, 0, false); }},
        OptionsCase{"Clockwise", {"--direction", "clockwise", "--first", "7"}, {"o.png", "o.json"},
                    [](RotationExport& r) { r.turns = RotationTurns(5, 7, true); }},
        OptionsCase{"Padding", {"--padding", "3"}, {"o.png", "o.json"}, [](RotationExport& r) { r.padding = 3; }},
        OptionsCase{"PowerOfTwo", {"--power-of-two", "--padding", "1"}, {"o.png", "o.json"},
                    [](RotationExport& r) {
                      r.powerOfTwo = true;
                      r.padding = 1;
                    }},
        OptionsCase{"SeveralFormats",
                    {"--format", "godot", "--format", "libgdx", "--format", "json-hash", "--format", "godot"},
                    {"o.png", "o.tres", "o.atlas", "o.json"},
                    [](RotationExport& r) {
                      // The options name godot twice and the request has it once, at its first
                      // place. A repeated format is therefore no error and yields a single o.tres.
                      // The assignment replaces the whole list, so further formats must be written
                      // out here.
                      r.formats = {DescriptionFormat::kGodot, DescriptionFormat::kLibgdx, DescriptionFormat::kJsonHash};
                    }},
        OptionsCase{"PixelArt", {"--pixel-art", "--zoom", "150", "--frames"},
                    {"o.png", "o.json", "o_00.png", "o_01.png", "o_02.png", "o_03.png", "o_04.png"},
                    [](RotationExport& r) {
                      r.pixelArt = true;
                      r.zoomPercent = 150;
                      r.writeFrames = true;
                    }},
        OptionsCase{"Godot3", {"--format=godot3"}, {"o.png", "o.tres"},
                    [](RotationExport& r) { r.formats = {DescriptionFormat::kGodot3}; }},
        OptionsCase{"FramesOnly", {"--frames", "--no-sheet"},
                    {"o.json", "o_00.png", "o_01.png", "o_02.png", "o_03.png", "o_04.png"},
                    [](RotationExport& r) {
                      r.writeSheet = false;
                      r.writeFrames = true;
                    }}),
    [](const testing::TestParamInfo<OptionsCase>& param) { return std::string(param.param.name); });

// The sheets made before any of the newer options existed, as SHA-256 of their bytes: with the
// options left at their defaults they stay exactly the same.
TEST_F(ExportCommandLineTest, DefaultOptionsMakeTheSheetsOfBefore) {
  // The hashes cover the encoded PNG files and not the pixels, so a change in compression alters
  // them even when the picture is equal. They must be in lower case, as toHex() gives them.
  const struct {
    QStringList options;
    const char* sha256;
  } cases[] = {
      {{"16"}, "3b9a8c4b32b03dd4fa67d269ba0d6b6fdd7d98d1a44b81a7da0be9e3e761538d"},
      {{"8", "--first", "-22.5", "--zoom", "200", "--key", "#ff00ff"},
       "4c925b4204904342438878cace7a90aa6bd0d7a6dd3c2d76c051300a11b368e5"},
      {{"360", "--zoom", "50"}, "3ec8e324dad8d7dfd4fe0a79e98f88f3da5bbc683d4fe96deb3e6e3ee7272293"},
      {{"12", "--first", "30", "--zoom", "25"}, "628a82a6ca6e47774bddbf052ecdebbdc92fbbe9e966a1203a003db9b5de6a30"},
      {{"2", "--zoom", "400", "--key", "#FFFFFF"}, "b8fcc6cc9608f8ed0f28866540d9cff2d1a6c01f997ca1f2c14a10e92753d396"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options.join(QLatin1Char(' ')).toStdString());
    // The options of a case start with the frame count, so they have to follow --export-rotations
    // directly. The rounds write to the same path, so each must replace the sheet of the one
    // before.
    const ProgramRun run = Export(QStringList{"--export-rotations"} + c.options +
                                  QStringList{"--output", Path("same.png"), DefaultSprite()});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    QFile sheet(Path("same.png"));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    EXPECT_EQ(QCryptographicHash::hash(sheet.readAll(), QCryptographicHash::Sha256).toHex(), QByteArray(c.sha256));
  }
}

TEST_F(ExportCommandLineTest, FramesOnlyAreBoundByAFrameNotByASheet) {
  SaveLine(Path("line.png"));
  // Shared by both runs, which differ in --no-sheet alone, so the refusal can be traced to the
  // sheet and not to the size of a frame.
  const QStringList options{"--export-rotations", "121", "--zoom", "400", "--frames"};
  const ProgramRun sheet = Export(options + QStringList{"--output", Path("s.png"), Path("line.png")});
  EXPECT_EQ(sheet.status, 1);
  EXPECT_TRUE(sheet.err.startsWith(QStringLiteral("rotamark: the sheet would be "))) << sheet.err.toStdString();
  const ProgramRun frames =
      Export(options + QStringList{"--no-sheet", "--output", Path("s.png"), Path("line.png")});
  ASSERT_EQ(frames.status, 0) << frames.err.toStdString();
  // The refused first run must have left nothing: an s.png from it would raise the count above
  // 123.
  EXPECT_EQ(Entries().size(), 1 + 1 + 121) << "the line, the description and the frames";
  const QJsonObject meta = Description(QStringLiteral("s.json"))["meta"].toObject();
  const QJsonObject cell = meta["cell"].toObject();
  // Index 120 is the last of 121 frames. Its size on disk must be the cell size that the
  // description states.
  EXPECT_EQ(QImage(Path("s_120.png")).size(), QSize(cell["w"].toInt(), cell["h"].toInt()));
  // The line is 200 pixels long, so at 400 % it takes 800 pixels, and a cell must hold it when it
  // lies flat.
  EXPECT_GE(cell["w"].toInt(), 800);
  // With no sheet to measure, the size in the description is that of one cell.
  EXPECT_EQ(meta["size"], meta["cell"]);
}

TEST_F(ExportCommandLineTest, TheDescriptionNamesTheSpriteAsGiven) {
  ASSERT_TRUE(QFile::copy(DefaultSprite(), Path("world.png")));
  const QString previous = QDir::currentPath();
  // The names s.png and world.png are relative and must resolve in the test's folder, where the
  // description is read afterwards.
  QDir::setCurrent(folder_.path());
  const ProgramRun run = Export({"--export-rotations", "2", "--output", "s.png", "world.png"});
  // Restored before the first ASSERT, which would leave the test at once. Otherwise later tests in
  // this process would start in a folder that has been removed.
  QDir::setCurrent(previous);
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_EQ(Description(QStringLiteral("s.json"))["meta"].toObject()["sprite"].toString(), QStringLiteral("world.png"));
}

TEST_F(ExportCommandLineTest, FewerFramesRemoveTheEarlierFrameFiles) {
  // Both rounds use one folder. The first leaves o_00.png to o_07.png, and the second, with three
  // frames, has to remove o_03.png to o_07.png, or the folder would mix two exports.
  for (const char* frames : {"8", "3"}) {
    const ProgramRun run = Export({"--export-rotations", frames, "--frames", "--output", Path("o.png"), DefaultSprite()});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
  }
  EXPECT_EQ(Entries(), (QStringList{"o.json", "o.png", "o_00.png", "o_01.png", "o_02.png"}));
}

}  // namespace
