// A whole export into a temporary folder: the sheet, the description and the frames it writes and
// what they hold, and every failure, after which the folder is as it was.
#include "sheet/rotation_export.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <map>

#include "tests/faults/fault_fixtures.h"
#include "tests/sheet/sheet_sprites.h"

namespace {

// Drives ExportRotations through a shared fixture that holds a temporary folder and a small
// working request; a test changes what it needs, exports, and inspects the outcome and the folder.
// Expected pictures come from calling the sprite loader and sheet renderer directly with the
// request's own values. Failure tests list the folder before and after the export, so leftovers
// count as errors too. Further groups vary cancellation, the number of threads, the length of the
// output name and what an earlier export left behind. Two tests skip themselves where the system
// cannot provide a locked folder or a small disk.
constexpr COLORREF kMagenta = 0xFF00FF;

// Spaces the turns evenly from the given first angle: 6 frames from 30 give 30, 90 and so on to
// 330. Counts are not checked here, which lets the failure cases ask for 1 or 361 frames. Both
// fields come from one long double value, and the radians are narrowed to float last.
std::vector<FrameTurn> Turns(int frames, long double first) {
  std::vector<FrameTurn> turns;
  for (int k = 0; k < frames; ++k) {
    const long double degrees = first + k * 360.0L / frames;
    turns.push_back({degrees, static_cast<float>(degrees / 57.295779513082320876798L)});
  }
  return turns;
}

// QImage treats images of different formats as unequal even when they look the same, so files are
// converted to ARGB32 before they are compared with the renderer's image. A file that does not
// load stays a null image and fails the comparison.
QImage LoadArgb(const QString& path) { return QImage(path).convertToFormat(QImage::Format_ARGB32); }

// Starts every test from a request that succeeds as it stands: a 19 x 12 sprite, six turns from 30
// degrees, zoom 200, and a key colour that the sprite contains. The parameterised fixtures below
// derive from it to share that request and the helpers.
class RotationExportTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    request_.spritePath = SavePng(folder_, PatternedSprite(19, 12, kMagenta), QStringLiteral("sprite.png"));
    request_.turns = Turns(6, 30);
    request_.zoomPercent = 200;
    request_.key = kMagenta;
    request_.output = Path("out.png");
  }

  QString Path(const char* name) const { return folder_.filePath(QString::fromUtf8(name)); }

  // The sheet the export must write, made in memory.
  RotationSheet ExpectedSheet() const {
    // Reads sprite, zoom, turns and key from the request at the time of the call, so the request
    // must still be as it was for the export. Padding and pixel art are not passed on, so the
    // result suits exports that leave both alone.
    QString problem;
    const std::optional<TurnableSprite> sprite =
        TurnableSprite::Load(request_.spritePath, request_.zoomPercent, problem);
    EXPECT_TRUE(sprite) << problem.toStdString();
    std::optional<RotationSheet> sheet = RenderRotationSheet(*sprite, request_.turns, request_.key, problem);
    EXPECT_TRUE(sheet) << problem.toStdString();
    return std::move(*sheet);
  }

  QJsonObject Description(const char* name = "out.json") const {
    // EXPECT is used because GoogleTest's ASSERT macros need a function that returns void. If the
    // file cannot be opened or parsed, the object comes back empty and the caller's own checks
    // fail as well.
    QFile file(Path(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return document.object();
  }

  // Removed with its contents when the test ends, so nothing carries over from one test to the
  // next.
  QTemporaryDir folder_;
  RotationExport request_;
};

TEST_F(RotationExportTest, WritesTheSheetItsDescriptionAndEveryFrame) {
  request_.writeFrames = true;
  const ExportOutcome outcome = ExportRotations(request_);
  ASSERT_TRUE(outcome.problem.isEmpty()) << outcome.problem.toStdString();
  // The order matters, because the lists are compared as wholes: the sheet, then the description,
  // then the frames by number. Six frames make eight files.
  QStringList expectedFiles{Path("out.png"), Path("out.json")};
  for (int k = 0; k < 6; ++k)
    expectedFiles << Path(QStringLiteral("out_%1.png").arg(k, 2, 10, QLatin1Char('0')).toUtf8());
  EXPECT_EQ(outcome.written, expectedFiles);

  const RotationSheet expected = ExpectedSheet();
  EXPECT_EQ(LoadArgb(Path("out.png")), expected.image);
  for (int k = 0; k < 6; ++k) {
    // The first two entries are the sheet and the description, so frame k is entry 2 + k. A frame
    // file must equal its cell cut from the sheet, transparent pixels included.
    EXPECT_EQ(LoadArgb(expectedFiles[2 + k]), expected.image.copy(expected.layout.FrameRect(k))) << "frame " << k;
  }

  const QJsonObject description = Description();
  const QJsonObject meta = description["meta"].toObject();
  const SheetLayout& layout = expected.layout;
  EXPECT_EQ(meta["image"].toString(), QStringLiteral("out.png"));
  EXPECT_EQ(meta["sprite"].toString(), QFileInfo(request_.spritePath).absoluteFilePath());
  EXPECT_EQ(meta["zoom"].toInt(), 200);
  EXPECT_EQ(meta["key"].toString(), QStringLiteral("#FF00FF"));
  // Six frames are laid out as 3 columns by 2 rows, hence a sheet 3 cells wide and 2 high.
  EXPECT_EQ(meta["size"].toObject(), (QJsonObject{{"w", 3 * layout.cell}, {"h", 2 * layout.cell}}));
  EXPECT_EQ(meta["cell"].toObject(), (QJsonObject{{"w", layout.cell}, {"h", layout.cell}}));
  EXPECT_EQ(meta["centre"].toObject(), (QJsonObject{{"x", layout.centre.x()}, {"y", layout.centre.y()}}));
  EXPECT_EQ(meta["columns"].toInt(), 3);
  EXPECT_EQ(meta["rows"].toInt(), 2);
  const QJsonArray frames = description["frames"].toArray();
  ASSERT_EQ(frames.size(), 6);
  for (int k = 0; k < 6; ++k) {
    const QJsonObject frame = frames[k].toObject();
    const QRect cell = layout.FrameRect(k);
    EXPECT_EQ(frame["frame"].toObject(),
              (QJsonObject{{"x", cell.x()}, {"y", cell.y()}, {"w", layout.cell}, {"h", layout.cell}}));
    // Angles are described in degrees as they were requested: frame 5 is 30 + 5 * 60 = 330.
    EXPECT_DOUBLE_EQ(frame["angle"].toDouble(), 30.0 + 60.0 * k);
    EXPECT_EQ(frame["filename"].toString(), QFileInfo(expectedFiles[2 + k]).fileName());
  }
}

// A pixel-art export differs from the plain one in the pixels only: the same files, and the same
// descriptions byte for byte, at whole and other zooms, so a game takes either sheet unchanged.
TEST_F(RotationExportTest, PixelArtWritesTheFilesAndDescriptionsOfAPlainExport) {
  // The two exports go to different folders under the same file name. The description holds the
  // image's name, so different names would make the byte comparison fail for a reason that has
  // nothing to do with pixel art.
  const QString plainFolder = Path("plain");
  ASSERT_TRUE(QDir().mkpath(plainFolder));
  for (const int zoom : {100, 150, 300}) {
    SCOPED_TRACE(zoom);
    request_.zoomPercent = zoom;
    // Three formats give three descriptions beside the sheet, so each export's list has the sheet
    // at index 0 and descriptions from index 1.
    request_.formats = {DescriptionFormat::kJsonArray, DescriptionFormat::kGodot, DescriptionFormat::kLibgdx};
    request_.pixelArt = false;
    request_.output = plainFolder + QStringLiteral("/out.png");
    const ExportOutcome plain = ExportRotations(request_);
    ASSERT_TRUE(plain.problem.isEmpty()) << plain.problem.toStdString();
    request_.pixelArt = true;
    request_.output = Path("out.png");
    const ExportOutcome pixelArt = ExportRotations(request_);
    ASSERT_TRUE(pixelArt.problem.isEmpty()) << pixelArt.problem.toStdString();
    // The loop below indexes both lists by the same k, so they must be equally long.
    ASSERT_EQ(pixelArt.written.size(), plain.written.size());
    for (qsizetype k = 1; k < plain.written.size(); ++k) {
      QFile a(plain.written[k]), b(pixelArt.written[k]);
      ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
      EXPECT_EQ(QFileInfo(a).fileName(), QFileInfo(b).fileName());
      EXPECT_EQ(a.readAll(), b.readAll()) << b.fileName().toStdString();
    }
    const QImage plainSheet(plain.written[0]), pixelArtSheet(pixelArt.written[0]);
    EXPECT_EQ(pixelArtSheet.size(), plainSheet.size());
    // Guards the test itself: if the pixelArt flag were ignored, the descriptions would still
    // match, and only this line would fail.
    EXPECT_NE(pixelArtSheet, plainSheet);
  }
}

TEST_F(RotationExportTest, FramesAloneLeaveOutTheSheet) {
  request_.writeSheet = false;
  request_.writeFrames = true;
  request_.turns = Turns(3, 0);
  const ExportOutcome outcome = ExportRotations(request_);
  ASSERT_TRUE(outcome.problem.isEmpty()) << outcome.problem.toStdString();
  // The description comes first when there is no sheet, followed by the frames in order.
  EXPECT_EQ(outcome.written,
            (QStringList{Path("out.json"), Path("out_00.png"), Path("out_01.png"), Path("out_02.png")}));
  EXPECT_FALSE(QFile::exists(Path("out.png")));
  const QJsonObject description = Description();
  const QJsonObject meta = description["meta"].toObject();
  // With no sheet there is no single image to name, so the field is an empty string.
  EXPECT_EQ(meta["image"], QJsonValue(QString())) << "a frames-only export names no image";
  EXPECT_EQ(meta["size"], meta["cell"]) << "its images are frames";
  EXPECT_EQ(description["frames"].toArray()[2].toObject()["filename"].toString(), QStringLiteral("out_02.png"));
}

TEST_F(RotationExportTest, SheetAloneReplacesTheOldFilesAndNamesNoFrameFiles) {
  // The old description is not JSON. The export must replace it all the same and not stumble over
  // it while looking for earlier frames.
  WriteBytes(Path("out.png"), "old sheet");
  WriteBytes(Path("out.json"), "old description");
  const ExportOutcome outcome = ExportRotations(request_);
  ASSERT_TRUE(outcome.problem.isEmpty()) << outcome.problem.toStdString();
  EXPECT_EQ(outcome.written, (QStringList{Path("out.png"), Path("out.json")}));
  EXPECT_EQ(LoadArgb(Path("out.png")), ExpectedSheet().image);
  EXPECT_EQ(Description()["frames"].toArray()[0].toObject()["filename"].toString(), QStringLiteral("out_00"))
      << "frames without files of their own still have names";
  // Files made through temporary-file helpers are often readable by their owner alone. An exported
  // sheet must stay readable for other users, even after it has replaced an older file.
  EXPECT_EQ(QFileInfo(Path("out.png")).permissions() & QFileDevice::ReadOther, QFileDevice::ReadOther);
  // The full listing also shows that no working file stays behind after the replacement.
  EXPECT_EQ(EntriesOf(folder_.path()), (QStringList{"out.json", "out.png", "sprite.png"}));
}

// A row spoils the working request or the folder in one way. The arrange field is a plain function
// pointer, so the lambdas in the table cannot capture and get all they need through their
// parameters.
struct FailureCase {
  const char* name;
  void (*arrange)(RotationExport& request, const QTemporaryDir& folder);
  const char* problemPart;  // some words of the reason
};

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class RotationExportFailure : public RotationExportTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(RotationExportFailure, GivesTheReasonAndWritesNothing) {
  // Set before arrange runs, so that a row can still switch it off, as the one with nothing to
  // write does. Frame files must be on for the rows in which a frame's name is already taken.
  request_.writeFrames = true;
  WriteBytes(Path("out.png"), "old sheet");
  GetParam().arrange(request_, folder_);
  // Listed after arrange, because several rows add sprites or folders of their own.
  const QStringList entries = EntriesOf(folder_.path());
  const ExportOutcome outcome = ExportRotations(request_);
  EXPECT_TRUE(outcome.written.isEmpty());
  EXPECT_TRUE(outcome.problem.contains(QString::fromUtf8(GetParam().problemPart))) << outcome.problem.toStdString();
  // The reason must fit on one line, whatever the cause.
  EXPECT_FALSE(outcome.problem.contains(QLatin1Char('\n')));
  EXPECT_EQ(EntriesOf(folder_.path()), entries);
  // The sheet's name still being present is not enough: its old contents must have survived too.
  EXPECT_EQ(ReadBytes(Path("out.png")), QByteArray("old sheet"));
}

// Points the request at a name in the folder without creating anything there, so a row decides for
// itself what the name refers to, if anything.
void SpriteNamed(RotationExport& request, const QTemporaryDir& folder, const char* name) {
  request.spritePath = folder.filePath(QString::fromUtf8(name));
}

// The limits are tried one step outside: 1 and 361 frames against 2 to 360, and zoom 0 and 1601
// against 1 to 1600. The remaining rows spoil the sprite or the output path, or leave nothing to
// write.
INSTANTIATE_TEST_SUITE_P(
    Causes, RotationExportFailure,
    testing::Values(
        FailureCase{"MissingSprite", [](RotationExport& r, const QTemporaryDir& f) { SpriteNamed(r, f, "none.png"); },
                    "none.png does not exist"},
        FailureCase{"SpriteIsAFolder",
                    [](RotationExport& r, const QTemporaryDir& f) {
                      // The name exists but is a folder, and the export is expected to report it
                      // just like a missing sprite.
                      QDir(f.path()).mkdir(QStringLiteral("folder.png"));
                      SpriteNamed(r, f, "folder.png");
                    },
                    "folder.png does not exist"},
        FailureCase{"SpriteDoesNotDecode",
                    [](RotationExport& r, const QTemporaryDir& f) {
                      // The bytes start with the real PNG signature, so the file looks like a PNG
                      // and fails when its contents are decoded.
                      WriteBytes(f.filePath(QStringLiteral("bad.png")), "\x89PNG\r\n\x1A\nnot really");
                      SpriteNamed(r, f, "bad.png");
                    },
                    "bad.png is not a BMP, JPEG, GIF or PNG image that decodes"},
        FailureCase{"NoPixelsAtTheZoom",
                    [](RotationExport& r, const QTemporaryDir& f) {
                      // One pixel at 25 percent is a quarter of a pixel, which leaves nothing to
                      // draw.
                      r.spritePath = SavePng(f, PatternedSprite(1, 1, 0), QStringLiteral("dot.png"));
                      r.zoomPercent = 25;
                    },
                    "dot.png has no pixels at zoom 25"},
        FailureCase{"TooLargeToTurn",
                    [](RotationExport& r, const QTemporaryDir& f) {
                      // 3000 pixels at 1600 percent would be 48000 pixels long before any turning.
                      r.spritePath = SavePng(f, PatternedSprite(3000, 1, 0), QStringLiteral("long.png"));
                      r.zoomPercent = 1600;
                    },
                    "long.png is too large to turn at zoom 1600"},
        FailureCase{"AllKeyColoured",
                    [](RotationExport& r, const QTemporaryDir& f) {
                      // Green sits in the middle byte of both QRgb and COLORREF, so the fill and
                      // the key are the same colour and the whole sprite counts as transparent.
                      QImage plain(8, 8, QImage::Format_RGB32);
                      plain.fill(0xFF00FF00);
                      r.spritePath = SavePng(f, plain, QStringLiteral("plain.png"));
                      r.key = 0x00FF00;
                    },
                    "no pixel of the sprite differs from the key colour"},
        FailureCase{"OneFrame", [](RotationExport& r, const QTemporaryDir&) { r.turns = Turns(1, 0); },
                    "the number of frames must be 2 to 360"},
        FailureCase{"TooManyFrames", [](RotationExport& r, const QTemporaryDir&) { r.turns = Turns(361, 0); },
                    "the number of frames must be 2 to 360"},
        FailureCase{"ZoomZero", [](RotationExport& r, const QTemporaryDir&) { r.zoomPercent = 0; },
                    "the zoom must be 1 to 1600 percent"},
        FailureCase{"ZoomTooLarge", [](RotationExport& r, const QTemporaryDir&) { r.zoomPercent = 1601; },
                    "the zoom must be 1 to 1600 percent"},
        FailureCase{"NothingToWrite",
                    [](RotationExport& r, const QTemporaryDir&) { r.writeSheet = r.writeFrames = false; },
                    "neither a sheet nor frames"},
        FailureCase{"NoOutput", [](RotationExport& r, const QTemporaryDir&) { r.output.clear(); }, "no output file"},
        FailureCase{
            "MissingOutputFolder",
            [](RotationExport& r, const QTemporaryDir& f) { r.output = f.filePath(QStringLiteral("no/out.png")); },
            "cannot write "},
        FailureCase{"SheetIsTheSprite", [](RotationExport& r, const QTemporaryDir&) { r.output = r.spritePath; },
                    "sprite.png would replace the sprite itself"},
        FailureCase{"AFrameIsTheSprite",
                    [](RotationExport& r, const QTemporaryDir& f) {
                      // Six frames are named out_00.png to out_05.png, so a sprite called
                      // out_03.png would be overwritten by the fourth frame.
                      r.spritePath = SavePng(f, PatternedSprite(9, 9, kMagenta), QStringLiteral("out_03.png"));
                    },
                    "out_03.png would replace the sprite itself"},
        FailureCase{"LastFrameNameIsAFolder",
                    [](RotationExport& r, const QTemporaryDir& f) {
                      // The last of the eight files is the one that cannot be written, so the
                      // seven before it must not be left behind.
                      QDir(f.path()).mkdir(QStringLiteral("out_05.png"));
                      r.output = f.filePath(QStringLiteral("out.png"));
                    },
                    "out_05.png: it is a folder"}),
    [](const testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.name); });

TEST_F(RotationExportTest, ReadOnlyOutputFolderWritesNothing) {
  const QString out = folder_.filePath(QStringLiteral("locked"));
  ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("locked")));
  request_.output = out + QStringLiteral("/out.png");
  const ProtectedFolder locked(out);
  // Some users can write into a protected folder regardless, and for them the export would rightly
  // succeed. The test is skipped then instead of failing.
  if (!locked.isProtected())
    GTEST_SKIP() << "this user can write into any folder and cannot set the immutable attribute";
  const ExportOutcome outcome = ExportRotations(request_);
  EXPECT_TRUE(outcome.problem.startsWith(QStringLiteral("cannot write "))) << outcome.problem.toStdString();
  EXPECT_TRUE(EntriesOf(out).isEmpty());
}

// The disk fills up after the sheet and the description are written: they go too, and the old
// sheet stays whole. The disk is sized from a first export of the sheet alone.
TEST_F(RotationExportTest, FullDiskPartWayWritesNothing) {
  // 360 frame files are enough to run out of space part way through, while the sheet and
  // description still fit.
  request_.turns = Turns(360, 0);
  const ExportOutcome sheetAlone = ExportRotations(request_);
  ASSERT_TRUE(sheetAlone.problem.isEmpty()) << sheetAlone.problem.toStdString();
  // Both files are measured from this first export, which uses the same sprite, zoom and turns as
  // the one on the small disk.
  const auto sheetBytes = static_cast<int>(QFileInfo(Path("out.png")).size() + QFileInfo(Path("out.json")).size());

  const QString small = folder_.filePath(QStringLiteral("small"));
  ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("small")));
  // The extra 64 KiB leaves room for the old sheet and for a slightly longer description: with
  // frame files, 360 names gain ".png", which is 1440 bytes.
  const TinyDisk disk(small, sheetBytes + 64 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small file system: " << disk.error().toStdString();
  request_.output = small + QStringLiteral("/out.png");
  request_.writeFrames = true;
  WriteBytes(request_.output, "old sheet");
  const ExportOutcome outcome = ExportRotations(request_);
  // The path in the message must begin with "out_", which shows that a frame file ran out of space
  // and not the sheet or the description.
  EXPECT_TRUE(outcome.problem.startsWith(QStringLiteral("cannot write ") + small + QStringLiteral("/out_")))
      << outcome.problem.toStdString();
  EXPECT_TRUE(outcome.problem.endsWith(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << outcome.problem.toStdString();
  // The old sheet alone remains: the new sheet, the description and the frames written before the
  // failure are all gone.
  EXPECT_EQ(EntriesOf(small), QStringList{"out.png"});
  EXPECT_EQ(ReadBytes(request_.output), QByteArray("old sheet"));
}

TEST_F(RotationExportTest, ASheetThatCannotFitIsRefusedBeforeTheTurnsAreDrawn) {
  // Turned through a full circle, a line of 1000 pixels needs cells about 1000 pixels on each
  // side. Ninety of them come to some 90 million pixels, although the sprite itself is tiny.
  QImage line(1000, 1, QImage::Format_RGB32);
  line.fill(Qt::white);
  request_.spritePath = SavePng(folder_, line, QStringLiteral("line.png"));
  request_.zoomPercent = 100;
  request_.turns = Turns(90, 0);
  int steps = 0;
  // The callback counts its calls and returns true, which lets the export go on. A count of 0
  // therefore means that no step had been reported when the export was refused.
  request_.progress = [&steps](int, int) { return ++steps, true; };
  const ExportOutcome outcome = ExportRotations(request_);
  EXPECT_TRUE(outcome.problem.startsWith(QStringLiteral("the sheet would be "))) << outcome.problem.toStdString();
  EXPECT_EQ(steps, 0) << "the turns were drawn before the refusal";
}

TEST_F(RotationExportTest, ProgressCountsEveryStepOnce) {
  request_.writeFrames = true;
  std::vector<std::pair<int, int>> reports;
  request_.progress = [&reports](int done, int total) { return reports.emplace_back(done, total), true; };
  ASSERT_TRUE(ExportRotations(request_).problem.isEmpty());
  // For six frames that is 12 + 1 + 1 + 6 = 20 reports.
  const int total = 2 * 6 + 1 + 1 + 6;  // two passes over the turns, then each file's encoding
  ASSERT_EQ(reports.size(), static_cast<std::size_t>(total));
  // Reports must run 1, 2, 3 and so on without gaps or repeats, and the total must be right from
  // the first one, or a progress bar would jump.
  for (int k = 0; k < total; ++k) EXPECT_EQ(reports[k], std::make_pair(k + 1, total));
}

// A cancel at any step, in either pass over the turns or while the files are encoded, writes
// nothing and keeps the earlier export's files as they were.
TEST_F(RotationExportTest, ACancelAtAnyStepWritesNothing) {
  request_.writeFrames = true;
  ASSERT_TRUE(ExportRotations(request_).problem.isEmpty());
  const QStringList entries = EntriesOf(folder_.path());
  std::map<QString, QByteArray> before;
  // Contents are kept as well as names, since a cancelled export could overwrite a file without
  // changing the listing.
  for (const QString& entry : entries) before[entry] = ReadBytes(folder_.filePath(entry));
  request_.turns = Turns(4, 10);
  // Four frames make 2 * 4 + 1 + 1 + 4 = 14 steps. Steps 1 and 4 are the ends of the first pass, 5
  // and 8 those of the second, 9 and 10 fall at the start of the encoding, and 14 is the last step
  // of all.
  for (int cancelAt : {1, 4, 5, 8, 9, 10, 14}) {
    SCOPED_TRACE(cancelAt);
    // Returning false asks the export to stop, so it carries on up to the step before cancelAt and
    // is cancelled when that step is reported.
    request_.progress = [cancelAt](int done, int) { return done < cancelAt; };
    const ExportOutcome outcome = ExportRotations(request_);
    EXPECT_EQ(outcome.problem, QStringLiteral("the export was cancelled"));
    EXPECT_TRUE(outcome.written.isEmpty());
    EXPECT_EQ(EntriesOf(folder_.path()), entries);
    for (const QString& entry : entries) EXPECT_EQ(ReadBytes(folder_.filePath(entry)), before[entry]) << entry.toStdString();
  }
}

// One export to repeat with different numbers of threads. The width and height are the sprite's
// own, before the zoom is applied.
struct JobsCase {
  const char* name;
  int width, height, zoom, frames;
  bool pixelArt, sheet, frameFiles;
  int padding;
};

class AnyNumberOfJobs : public RotationExportTest, public testing::WithParamInterface<JobsCase> {};

// Every file an export writes is the same for any number of threads, more threads than frames
// too: the turns drawn side by side land in their own cells, and a sheet large enough to be
// deflated in stripes compresses into the same bytes.
TEST_P(AnyNumberOfJobs, WritesTheSameFiles) {
  const JobsCase& c = GetParam();
  // Replaces the fixture's sprite under the same name, in the size the row asks for.
  request_.spritePath = SavePng(folder_, PatternedSprite(c.width, c.height, kMagenta), QStringLiteral("sprite.png"));
  request_.zoomPercent = c.zoom;
  request_.turns = Turns(c.frames, 7.5L);
  request_.pixelArt = c.pixelArt;
  request_.writeSheet = c.sheet;
  request_.writeFrames = c.frameFiles;
  request_.padding = c.padding;
  std::map<QString, QByteArray> first;
  // The largest row has 36 frames, so 64 jobs exceed the frames in all of them. The run with one
  // job comes first and becomes the reference for the others.
  for (int jobs : {1, 2, 5, 64}) {
    SCOPED_TRACE(jobs);
    // Each run gets its own folder but the same file name, because the name goes into the
    // description and the files are compared byte by byte.
    const QString folder = QStringLiteral("jobs%1").arg(jobs);
    ASSERT_TRUE(QDir(folder_.path()).mkdir(folder));
    request_.output = folder_.filePath(folder + QStringLiteral("/out.png"));
    request_.jobs = jobs;
    const ExportOutcome outcome = ExportRotations(request_);
    ASSERT_TRUE(outcome.problem.isEmpty()) << outcome.problem.toStdString();
    // Keyed by bare file name, so that the run's folder does not matter. Comparing the maps also
    // catches a file that is missing or extra.
    std::map<QString, QByteArray> files;
    for (const QString& path : outcome.written) files[QFileInfo(path).fileName()] = ReadBytes(path);
    if (first.empty()) first = files;
    EXPECT_EQ(files, first);
  }
  // Makes sure that the runs did not agree on too few files. A sheet brings two files and frames
  // alone bring one description: 11 frames with a sheet are 2 + 11 = 13, and 9 frames alone are 1
  // + 9 = 10.
  EXPECT_EQ(first.size(), (c.sheet ? 2u : 1u) + (c.frameFiles ? static_cast<std::size_t>(c.frames) : 0u));
}

// In the last row the sprite's diagonal of 75 pixels grows to 300 at zoom 400, so 36 cells hold
// over three million pixels. That row must stay large if the striped compression is to be covered.
INSTANTIATE_TEST_SUITE_P(
    Exports, AnyNumberOfJobs,
    testing::Values(JobsCase{"Sheet", 19, 12, 200, 6, false, true, false, 0},
                    JobsCase{"SheetAndFramesPadded", 19, 12, 150, 11, false, true, true, 3},
                    JobsCase{"FramesAlone", 19, 12, 200, 9, false, false, true, 2},
                    JobsCase{"PixelArt", 19, 12, 300, 12, true, true, true, 0},
                    JobsCase{"SheetDeflatedInStripes", 60, 45, 400, 36, false, true, false, 1}),
    [](const testing::TestParamInfo<JobsCase>& param) { return std::string(param.param.name); });

// The parameter is the length of the sheet's file name in bytes, suffix included.
class LongOutputName : public RotationExportTest, public testing::WithParamInterface<int> {};

// Output names up to 254 bytes write the sheet and its description, whose name is one byte longer;
// at 255 bytes the description's name is too long for the file system: the export says so and
// writes nothing.
TEST_P(LongOutputName, WritesEveryFileOrSaysWhyNot) {
  // The name is plain ASCII, so characters and bytes are the same number. For 254 it is 250
  // letters and ".png", and the description then has 250 letters and ".json", which is 255.
  const QString sheet = QString(GetParam() - 4, u's') + QStringLiteral(".png");
  const QString description = sheet.chopped(4) + QStringLiteral(".json");
  request_.output = folder_.filePath(sheet);
  const ExportOutcome outcome = ExportRotations(request_);
  if (GetParam() == 255) {
    EXPECT_EQ(outcome.problem,
              QStringLiteral("cannot write %1: %2")
                  .arg(folder_.filePath(description), QString::fromLocal8Bit(std::strerror(ENAMETOOLONG))));
    // A sheet name of 255 bytes would be valid by itself, yet the sheet must not be left without
    // its description.
    EXPECT_EQ(EntriesOf(folder_.path()), QStringList{"sprite.png"});
    return;
  }
  ASSERT_EQ(outcome.problem, QString());
  EXPECT_EQ(LoadArgb(request_.output), ExpectedSheet().image);
  EXPECT_EQ(Description(description.toUtf8().constData())["meta"].toObject()["image"].toString(), sheet);
  // The listing is in name order: "sprite.png" sorts before a run of s, and ".json" before ".png".
  EXPECT_EQ(EntriesOf(folder_.path()), (QStringList{"sprite.png", description, sheet}));
}

// Besides the limit itself, lengths a little below it are tried, where any working name longer
// than the final one would already fail.
INSTANTIATE_TEST_SUITE_P(Bytes, LongOutputName, testing::Values(248, 249, 252, 254, 255));

// An earlier export that always writes frame files, the export that follows it under the same
// name, and the number of earlier frames the second should remove.
struct ReexportCase {
  const char* name;
  int earlierFrames;
  bool earlierSheet;
  DescriptionFormat earlierFormat;
  int frames;
  bool writeFrames;
  DescriptionFormat format;
  int removed;  // how many of the earlier frame files go
};

class Reexport : public RotationExportTest, public testing::WithParamInterface<ReexportCase> {};

// A second export of the same name removes the frame files of the first that its description
// names and the second does not write again, in the same step; every other file stays.
TEST_P(Reexport, RemovesTheEarlierFramesItDoesNotWrite) {
  const ReexportCase& c = GetParam();
  request_.turns = Turns(c.earlierFrames, 0);
  request_.writeSheet = c.earlierSheet;
  request_.writeFrames = true;
  request_.formats = {c.earlierFormat};
  const ExportOutcome earlier = ExportRotations(request_);
  ASSERT_TRUE(earlier.problem.isEmpty()) << earlier.problem.toStdString();
  // Picks the frame files out of everything the export wrote. The sheet's and the descriptions'
  // names have no underscore and number before ".png", so they do not match.
  const QStringList earlierFrames = earlier.written.filter(QRegularExpression(QStringLiteral("_[0-9]+\\.png$")));
  ASSERT_EQ(earlierFrames.size(), c.earlierFrames);
  // Files of the name that no description names, and others.
  for (const char* other : {"out_999.png", "out_00.png.bak", "other_00.png", "out.txt"}) WriteBytes(Path(other), "keep");
  // The file out_999.png looks like a frame of this export, but no description names it, so it has
  // to stay.
  const QStringList others{"out.txt", "out_00.png.bak", "out_999.png", "other_00.png"};

  request_.turns = Turns(c.frames, 0);
  request_.writeSheet = true;
  request_.writeFrames = c.writeFrames;
  request_.formats = {c.format};
  const ExportOutcome outcome = ExportRotations(request_);
  ASSERT_TRUE(outcome.problem.isEmpty()) << outcome.problem.toStdString();
  EXPECT_EQ(outcome.removed.size(), c.removed) << outcome.removed.join(' ').toStdString();
  for (const QString& frame : earlierFrames) {
    const bool removed = outcome.removed.contains(frame);
    // An earlier frame may be missing from the disk just when the outcome lists it as removed, so
    // files cannot vanish unreported.
    EXPECT_EQ(QFile::exists(frame), !removed || outcome.written.contains(frame)) << frame.toStdString();
    // A frame that the second export writes again was replaced, not removed, and must not be in
    // both lists.
    EXPECT_FALSE(removed && outcome.written.contains(frame)) << frame.toStdString();
  }
  for (const QString& other : others) EXPECT_TRUE(QFile::exists(Path(other.toUtf8().constData()))) << other.toStdString();
  // Builds the complete listing: the unrelated files, the sprite, and whatever either export
  // wrote, less what was removed. Both exports write the sheet, so duplicates are dropped, and the
  // sorting matches the order of the listing.
  QStringList expected = others + QStringList{"sprite.png"};
  for (const QString& path : earlier.written + outcome.written) {
    if (!outcome.removed.contains(path)) expected << QFileInfo(path).fileName();
  }
  expected.removeDuplicates();
  expected.sort();
  EXPECT_EQ(EntriesOf(folder_.path()), expected);
}

// Going from 120 frames to 4 changes the numbering from three digits to two, so out_000.png is not
// out_00.png and all 120 go. In the row without new frames all six go, even though the number of
// turns is unchanged. The two JSON formats share one description file, so either finds the other's
// frames.
INSTANTIATE_TEST_SUITE_P(
    Exports, Reexport,
    testing::Values(ReexportCase{"FewerFrames", 6, true, DescriptionFormat::kJsonArray, 3, true,
                                 DescriptionFormat::kJsonArray, 3},
                    ReexportCase{"FromThreeDigits", 120, true, DescriptionFormat::kJsonArray, 4, true,
                                 DescriptionFormat::kJsonArray, 120},
                    ReexportCase{"NoFramesNow", 6, true, DescriptionFormat::kJsonHash, 6, false,
                                 DescriptionFormat::kJsonArray, 6},
                    ReexportCase{"MoreFrames", 3, true, DescriptionFormat::kJsonArray, 6, true,
                                 DescriptionFormat::kJsonArray, 0},
                    ReexportCase{"GodotFramesOnly", 6, false, DescriptionFormat::kGodot, 2, true,
                                 DescriptionFormat::kGodot3, 4},
                    ReexportCase{"LibgdxFramesOnly", 6, false, DescriptionFormat::kLibgdx, 5, true,
                                 DescriptionFormat::kLibgdx, 1},
                    // The earlier description is not replaced, and the frames it names stay.
                    ReexportCase{"AnotherDescription", 6, true, DescriptionFormat::kJsonArray, 2, true,
                                 DescriptionFormat::kLibgdx, 0}),
    [](const testing::TestParamInfo<ReexportCase>& param) { return std::string(param.param.name); });

TEST_F(RotationExportTest, AFailedReexportKeepsTheEarlierFrames) {
  request_.writeFrames = true;
  ASSERT_TRUE(ExportRotations(request_).problem.isEmpty());
  // Three turns would write out_00.png to out_02.png and, on success, remove out_03.png to
  // out_05.png.
  request_.turns = Turns(3, 0);
  // The last frame cannot be written.
  ASSERT_TRUE(QFile::remove(Path("out_02.png")) && QDir(folder_.path()).mkdir(QStringLiteral("out_02.png")));
  // Taken after out_02.png has become a folder, so the listing describes the state the failed
  // export has to leave.
  const QStringList entries = EntriesOf(folder_.path());
  const ExportOutcome outcome = ExportRotations(request_);
  EXPECT_FALSE(outcome.problem.isEmpty());
  EXPECT_TRUE(outcome.removed.isEmpty());
  EXPECT_EQ(EntriesOf(folder_.path()), entries);
}

TEST_F(RotationExportTest, OnlyFramesOfTheNameBesideTheDescriptionAreRemoved) {
  // A description written by hand to test which names are believed. Besides one proper frame, it
  // names a path into the parent folder, the sprite, and two names that merely contain a frame's
  // name, with extra text before or after it.
  WriteBytes(Path("out.json"),
             R"({"frames": [{"filename": "out_03.png"}, {"filename": "../out_04.png"}, {"filename": "sprite.png"},
                 {"filename": "xout_05.png"}, {"filename": "out_06.png.old"}]})");
  // Each name gets a file beside the description, out_04.png too. If the folder part of
  // "../out_04.png" were dropped, that file would wrongly be removed.
  for (const char* name : {"out_03.png", "out_04.png", "xout_05.png", "out_06.png.old"}) WriteBytes(Path(name), "x");
  const ExportOutcome outcome = ExportRotations(request_);
  ASSERT_TRUE(outcome.problem.isEmpty()) << outcome.problem.toStdString();
  // The export writes no frame files, so out_03.png is not written again and is the one entry that
  // meets all the conditions.
  EXPECT_EQ(outcome.removed, QStringList{Path("out_03.png")});
  EXPECT_EQ(EntriesOf(folder_.path()),
            (QStringList{"out.json", "out.png", "out_04.png", "out_06.png.old", "sprite.png", "xout_05.png"}));
}

}  // namespace
