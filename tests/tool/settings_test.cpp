// The settings file and the session picture: what start-up reads, restores and discards, and
// what the close writes, through the real main window and real files in the program folder.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <optional>
#include <string>

#include "canvas/canvas_engine.h"
#include "platform/beep.h"
#include "platform/module_path.h"
#include "tests/tool/main_window_fixture.h"
#include "tool/ids.h"
#include "tool/settings.h"
#include "tool/tool_state.h"

namespace {

// Blue is the high byte and red the low one. In decimal this is 15128749, the BGColor that a first
// run writes.
constexpr unsigned kLightBlue = 0x00E6D8AD;
// The last instruction row checked covers y 70 to 83, so an area starting at 90 is clear of the
// text.
constexpr int kBelowInstructionLines = 90;

// A file that cannot be opened reads as empty, so a missing file and an empty one look the same to
// the caller.
QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole content of the file. A failed assertion here returns from this helper and not
// from the test, which goes on with its next line.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// An integer as the settings file holds it: a blank before zero and positive values.
QByteArray Written(long long value) { return (value < 0 ? QByteArray() : QByteArray(" ")) + QByteArray::number(value); }

// Counts the pixels of the area that have this colour.
long long PixelsOf(const QImage& picture, const QRect& area, unsigned colour) {
  // QRect's right() and bottom() are the last column and row inside it, hence the <= in both
  // loops: the 300 x 14 area at (10, 70) runs to x 309 and y 83. Nothing clips the area, so it
  // must lie within the picture.
  long long count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) count += ToColorRef(picture.pixel(x, y)) == colour ? 1 : 0;
  }
  return count;
}

// The product is taken in 64 bits, like the count. An area without pixels passes, as 0 equals 0.
bool AllOneColour(const QImage& picture, const QRect& area, unsigned colour) {
  return PixelsOf(picture, area, colour) == static_cast<long long>(area.width()) * area.height();
}

// Adds file and canvas checks to the main window fixture. The usual order in a test is to prepare
// the files, open(), look at toolState or the canvas, close(), and then look at what was written.
class SettingsTest : public MainWindowTest {
 protected:
  QString picturePath() const { return folder() + QStringLiteral("sprites/session.bmp"); }
  // Reads the file anew at each call, so it shows what the latest close or save left there.
  QByteArray settingsText() const { return ReadBytes(settingsPath()); }
  // Whether the settings file holds this whole line.
  bool hasLine(const QByteArray& line) const { return settingsText().split('\n').contains(line); }

  // The cleared light-blue canvas with its instruction lines and nothing else: black text in the
  // four line rows and one colour everywhere below them.
  void expectLinesOnly() const {
    const QImage picture = canvasPicture();
    // One black pixel in each strip of 14 rows is enough, so neither the wording nor the font
    // matters.
    for (int y : {10, 30, 50, 70})
      EXPECT_GT(PixelsOf(picture, QRect(10, y, 300, 14), 0), 0) << "instruction line at y=" << y;
    const QRect below(0, kBelowInstructionLines, picture.width(), picture.height() - kBelowInstructionLines);
    EXPECT_TRUE(AllOneColour(picture, below, kLightBlue)) << "nothing is drawn below the instruction lines";
  }
};

// With no settings file the start takes the defaults, and the close then writes the section and
// all its keys. The text is compared whole, so the order of the keys and the blank before each
// non-negative number count too.
TEST_F(SettingsTest, FirstRunWritesEveryKeyInTableOrder) {
  ASSERT_FALSE(QFile::exists(settingsPath()));
  open();
  EXPECT_EQ(window()->frameGeometry(), QRect(200, 200, 630, 400)) << "the outer rectangle, frame included";
  close();
  // toolState keeps its values after close(), so the rectangle can be taken from it here instead
  // of fixing the sprite's size in the expected text.
  const StampRect stamp = toolState.lastStampRect;
  // A right edge of 0 is how these tests recognise that no stamp was made.
  ASSERT_NE(stamp.right, 0) << "a first run stamps the default sprite";
  // clang-format off
  const QByteArray expected = "[All]\n"
                              "Left= 200\n"
                              "Top= 200\n"
                              "Width= 630\n"
                              "Height= 400\n"
                              "FileName=" + (folder() + QStringLiteral("sprites/world.png")).toUtf8() + "\n"
                              "SpriteLeft=" + Written(stamp.left) + "\n"
                              "SpriteTop=" + Written(stamp.top) + "\n"
                              "SpriteRight=" + Written(stamp.right) + "\n"
                              "SpriteBottom=" + Written(stamp.bottom) + "\n"
                              "Theta= 0\n"
                              "XTarget= 200\n"
                              "YTarget= 125\n"
                              "Centered= 1\n"
                              "AutoClear= 1\n"
                              "TColor= 0\n"
                              "BGColor= 15128749\n"
                              "ShowOutlines= 0\n"
                              "Zoom= 100\n";
  // clang-format on
  EXPECT_EQ(settingsText(), expected);
  EXPECT_TRUE(QFileInfo(picturePath()).isFile()) << "the session picture is written at exit too";
}

// The file holds decoys: a Zoom before the first section, a Left in another section and a Left in
// a comment line. The close replaces what follows the "=" and keeps the key's spelling, the order
// of the lines and everything it does not own. So "ToP=60" becomes "ToP= 60", while " THETA =
// 12.5" comes out as it was.
TEST_F(SettingsTest, KeysAreFoundByNameAndOnlyTheToolsKeysAreRewritten) {
  const QByteArray sprite = (folder() + QStringLiteral("sprites/missing.png")).toUtf8();
  // clang-format off
  const QByteArray before = "; written by hand\n"
                            "Zoom=300\n"
                            "[Other]\n"
                            "Left=999\n"
                            "[all]\n"
                            "zoom=150\n"
                            " THETA = 12.5\n"
                            "; Left=5\n"
                            "left=50\n"
                            "ToP=60\n"
                            "WIDTH=500\n"
                            "height=300\n"
                            "filename=" + sprite + "\n"
                            "Extra=keep me\n"
                            "spriteleft=1\n"
                            "SPRITETOP=2\n"
                            "SpriteRight=3\n"
                            "spritebottom=4\n"
                            "xtarget=40\n"
                            "YTARGET=50\n"
                            "centered=0\n"
                            "autoclear=0\n"
                            "tcolor=255\n"
                            "bgcolor=65280\n"
                            "showoutlines=1\n"
                            "\n"
                            "[More]\n"
                            "Key=value\n";
  // clang-format on
  WriteBytes(settingsPath(), before);
  open();
  // A left edge of 999 or 5 would mean that the other section or the comment line had been read.
  EXPECT_EQ(window()->frameGeometry(), QRect(50, 60, 500, 300));
  EXPECT_EQ(toolState.spritePath, QString::fromUtf8(sprite));
  EXPECT_EQ(angleLabel()->text(), QStringLiteral("Angle:   12.5"));
  // The 300 stands before any section header and so does not count.
  EXPECT_EQ(toolState.zoomPercent, 150);
  EXPECT_EQ(toolState.target.x, 40);
  EXPECT_EQ(toolState.target.y, 50);
  EXPECT_EQ(toolState.centered, 0);
  EXPECT_EQ(toolState.autoClear, 0);
  EXPECT_EQ(toolState.showOutlines, 1);
  EXPECT_EQ(toolState.transparentColor, 255u);
  EXPECT_EQ(toolState.backgroundColor, 65280u);
  // The point is below the instruction lines, so it shows plain background. 65280 is 0x00FF00,
  // pure green.
  EXPECT_EQ(canvasColor(5, 150), 65280u) << "the canvas is cleared with the loaded background";
  close();
  // clang-format off
  const QByteArray after = "; written by hand\n"
                           "Zoom=300\n"
                           "[Other]\n"
                           "Left=999\n"
                           "[all]\n"
                           "zoom= 150\n"
                           " THETA = 12.5\n"
                           "; Left=5\n"
                           "left= 50\n"
                           "ToP= 60\n"
                           "WIDTH= 500\n"
                           "height= 300\n"
                           "filename=" + sprite + "\n"
                           "Extra=keep me\n"
                           "spriteleft= 1\n"
                           "SPRITETOP= 2\n"
                           "SpriteRight= 3\n"
                           "spritebottom= 4\n"
                           "xtarget= 40\n"
                           "YTARGET= 50\n"
                           "centered= 0\n"
                           "autoclear= 0\n"
                           "tcolor= 255\n"
                           "bgcolor= 65280\n"
                           "showoutlines= 1\n"
                           "\n"
                           "[More]\n"
                           "Key=value\n";
  // clang-format on
  EXPECT_EQ(settingsText(), after);
}

// Each value as the file holds it, and the line that the close writes back from the field it
// was read into. The sprite is missing, so no stamp replaces the loaded stamp rectangle.
struct ValueCase {
  const char* fileLine;
  // Compared as a whole line, so the blank before zero and positive values is checked as well.
  const char* writtenLine;
};
// Besides the cases marked below, 2147483647.5 would round to the even 2147483648 and is held at
// the 32-bit maximum, and -7.49 loses its leading blanks and rounds to -7. "&H" starts a
// hexadecimal number, and the d in "1d1" marks an exponent: 1 times 10 gives 10.
constexpr ValueCase kValueCases[] = {
    {"SpriteLeft=-2.5", "SpriteLeft=-2"},  // halves go to the even neighbour
    {"SpriteTop=3.5", "SpriteTop= 4"},
    {"SpriteRight=1e300", "SpriteRight= 2147483647"},      // beyond 32 bits: the end of the range
    {"SpriteBottom=-1e5000", "SpriteBottom=-2147483648"},  // an infinity
    {"Theta=12.5", "Theta= 12.5"},                         // the one key with a fraction
    {"XTarget=2147483647.5", "XTarget= 2147483647"},
    {"YTarget=  -7.49", "YTarget=-7"},
    {"Centered=2", "Centered= 2"},   // a flag of 2 stays 2
    {"AutoClear=", "AutoClear= 0"},  // present but empty: 0, not the default
    {"TColor=&HFF", "TColor= 255"},
    {"BGColor=light blue", "BGColor= 0"},  // not a number
    {"ShowOutlines=1d1", "ShowOutlines= 10"},
    {"Zoom=150", "Zoom= 150"},  // no range check
};

// All rows share one start and one close, which works because no two of them use the same key. A
// new row for a key already listed would need a run of its own.
TEST_F(SettingsTest, ValuesAreReadAsNumbersAndWrittenBackInTheirForms) {
  QStringList lines{QStringLiteral("FileName=sprites/missing.png")};
  for (const ValueCase& c : kValueCases) lines << QString::fromLatin1(c.fileLine);
  writeSettings(lines);
  open();
  // These checks come before the close to show that the values arrived as numbers in the state.
  // The written lines alone would not tell reading from writing.
  EXPECT_EQ(angleLabel()->text(), QStringLiteral("Angle:   12.5"));
  EXPECT_EQ(toolState.centered, 2);
  EXPECT_EQ(toolState.zoomPercent, 150);
  EXPECT_EQ(toolState.target.x, 2147483647);
  close();
  for (const ValueCase& c : kValueCases)
    EXPECT_TRUE(hasLine(c.writtenLine)) << c.fileLine << "\n" << settingsText().toStdString();
}

TEST_F(SettingsTest, NegativeAngleIsWrittenWithoutABlank) {
  open();
  // The close takes the angle from the label's text, so setting the text is enough to change
  // Theta. The minus sign stands where a positive value has its blank.
  angleLabel()->setText(QStringLiteral("Angle:  -35"));
  close();
  EXPECT_TRUE(hasLine("Theta=-35")) << settingsText().toStdString();
}

// Of 300 characters the first 259 are kept, and the state, the file name box and the written line
// must agree on them. The name is plain ASCII, so characters and bytes count alike.
TEST_F(SettingsTest, FileNameIsCutAfter259Characters) {
  const QString longName = QString(300, u'n');
  writeSettings({QStringLiteral("FileName=") + longName});
  open();
  EXPECT_EQ(toolState.spritePath, longName.left(259));
  EXPECT_EQ(fileNameBox()->text(), longName.left(259));
  close();
  EXPECT_TRUE(hasLine("FileName=" + longName.left(259).toUtf8()));
}

// A program folder so long that its settings path, cut to 259 characters, would name another
// entry: the program file itself, a sibling, the folder, or a file in the parent folder.
struct LongFolderCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  int folderLength;  // characters of the program folder, its final '/' included
  // Tells the test what the cut path leads to: for kFile it first puts a file there, while for
  // kFolder the program folder itself is already in place.
  enum { kFile, kFolder } cutNames;
};

class LongFolderTest : public SettingsTest, public ::testing::WithParamInterface<LongFolderCase> {
 protected:
  // A folder of exactly `length` characters below the temporary one, holding the default sprite.
  QString makeProgramFolder(int length) const {
    // The filler is what remains after the temporary folder and the final '/': with a temporary
    // folder of 20 characters and a length of 251, 230 letters give 20 + 230 + 1 = 251. It is a
    // single folder name, so the file system's limit for one name applies to it.
    const QString deep = folder() + QString(length - static_cast<int>(folder().size()) - 1, u'd') + u'/';
    EXPECT_TRUE(QDir().mkpath(deep + QStringLiteral("sprites")));
    EXPECT_TRUE(
        QFile::copy(folder() + QStringLiteral("sprites/world.png"), deep + QStringLiteral("sprites/world.png")));
    return deep;
  }
};

TEST_P(LongFolderTest, SettingsAndDefaultSpriteUseTheWholePath) {
  const LongFolderCase& c = GetParam();
  const QString programFolder = makeProgramFolder(c.folderLength);
  ASSERT_EQ(programFolder.size(), c.folderLength);
  const QString settings = programFolder + QStringLiteral("rotamark.ini");
  // The path that a limit of 259 characters would leave. The test needs something to exist there,
  // so that a read or write through the cut path would show.
  const QString cut = settings.left(259);
  if (c.cutNames == LongFolderCase::kFile) WriteBytes(cut, "not the settings");
  ASSERT_TRUE(QFileInfo::exists(cut)) << cut.toStdString();
  // The module name and the current folder must be set before open(), since the start finds the
  // settings and the default sprite through the program folder.
  OverrideModuleFileName(programFolder + QStringLiteral("rotamark"));
  ASSERT_TRUE(QDir::setCurrent(programFolder));

  // The count runs on through the whole process, so the tests compare it with its value before the
  // start.
  const int beeps = BeepCount();
  open();
  EXPECT_EQ(BeepCount(), beeps) << "the default sprite is found";
  EXPECT_EQ(toolState.spritePath, programFolder + QStringLiteral("sprites/world.png"));
  // (200, 125) is the default target, where a first run puts its stamp.
  EXPECT_NE(canvasColor(200, 125), kLightBlue) << "the default sprite is stamped";
  QTest::mouseClick(canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 150));
  EXPECT_EQ(BeepCount(), beeps) << "a click takes the default sprite's path from the box whole";
  close();
  EXPECT_TRUE(ReadBytes(settings).startsWith("[All]\nLeft= 200\n")) << "the settings land beside the program";
  // The entry at the cut path must come through unchanged, whether it is a file or the folder.
  if (c.cutNames == LongFolderCase::kFile) {
    EXPECT_EQ(ReadBytes(cut), "not the settings");
  } else {
    EXPECT_TRUE(QFileInfo(cut).isDir());
  }
}

// "rotamark.ini" has 12 characters, and 259 less the folder's length says how many of them survive
// the cut. A folder of 251 leaves 8, "rotamark"; one of 249 leaves 10, "rotamark.i". At 260 just
// the final '/' is lost, which names the folder. At 270 the cut falls inside the folder's own name
// and so names an entry beside it.
INSTANTIATE_TEST_SUITE_P(Folders, LongFolderTest,
                         ::testing::Values(LongFolderCase{"CutNamesTheProgramFile", 259 - 8, LongFolderCase::kFile},
                                           LongFolderCase{"CutNamesASibling", 259 - 10, LongFolderCase::kFile},
                                           LongFolderCase{"CutNamesTheFolder", 260, LongFolderCase::kFolder},
                                           LongFolderCase{"CutNamesAFileInTheParent", 270, LongFolderCase::kFile}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(SettingsTest, OnlyTheExactModesAct) {
  open();
  toolState.zoomPercent = 77;
  // Each string differs from "get" and "save" in case, by a trailing character or altogether. No
  // settings file exists yet, so a save would show at once as a new file.
  for (const char* mode : {"Get", "GET", "get ", "Save", "SAVE", "save\n", "", "load"}) {
    ExchangeSettings(QString::fromLatin1(mode));
    EXPECT_EQ(toolState.zoomPercent, 77) << '"' << mode << '"';
    EXPECT_FALSE(QFile::exists(settingsPath())) << '"' << mode << '"';
  }
  ExchangeSettings(QStringLiteral("save"));
  EXPECT_TRUE(hasLine("Zoom= 77"));
  // The state is changed after the save, so a 77 that comes back can only have been read from the
  // file.
  toolState.zoomPercent = 5;
  ExchangeSettings(QStringLiteral("get"));
  EXPECT_EQ(toolState.zoomPercent, 77);
}

// A sprite path that names no image: start-up beeps once and shows the lines only.
struct SpritePathCase {
  const char* name;
  const char* path;  // "<folder>" stands for the program folder
};

class MissingSpriteTest : public SettingsTest, public ::testing::WithParamInterface<SpritePathCase> {};

TEST_P(MissingSpriteTest, StartBeepsOnceAndStampsNothing) {
  // The parameters are made before any test has its temporary folder, so the real path is filled
  // in here.
  const QString path = QString::fromLatin1(GetParam().path).replace(QStringLiteral("<folder>"), folder());
  writeSettings({QStringLiteral("FileName=") + path});
  const int beeps = BeepCount();
  open();
  EXPECT_EQ(toolState.spritePath, path);
  EXPECT_EQ(fileNameBox()->text(), path);
  EXPECT_EQ(BeepCount(), beeps + 1);
  expectLinesOnly();
  close();
  EXPECT_TRUE(hasLine("FileName=" + path.toUtf8())) << "an empty path stays empty";
}

INSTANTIATE_TEST_SUITE_P(SpritePaths, MissingSpriteTest,
                         ::testing::Values(SpritePathCase{"Empty", ""},
                                           SpritePathCase{"MissingFile", "<folder>sprites/missing.png"}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(SettingsTest, SessionPictureWithoutItsSettingsFileIsDiscarded) {
  open();
  close();
  ASSERT_TRUE(QFileInfo(picturePath()).isFile());
  // The first run left both files. Taking away just the settings makes the next start a first run
  // that finds an old picture.
  ASSERT_TRUE(QFile::remove(settingsPath()));
  // toolState outlives the window, so without this reset the first run's rectangle would satisfy
  // the check below.
  toolState.lastStampRect = StampRect{};
  open();
  // Checked while the window is open, because the close writes a new session picture.
  EXPECT_FALSE(QFile::exists(picturePath()));
  EXPECT_NE(toolState.lastStampRect.right, 0) << "the start is a first run, which stamps the sprite";
  EXPECT_NE(canvasColor(200, 125), kLightBlue);
}

TEST_F(SettingsTest, SessionPictureThatIsNoBitmapDrawsNothingAndStampsNothing) {
  // A settings file must exist, or the start would count as a first run and discard the picture
  // before trying to read it.
  writeSettings({QStringLiteral("Zoom=100")});
  // The bytes begin with a bitmap's "BM" signature and are 223 long, more than the usual 54 bytes
  // of headers, so neither a signature check nor a length check for those headers is enough to
  // refuse them.
  WriteBytes(picturePath(), QByteArray("BM this is not a bitmap", 23) + QByteArray(200, '\x7f'));
  const int beeps = BeepCount();
  open();
  expectLinesOnly();
  EXPECT_EQ(toolState.lastStampRect.right, 0) << "no sprite is stamped";
  EXPECT_EQ(BeepCount(), beeps);
}

TEST_F(SettingsTest, SessionPictureIsRestoredPixelForPixel) {
  open();
  // DrawBox is not told where to draw, so the canvas has to be selected first.
  SelectTarget(window(), ID_CANVAS, true);
  const QSize size = canvasPicture().size();
  // A red box near the top and a blue one at the bottom left: a picture restored upside down, or
  // with red and blue exchanged, would differ.
  DrawBox(300, 100, 340, 140, 0, 0x000000FF, kFillWithLine, 0);
  DrawBox(10, size.height() - 20, 50, size.height() - 1, 0, 0x00FF0000, kFillWithLine, 0);  // a row the window hides
  const QImage before = canvasPicture();
  const StampRect stamp = toolState.lastStampRect;
  close();
  open();
  EXPECT_EQ(canvasPicture().size(), size);
  EXPECT_TRUE(canvasPicture() == before) << "the restored canvas differs from the saved one";
  EXPECT_EQ(toolState.lastStampRect.right, stamp.right);
}

// Closing while maximised or minimised leaves the placement in the file as it was.
class WindowStateTest : public SettingsTest, public ::testing::WithParamInterface<Qt::WindowState> {};

TEST_P(WindowStateTest, CloseKeepsThePreviousPlacement) {
  writeSettings({QStringLiteral("Left=120"), QStringLiteral("Top=130"), QStringLiteral("Width=500"),
                 QStringLiteral("Height=350"), QStringLiteral("Zoom=200")});
  open();
  window()->setWindowState(GetParam());
  // Lets the window handle the change of state before it is checked.
  QApplication::processEvents();
  // The state is a set of flags, hence the mask. If the platform did not take the state, the test
  // stops here, since an ordinary close would write the placement.
  ASSERT_EQ(window()->windowState() & GetParam(), GetParam());
  close();
  // The placement lines keep the form they were given, without a blank, which shows that the close
  // left them alone. "Zoom= 200" has gained its blank and "Centered= 1" is a new line, so the rest
  // was written.
  for (const char* line : {"Left=120", "Top=130", "Width=500", "Height=350", "Zoom= 200", "Centered= 1"}) {
    EXPECT_TRUE(hasLine(line)) << line << "\n" << settingsText().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(States, WindowStateTest, ::testing::Values(Qt::WindowMaximized, Qt::WindowMinimized),
                         [](const auto& test) {
                           return std::string(test.param == Qt::WindowMaximized ? "Maximised" : "Minimised");
                         });

// A placement that start and close write back unchanged when nobody moves the window.
struct PlacementCase {
  const char* name;
  // The outer rectangle, frame included, as the file holds it.
  int left, top, width, height;
  // Set where the client area cannot take the outer size: the client width or height it gets.
  std::optional<int> clientWidth, clientHeight;
  // Set where the rectangle lies wholly off the screen: where the window goes instead.
  std::optional<QPoint> placedAt = std::nullopt;
};

class PlacementTest : public SettingsTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, UntouchedWindowWritesBackWhatItRead) {
  const PlacementCase& c = GetParam();
  writeSettings({QStringLiteral("Left=%1").arg(c.left), QStringLiteral("Top=%1").arg(c.top),
                 QStringLiteral("Width=%1").arg(c.width), QStringLiteral("Height=%1").arg(c.height)});
  open();
  const QRect outer = window()->frameGeometry();
  // Where placedAt is set the window opens there, but the file must still get the values it was
  // read from: a window asked for at (3000, 2000) opens at (400, 500), and the close writes 3000
  // and 2000.
  EXPECT_EQ(outer.topLeft(), c.placedAt.value_or(QPoint(c.left, c.top)));
  EXPECT_TRUE(window()->screen()->geometry().intersects(outer)) << "the window is within reach";
  // Without an expected client size the outer size is compared. A window asked to be 3 x 2 gets a
  // client area of 1 x 1 and is compared by that, while the file keeps 3 and 2.
  EXPECT_EQ(c.clientWidth ? window()->width() : outer.width(), c.clientWidth.value_or(c.width));
  EXPECT_EQ(c.clientHeight ? window()->height() : outer.height(), c.clientHeight.value_or(c.height));
  close();
  EXPECT_TRUE(hasLine("Left=" + Written(c.left)));
  EXPECT_TRUE(hasLine("Top=" + Written(c.top)));
  EXPECT_TRUE(hasLine("Width=" + Written(c.width)));
  EXPECT_TRUE(hasLine("Height=" + Written(c.height))) << settingsText().toStdString();
}

// A rectangle wholly off the 800 x 800 screen moves to the nearest place where it fits: 3000
// becomes 800 - 400 = 400 and 2000 becomes 800 - 300 = 500. One wider than the screen goes to 0.
// At (799, 799) a single pixel is still on the screen, so that window stays.
INSTANTIATE_TEST_SUITE_P(
    Placements, PlacementTest,
    ::testing::Values(
        PlacementCase{"Default", 200, 200, 630, 400, std::nullopt, std::nullopt},
        PlacementCase{"PartlyOffTheScreen", -100, -50, 500, 300, std::nullopt, std::nullopt},
        PlacementCase{"TouchingTheScreensCorner", 799, 799, 400, 300, std::nullopt, std::nullopt},
        // the offscreen platform's one screen is 800 x 800
        PlacementCase{"WhollyOffTheScreen", 3000, 2000, 400, 300, std::nullopt, std::nullopt, QPoint(400, 500)},
        PlacementCase{"LeftOfTheScreen", -5000, 100, 630, 400, std::nullopt, std::nullopt, QPoint(0, 100)},
        PlacementCase{"AboveTheScreen", 250, -401, 500, 400, std::nullopt, std::nullopt, QPoint(250, 0)},
        PlacementCase{"OffAndLargerThanTheScreen", 5000, -5000, 1000, 700, std::nullopt, std::nullopt, QPoint(0, 0)},
        PlacementCase{"SmallerThanItsFrame", 10, 20, 3, 2, 1, 1},
        // the canvas, as wide as the client area, keeps at most 32767 columns
        PlacementCase{"WiderThanACanvas", 0, 0, 40000, 100, kMaxBitmapSide, std::nullopt}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(SettingsTest, MovedAndSizedWindowWritesItsOuterRectangle) {
  open();
  window()->move(50, 60);
  window()->resize(300, 200);
  QApplication::processEvents();
  const QRect outer = window()->frameGeometry();
  ASSERT_EQ(outer.topLeft(), QPoint(50, 60));
  // move() places the frame while resize() sets the client area, so the outer size is 300 x 200
  // plus the frame's margins, and that is what the file must hold.
  ASSERT_EQ(outer.size(), QSize(300, 200).grownBy(window()->windowHandle()->frameMargins()));
  close();
  EXPECT_TRUE(hasLine("Left= 50"));
  EXPECT_TRUE(hasLine("Top= 60"));
  EXPECT_TRUE(hasLine("Width=" + Written(outer.width())));
  EXPECT_TRUE(hasLine("Height=" + Written(outer.height()))) << settingsText().toStdString();
}

TEST_F(SettingsTest, SettingsPathThatIsAFolderGivesTheDefaultsAndStaysAFolder) {
  // A folder with the settings file's name can be neither read nor written as a file.
  ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("rotamark.ini")));
  open();
  EXPECT_EQ(toolState.zoomPercent, 100);
  EXPECT_EQ(window()->frameGeometry(), QRect(200, 200, 630, 400));
  close();
  EXPECT_TRUE(QFileInfo(settingsPath()).isDir());
}

TEST_F(SettingsTest, MissingPictureFolderIsCreatedAndTakesTheSessionPicture) {
  // This removes the default sprite along with the folder.
  ASSERT_TRUE(QDir(folder() + QStringLiteral("sprites")).removeRecursively());
  open();
  // The folder is there again before the close, so it is the start that creates it.
  EXPECT_TRUE(QFileInfo(folder() + QStringLiteral("sprites")).isDir());
  close();
  EXPECT_TRUE(QFileInfo(picturePath()).isFile());
}

TEST_F(SettingsTest, PictureFolderNameTakenByAFileStillSavesTheSettings) {
  ASSERT_TRUE(QDir(folder() + QStringLiteral("sprites")).removeRecursively());
  WriteBytes(folder() + QStringLiteral("sprites"), "not a folder");
  const int beeps = BeepCount();
  open();
  EXPECT_EQ(BeepCount(), beeps + 1) << "the default sprite cannot be there";
  close();
  // The session picture has no folder to go to, and that must not keep the settings from being
  // written.
  EXPECT_TRUE(hasLine("Zoom= 100"));
  EXPECT_EQ(ReadBytes(folder() + QStringLiteral("sprites")), "not a folder");
}

}  // namespace
