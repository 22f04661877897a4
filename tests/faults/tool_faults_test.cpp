// The real tool window against a broken installation: a read-only program folder, a full disk at
// exit or under a saved picture, a cut session picture, a huge settings file, and sprites and
// settings files that are pipes, devices or link loops. Each run must start, close and leave the files of the previous
// run as they were, without crashing or hanging.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <ostream>

#include "canvas/canvas_engine.h"
#include "platform/beep.h"
#include "tests/faults/fault_fixtures.h"
#include "tests/tool/main_window_fixture.h"
#include "tool/picture_export.h"

namespace {

constexpr unsigned kLightBlue = 0x00E6D8AD;
constexpr QRgb kRed = 0xFFFF0000;
constexpr unsigned kRedRef = 0x000000FF;
constexpr int kSpriteCentreX = 200;
constexpr int kSpriteCentreY = 125;

// Parameterised cases print as their names.
template <typename Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// A picture that no encoder squeezes much: every pixel of its own colour.
QImage NoisePicture(QSize size) {
  QImage picture(size, QImage::Format_RGB32);
  quint32 seed = 2024;
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      seed = seed * 1664525u + 1013904223u;
      picture.setPixel(x, y, 0xFF000000u | (seed >> 8));
    }
  }
  return picture;
}

QImage SolidBmpImage() { return QImage::fromData(SolidBmp(8, 8, kRed)); }

bool IsFifo(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// Start-up without a session picture to restore: the cleared background, the four instruction
// lines, and at (200, 125) either the stamped sprite or, when it could not be drawn, nothing.
void ExpectClearedCanvasWithLines(const QImage& picture) {
  EXPECT_EQ(ToColorRef(picture.pixel(5, 5)), kLightBlue);
  for (int y : {10, 30, 50, 70}) EXPECT_TRUE(HasBlack(picture, QRect(10, y, 300, 14))) << "line at y=" << y;
}

class ToolFaultsTest : public MainWindowTest {
 protected:
  QString sprites() const { return folder() + QStringLiteral("sprites/"); }
  QString sessionPath() const { return sprites() + QStringLiteral("session.bmp"); }

  // The files a previous run left: its settings (12.5 degrees) and a red session picture.
  void writePreviousRun() {
    writeSettings({QStringLiteral("Theta=12.5"), QStringLiteral("Left=17")});
    WriteBytes(sessionPath(), SolidBmp(40, 30, kRed));
    settingsBefore_ = ReadBytes(settingsPath());
    sessionBefore_ = ReadBytes(sessionPath());
  }
  void expectPreviousRunRestored() {
    EXPECT_EQ(angleLabel()->text(), QStringLiteral("Angle:   12.5"));
    EXPECT_EQ(canvasColor(0, 0), kRedRef);
    EXPECT_EQ(canvasColor(kSpriteCentreX, kSpriteCentreY), kRedRef) << "no sprite is stamped over the picture";
  }
  void expectPreviousRunIntact() {
    EXPECT_EQ(ReadBytes(settingsPath()), settingsBefore_);
    EXPECT_EQ(ReadBytes(sessionPath()), sessionBefore_);
  }

  Watchdog watchdog_{120};
  QByteArray settingsBefore_;
  QByteArray sessionBefore_;
};

// A read-only installation: the settings of this run and its picture are lost, the files of the
// previous run stay whole and nothing is left beside them.
TEST_F(ToolFaultsTest, ReadOnlyProgramFolder) {
  writePreviousRun();
  {
    const ProtectedFolder programFolder(folder());
    const ProtectedFolder pictureFolder(sprites());
    const ProtectedFolder settingsFile(settingsPath());
    const ProtectedFolder sessionPicture(sessionPath());
    if (!programFolder.isProtected() || !pictureFolder.isProtected() || !settingsFile.isProtected() ||
        !sessionPicture.isProtected()) {
      GTEST_SKIP() << "this user can write into any folder and cannot set the immutable attribute";
    }
    open();
    expectPreviousRunRestored();
    close();
  }
  expectPreviousRunIntact();
  EXPECT_EQ(EntriesOf(folder()), (QStringList{"rotamark.ini", "sprites"}));
  EXPECT_EQ(EntriesOf(sprites()), (QStringList{"session.bmp", "world.png"}));
}

// A shared installation: the folders take no new files, but the administrator made the settings
// file and the session picture writable. Both are rewritten in place, and nothing is left beside them.
TEST_F(ToolFaultsTest, ReadOnlyFoldersWithWritableFiles) {
  writePreviousRun();
  QSize canvasSize;
  {
    const ProtectedFolder programFolder(folder());
    const ProtectedFolder pictureFolder(sprites());
    if (!programFolder.isProtected() || !pictureFolder.isProtected()) {
      GTEST_SKIP() << "this user can write into any folder and cannot set the immutable attribute";
    }
    open();
    expectPreviousRunRestored();
    angleLabel()->setText(QStringLiteral("Angle:  -35"));
    canvasSize = canvasPicture().size();
    close();
  }
  const QByteArray settings = ReadBytes(settingsPath());
  EXPECT_TRUE(settings.contains("\nTheta=-35\n")) << settings.toStdString();
  EXPECT_TRUE(settings.contains("\nLeft= 17\n")) << settings.toStdString();
  const QImage saved(sessionPath());
  EXPECT_EQ(saved.size(), canvasSize) << "the picture of this run replaced the previous one";
  EXPECT_EQ(EntriesOf(folder()), (QStringList{"rotamark.ini", "sprites"}));
  EXPECT_EQ(EntriesOf(sprites()), (QStringList{"session.bmp", "world.png"}));
}

// A save that was cut short (the program ended by a signal or a power cut) left a temporary copy
// beside the session picture; the next save removes it and leaves every other entry alone.
TEST_F(ToolFaultsTest, LeftoverOfAnInterruptedSaveIsRemoved) {
  writePreviousRun();
  WriteBytes(sprites() + QStringLiteral("session.bmp.saving.Ab3dE9"), QByteArray(5000, 'B'));
  WriteBytes(sprites() + QStringLiteral("session.bmp.old"), "a copy of the user's");
  open();
  close();
  EXPECT_EQ(EntriesOf(sprites()), (QStringList{"session.bmp", "session.bmp.old", "world.png"}));
  EXPECT_EQ(EntriesOf(folder()), (QStringList{"rotamark.ini", "sprites"}));
}

// A shared folder (sticky and open to all) where another user planted links at the settings file,
// the session picture and a picture's name, each leading to the user's notes: nothing is written
// through them, each refusal says why, and the notes and the links stay as they were.
TEST_F(ToolFaultsTest, LinksOfAnotherUserAreNotWrittenThrough) {
  const QString notes = folder() + QStringLiteral("notes.txt");
  const QString picture = folder() + QStringLiteral("picture.png");
  WriteBytes(notes, "the user's notes");
  for (const QString& shared : {folder(), sprites()})
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
  if (!PlantLinkOfAnotherUser(notes, settingsPath()) || !PlantLinkOfAnotherUser(notes, sessionPath()) ||
      !PlantLinkOfAnotherUser(notes, picture)) {
    GTEST_SKIP() << "this user cannot give a link to another user";
  }
  const StderrCapture errors;
  open();
  EXPECT_EQ(WritePictureFile(SolidBmpImage(), picture), QStringLiteral("it is a link of another user"));
  close();
  EXPECT_EQ(ReadBytes(notes), "the user's notes");
  for (const QString& link : {settingsPath(), sessionPath(), picture}) EXPECT_EQ(LinkTarget(link), notes);
  const QByteArray said = errors.text();
  for (const QString& path : {settingsPath(), QStringLiteral("sprites/session.bmp")}) {
    EXPECT_TRUE(said.contains(": cannot write " + QFile::encodeName(path) + ": it is a link of another user\n"))
        << said.toStdString();
  }
}

// Save Picture As takes every name the file system takes, up to 255 bytes, in each format.
TEST_F(ToolFaultsTest, SavedPictureTakesTheLongestNames) {
  for (const char* suffix : {".png", ".jpg", ".bmp"}) {
    SCOPED_TRACE(suffix);
    const QString path = folder() + QString(251, u'p') + QLatin1String(suffix);
    EXPECT_EQ(WritePictureFile(SolidBmpImage(), path), QString());
    EXPECT_EQ(QImage(path).size(), QSize(8, 8));
  }
  EXPECT_EQ(WritePictureFile(SolidBmpImage(), folder() + QString(252, u'p') + QStringLiteral(".png")),
            QString::fromLocal8Bit(std::strerror(ENAMETOOLONG)));
}

struct FullDiskCase {
  const char* name;
  QSize client;  // the window's client size at exit; empty keeps the one the settings gave
};

// A small file system over the program folder, holding the default sprite.
class OnASmallDisk : public ToolFaultsTest {
 protected:
  void SetUp() override {
    ToolFaultsTest::SetUp();
    if (HasFatalFailure()) return;
    disk_ = std::make_unique<TinyDisk>(folder(), 64 * 1024);
    if (!disk_->mounted()) GTEST_SKIP() << "cannot mount a small file system here: " << disk_->error().toStdString();
    // The mount hides the folder's old contents; the process must look at the new ones.
    QDir::setCurrent(folder());
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("sprites")));
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("ROTAMARK_BIN") + QStringLiteral("/sprites/world.png"),
                            sprites() + QStringLiteral("world.png")));
  }
  void TearDown() override {
    ToolFaultsTest::TearDown();
    disk_.reset();
  }

  std::unique_ptr<TinyDisk> disk_;
};

// The disk fills up while the tool runs: at exit neither the picture nor the settings fit, and
// the previous run's files survive whole, with no partial file beside them; the next start uses
// them. A small window makes a picture small enough to be written in one buffered piece.
class FullDisk : public OnASmallDisk, public testing::WithParamInterface<FullDiskCase> {};

TEST_P(FullDisk, SaveAtExitKeepsThePreviousFiles) {
  writePreviousRun();
  open();
  expectPreviousRunRestored();
  if (!GetParam().client.isEmpty()) window()->resize(GetParam().client);
  ASSERT_GT(FillDisk(folder() + QStringLiteral("filler")), 0);
  close();
  expectPreviousRunIntact();
  EXPECT_EQ(EntriesOf(folder()), (QStringList{"filler", "rotamark.ini", "sprites"}));
  EXPECT_EQ(EntriesOf(sprites()), (QStringList{"session.bmp", "world.png"}));

  ASSERT_TRUE(QFile::remove(folder() + QStringLiteral("filler")));
  open();
  expectPreviousRunRestored();
}

INSTANTIATE_TEST_SUITE_P(Windows, FullDisk,
                         testing::Values(FullDiskCase{"AsLoaded", QSize()}, FullDiskCase{"Small", QSize(60, 40)}),
                         [](const testing::TestParamInfo<FullDiskCase>& param) { return param.param.name; });

// A picture saved over an earlier one on a full disk: the save says why and the earlier file,
// in each format, stays whole with nothing left beside it.
TEST_F(OnASmallDisk, SavedPictureKeepsTheEarlierFileWhenTheDiskIsFull) {
  const QImage noise = NoisePicture(QSize(120, 90));
  for (const char* name : {"picture.png", "picture.jpg", "picture.bmp"}) {
    SCOPED_TRACE(name);
    const QString path = folder() + QString::fromLatin1(name);
    ASSERT_EQ(WritePictureFile(SolidBmpImage(), path), QString());
    const QByteArray earlier = ReadBytes(path);
    ASSERT_GT(FillDisk(folder() + QStringLiteral("filler")), 0);
    EXPECT_NE(WritePictureFile(noise, path), QString());
    EXPECT_EQ(ReadBytes(path), earlier);
    EXPECT_EQ(EntriesOf(folder()), (QStringList{"filler", QString::fromLatin1(name), "sprites"}));
    ASSERT_TRUE(QFile::remove(folder() + QStringLiteral("filler")));
    ASSERT_TRUE(QFile::remove(path));
  }
}

struct CutCase {
  const char* name;
  int bytesKept;  // of a 100 x 80 picture: 54 header bytes and 80 rows of 300 bytes
};

class CutSessionPicture : public ToolFaultsTest, public testing::WithParamInterface<CutCase> {};

// A session picture that exists but does not hold a whole bitmap draws nothing, and since the
// choice is made on the file's existence, no sprite is stamped either: the canvas shows the
// cleared background with the four instruction lines and nothing else. At exit that canvas
// becomes the new, whole session picture.
TEST_P(CutSessionPicture, StartsWithTheLinesOnlyAndSavesAWholePicture) {
  writeSettings({});
  WriteBytes(sessionPath(), SolidBmp(100, 80, kRed).left(GetParam().bytesKept));
  open();
  const QImage picture = canvasPicture();
  ExpectClearedCanvasWithLines(picture);
  EXPECT_EQ(canvasColor(kSpriteCentreX, kSpriteCentreY), kLightBlue);
  EXPECT_EQ(CountColor(picture, kRedRef), 0);
  close();
  const QByteArray saved = ReadBytes(sessionPath());
  EXPECT_TRUE(saved.startsWith("BM"));
  EXPECT_EQ(saved.size(), kBmpHeaderBytes + BmpStride(picture.width()) * picture.height());
}

INSTANTIATE_TEST_SUITE_P(Cuts, CutSessionPicture,
                         testing::Values(CutCase{"InTheMiddleOfARow", kBmpHeaderBytes + 300 * 40 + 150},
                                         CutCase{"LastByteMissing", kBmpHeaderBytes + 300 * 80 - 1},
                                         CutCase{"HeaderOnly", kBmpHeaderBytes}, CutCase{"InsideTheHeader", 30},
                                         CutCase{"Empty", 0}),
                         [](const testing::TestParamInfo<CutCase>& param) { return param.param.name; });

struct LargePictureCase {
  const char* name;
  int width;
  int height;
  bool whole;        // the file holds every pixel row, or only the header
  const char* said;  // the reason on standard error, when the picture is not restored
};

class LargeSessionPicture : public ToolFaultsTest, public testing::WithParamInterface<LargePictureCase> {};

// A session picture as large as a canvas on a very large screen is restored, although Qt's readers
// refuse images over 128 MiB of their own accord; one larger than the canvas can hold is not
// restored, says so, and the exit replaces it with the canvas of this run.
TEST_P(LargeSessionPicture, IsRestoredWhenTheCanvasCanHoldIt) {
  const LargePictureCase& c = GetParam();
  writeSettings({});
  WriteBytes(sessionPath(), c.whole ? SolidBmp(c.width, c.height, kRed) : BmpHeader(c.width, c.height));
  const StderrCapture errors;
  open();
  EXPECT_EQ(canvasColor(kSpriteCentreX, kSpriteCentreY), c.said ? kLightBlue : kRedRef);
  EXPECT_EQ(canvasColor(0, 0), c.said ? kLightBlue : kRedRef);
  const QByteArray said = errors.text();
  if (c.said) {
    EXPECT_TRUE(said.contains(QByteArray(": cannot restore sprites/session.bmp: ") + c.said + '\n'))
        << said.toStdString();
  } else {
    EXPECT_FALSE(said.contains("session.bmp")) << said.toStdString();
  }
  const QSize canvas = canvasPicture().size();
  close();
  EXPECT_EQ(QImage(sessionPath()).size(), canvas);
}

INSTANTIATE_TEST_SUITE_P(Pictures, LargeSessionPicture,
                         testing::Values(LargePictureCase{"OverQtsOwnLimit", 6000, 6000, true, nullptr},
                                         LargePictureCase{
                                             "OverTheCanvasCap", 9000, 8000, false,
                                             "the picture is 9000 x 8000 pixels, more than the canvas holds"},
                                         LargePictureCase{"CutShort", 300, 200, false, "the file is cut short"}),
                         [](const testing::TestParamInfo<LargePictureCase>& param) { return param.param.name; });

// A settings file of more than 10 MB, with a 100 000-character line of its own and a sprite path
// of 100 000 characters: the tool reads its keys, takes 259 characters of the path (a file that
// does not exist, so one beep), and at exit writes its keys while every other byte stays.
TEST_F(ToolFaultsTest, HugeSettingsFile) {
  QByteArray foreign = "[Filler]\n";
  for (int i = 0; foreign.size() < 10 * 1024 * 1024; ++i) foreign += "Key" + QByteArray::number(i) + "=filler value\n";
  foreign += "Long=" + QByteArray(100000, 'y') + '\n';
  const QByteArray longPath = '/' + QByteArray(99999, 'p');
  WriteBytes(settingsPath(), foreign + "[All]\nTheta=12.5\nFileName=" + longPath + "\n");
  const int beeps = BeepCount();
  open();
  EXPECT_EQ(angleLabel()->text(), QStringLiteral("Angle:   12.5"));
  EXPECT_EQ(fileNameBox()->text(), QString::fromLatin1(longPath.left(259)));
  EXPECT_EQ(BeepCount(), beeps + 1);
  close();
  const QByteArray saved = ReadBytes(settingsPath());
  EXPECT_TRUE(saved.startsWith(foreign + "[All]\nTheta= 12.5\nFileName=" + longPath.left(259) + "\n"));
  EXPECT_FALSE(saved.contains(longPath.left(260)));
}

struct OddEntryCase {
  const char* name;
  const char* path;  // a name in the program folder, or an absolute path
  enum Kind { kFifo, kDevice, kLinkLoop } kind;
};

class OddSpriteEntry : public ToolFaultsTest, public testing::WithParamInterface<OddEntryCase> {};

// A sprite path naming a pipe, a device or a link loop: the entry exists, so there is no beep, but
// it is no image file, so nothing is drawn; start-up finishes without waiting for the entry, and
// at exit the path is kept and the entry is left as it was.
TEST_P(OddSpriteEntry, DrawsNothingAndNeverWaits) {
  const OddEntryCase& c = GetParam();
  const QString path = c.path[0] == '/' ? QString::fromLatin1(c.path) : folder() + QLatin1String(c.path);
  switch (c.kind) {
    case OddEntryCase::kFifo: ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); break;
    case OddEntryCase::kLinkLoop: ASSERT_TRUE(QFile::link(path, path)); break;
    case OddEntryCase::kDevice: break;
  }
  writeSettings({QStringLiteral("FileName=") + path});
  const int beeps = BeepCount();
  open();
  EXPECT_EQ(BeepCount(), beeps);
  ExpectClearedCanvasWithLines(canvasPicture());
  EXPECT_EQ(canvasColor(kSpriteCentreX, kSpriteCentreY), kLightBlue);
  EXPECT_EQ(fileNameBox()->text(), path);
  close();
  EXPECT_TRUE(ReadBytes(settingsPath()).contains("\nFileName=" + QFile::encodeName(path) + '\n'));
  EXPECT_EQ(IsFifo(path), c.kind == OddEntryCase::kFifo);
  EXPECT_EQ(LinkTarget(path), c.kind == OddEntryCase::kLinkLoop ? path : QStringLiteral("<no link>"));
}

INSTANTIATE_TEST_SUITE_P(Entries, OddSpriteEntry,
                         testing::Values(OddEntryCase{"Fifo", "pipe.png", OddEntryCase::kFifo},
                                         OddEntryCase{"DevZero", "/dev/zero", OddEntryCase::kDevice},
                                         OddEntryCase{"DevNull", "/dev/null", OddEntryCase::kDevice},
                                         OddEntryCase{"LinkLoop", "loop.png", OddEntryCase::kLinkLoop}),
                         [](const testing::TestParamInfo<OddEntryCase>& param) { return param.param.name; });

struct SettingsEntryCase {
  const char* name;
  enum Kind { kSelfLoop, kLoopOfTwo, kFifo } kind;
};

class OddSettingsEntry : public ToolFaultsTest, public testing::WithParamInterface<SettingsEntryCase> {};

// A settings file that is a link loop or a pipe cannot be read: the tool starts with the defaults
// (the sprite stamped at (200, 125)), and at exit it does not replace the entry, which stays as it was.
TEST_P(OddSettingsEntry, StartsWithDefaultsAndLeavesTheEntry) {
  const QString other = folder() + QStringLiteral("other.ini");
  switch (GetParam().kind) {
    case SettingsEntryCase::kSelfLoop: ASSERT_TRUE(QFile::link(settingsPath(), settingsPath())); break;
    case SettingsEntryCase::kLoopOfTwo:
      ASSERT_TRUE(QFile::link(other, settingsPath()));
      ASSERT_TRUE(QFile::link(settingsPath(), other));
      break;
    case SettingsEntryCase::kFifo: ASSERT_EQ(::mkfifo(QFile::encodeName(settingsPath()).constData(), 0600), 0); break;
  }
  const bool fifo = IsFifo(settingsPath());
  const QString linkBefore = LinkTarget(settingsPath());
  open();
  EXPECT_EQ(angleLabel()->text(), QStringLiteral("Angle:   0"));
  ExpectClearedCanvasWithLines(canvasPicture());
  EXPECT_NE(canvasColor(kSpriteCentreX, kSpriteCentreY), kLightBlue);
  close();
  EXPECT_EQ(LinkTarget(settingsPath()), linkBefore);
  EXPECT_EQ(IsFifo(settingsPath()), fifo);
  EXPECT_FALSE(QFileInfo(settingsPath()).isFile());
  EXPECT_TRUE(QFileInfo(sessionPath()).isFile()) << "the picture is still saved";
}

INSTANTIATE_TEST_SUITE_P(Entries, OddSettingsEntry,
                         testing::Values(SettingsEntryCase{"SelfLoop", SettingsEntryCase::kSelfLoop},
                                         SettingsEntryCase{"LoopOfTwo", SettingsEntryCase::kLoopOfTwo},
                                         SettingsEntryCase{"Fifo", SettingsEntryCase::kFifo}),
                         [](const testing::TestParamInfo<SettingsEntryCase>& param) { return param.param.name; });

}  // namespace
