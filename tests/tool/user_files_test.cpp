// The real main window of a system-wide install: the settings and the session picture in the XDG
// folders, the files an earlier version kept in its own program folder taken over, and a folder
// that cannot be made reported.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>

#include <optional>

#include "platform/module_path.h"
#include "tests/tool/answer_window.h"
#include "tests/tool/main_window_fixture.h"

namespace {

// Red sits in the lowest byte here, unlike in a QRgb, where it is in bits 16 to 23.
constexpr unsigned kRedRef = 0x000000FF;

// Makes the folders up to the last slash first, so `path` must contain one. An existing file is
// overwritten.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

// A file that cannot be opened reads as empty, so a missing file fails the caller's check on the
// contents.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden and system entries count too, so a stray file cannot go unnoticed, and sorting by name
// lets the result be compared with a fixed list.
QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray RedBmp() {
  QImage picture(40, 30, QImage::Format_RGB888);
  picture.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "BMP");
  return bytes;
}

// Runs the window as if installed below /usr, with the three XDG variables pointing into a
// temporary home. The environment belongs to the whole process, so TearDown() has to put it back
// for the tests that follow.
class SystemInstallTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_TRUE(home_.isValid());
    for (const auto& [name, below] : {std::pair{"XDG_CONFIG_HOME", "config"}, std::pair{"XDG_STATE_HOME", "state"},
                                      std::pair{"XDG_DATA_HOME", "data"}}) {
      // An unset variable is kept as nullopt, apart from one set to an empty value, so that each
      // can be restored as it was.
      saved_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
      qputenv(name, QFile::encodeName(home(below)));
    }
    // Below /usr the program keeps nothing beside itself, whoever runs it.
    OverrideModuleFileName(kInstalled + QStringLiteral("rotamark"));
  }
  void TearDown() override {
    // The base class finishes first, while the variables still point into the temporary home.
    MainWindowTest::TearDown();
    for (const auto& [name, value] : saved_) {
      if (value) {
        qputenv(name, *value);
      } else {
        qunsetenv(name);
      }
    }
  }

  QString home(const char* below) const { return home_.path() + QLatin1Char('/') + QLatin1String(below); }
  QString settingsFile() const { return home("config/rotamark/rotamark.ini"); }
  QString sessionPicture() const { return home("state/rotamark/sprites/session.bmp"); }
  QString oldFolder() const { return home("data/rotamark/"); }

  const QString kInstalled = QStringLiteral("/usr/lib/rotamark-installed/");

 private:
  QTemporaryDir home_;
  std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

TEST_F(SystemInstallTest, SettingsAndPictureGoToTheXdgFoldersAndComeBack) {
  open();
  // Setting the label's text is enough: the Theta written on closing is expected to follow it.
  angleLabel()->setText(QStringLiteral("Angle:  -35"));
  const QSize canvasSize = canvasPicture().size();
  close();

  const QByteArray settings = ReadFile(settingsFile());
  EXPECT_TRUE(settings.startsWith("[All]\nLeft=")) << settings.toStdString();
  EXPECT_TRUE(settings.contains("\nFileName=" + (kInstalled + QStringLiteral("sprites/world.png")).toUtf8() + "\n"));
  EXPECT_TRUE(settings.contains("\nTheta=-35\n")) << settings.toStdString();
  const QByteArray picture = ReadFile(sessionPicture());
  ASSERT_GT(picture.size(), 54);
  EXPECT_EQ(picture.left(2), QByteArray("BM"));
  EXPECT_EQ(QImage::fromData(picture).size(), canvasSize);
  // The test folder must still hold just its sprite, which shows that neither settings nor picture
  // were written there.
  EXPECT_EQ(Entries(folder()), QStringList{QStringLiteral("sprites")}) << "files written to the current directory";
  EXPECT_EQ(Entries(folder() + QStringLiteral("sprites")), QStringList{QStringLiteral("world.png")});
  EXPECT_FALSE(QFile::exists(oldFolder()));

  // A red picture takes the place of the saved one, so a red corner after reopening proves that
  // the canvas was loaded from this file.
  WriteFile(sessionPicture(), RedBmp());
  open();
  EXPECT_EQ(angleLabel()->text(), QStringLiteral("Angle:  -35"));
  EXPECT_EQ(canvasColor(0, 0), kRedRef);
}

// An earlier version kept the settings and the picture in $XDG_DATA_HOME/rotamark beside copies of
// the programs: the first start moves the user's files and removes the copies, and only those.
TEST_F(SystemInstallTest, TheFilesOfTheOldLayoutAreTakenOver) {
  // The old settings name a sprite that is itself one of the copies to be removed, so the path has
  // to be changed to the installed sprite as the settings move.
  const QString oldSprite = oldFolder() + QStringLiteral("sprites/world.png");
  WriteFile(oldFolder() + QStringLiteral("rotamark.ini"),
            "[All]\nFileName=" + oldSprite.toUtf8() + "\nTheta=12.5\nZoom=200\n");
  WriteFile(oldFolder() + QStringLiteral("sprites/session.bmp"), RedBmp());
  // The contents are arbitrary, so the copies have to be recognised without relying on what is in
  // them.
  for (const char* copy : {"rotamark", "spinmark", "rotamark-guide.html", "sprites/world.png"})
    WriteFile(oldFolder() + QLatin1String(copy), "a copy");
  WriteFile(oldFolder() + QStringLiteral("notes.txt"), "the user's own");

  open();
  EXPECT_EQ(angleLabel()->text(), QStringLiteral("Angle:   12.5"));
  EXPECT_EQ(canvasColor(0, 0), kRedRef);
  EXPECT_EQ(Entries(oldFolder()), QStringList{QStringLiteral("notes.txt")});
  // Read before the window closes, since closing writes the settings anew. "Zoom=200" is still the
  // old file's spelling, while the check after close() finds "Zoom= 200", the program's own.
  const QByteArray moved = ReadFile(settingsFile());
  EXPECT_TRUE(moved.contains("\nFileName=" + (kInstalled + QStringLiteral("sprites/world.png")).toUtf8() + "\n"))
      << moved.toStdString();
  EXPECT_TRUE(moved.contains("\nZoom=200\n")) << moved.toStdString();
  EXPECT_EQ(QImage(sessionPicture()).pixel(0, 0), QColor(Qt::red).rgb());
  close();
  EXPECT_TRUE(ReadFile(settingsFile()).contains("\nZoom= 200\n"));

  // With nothing of the user's left there, the old folder goes too.
  QFile::remove(oldFolder() + QStringLiteral("notes.txt"));
  for (const char* copy : {"rotamark", "sprites/world.png"}) WriteFile(oldFolder() + QLatin1String(copy), "a copy");
  open();
  close();
  EXPECT_FALSE(QFile::exists(oldFolder()));
}

// A folder that cannot be made is named in a warning and on standard error; the tool still runs.
TEST_F(SystemInstallTest, AFolderThatCannotBeMadeIsReported) {
  // A plain file in the folder's place makes creating anything below it fail whatever the user's
  // rights, which a read-only folder would not do for root.
  WriteFile(home("state"), "a file where the folder goes");
  QString text;
  std::optional<QMessageBox::Icon> icon;
  // Set up before open(), because the warning comes while the window is opening.
  const Answer<QMessageBox> answer([&](QMessageBox* box) {
    text = box->text();
    icon = box->icon();
    box->accept();
  });
  testing::internal::CaptureStderr();
  open();
  const std::string errors = testing::internal::GetCapturedStderr();
  // Without the box, `text` and `icon` would be unset and the checks below would mean nothing.
  ASSERT_TRUE(answer.shown());
  EXPECT_EQ(icon, QMessageBox::Warning);
  EXPECT_TRUE(text.contains(home("state") + QStringLiteral(" is not a folder"))) << text.toStdString();
  EXPECT_NE(errors.find("rotamark: " + text.toStdString()), std::string::npos) << errors;
  close();
  EXPECT_TRUE(QFile::exists(settingsFile())) << "the settings folder could still be made";
}

}  // namespace
