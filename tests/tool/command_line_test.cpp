// Both programs' command lines, run as the user runs them: --help and --version answer without a
// window system, a wrong command line is refused with status 2, a sprite given to rotamark
// replaces the one from its settings, and a missing one is told once on standard error.
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>

#include "platform/file_name_text.h"
#include "tests/support/removed_at_end.h"
#include "tests/tool/main_window_fixture.h"
#include "tests/tool/program_run.h"
#include "tool/profile_file.h"
#include "tool/tool_options.h"
#include "tool/tool_state.h"

namespace {

// A command line and a text its answer must hold.
struct CommandLineCase {
  const char* program;
  QStringList arguments;
  const char* expected;

  std::string name() const { return std::string(program) + " " + arguments.join(QLatin1Char(' ')).toStdString(); }
  ProgramRun run(const char* platform) const {
    return RunProgram(QString::fromLatin1(program), arguments, QString::fromLatin1(platform));
  }
};

TEST(CommandLineTest, HelpAndVersionAnswerWithoutAWindowSystem) {
  const CommandLineCase cases[] = {
      {"rotamark", {QStringLiteral("--help")}, "Usage: "},
      {"rotamark", {QStringLiteral("-h")}, "[SPRITE]"},
      {"rotamark", {QStringLiteral("--version")}, "rotamark 1.0\n"},
      {"rotamark", {QStringLiteral("-v")}, "rotamark 1.0\n"},
      {"rotamark", {QStringLiteral("some.png"), QStringLiteral("--help")}, "Sprite image file"},
      {"spinmark", {QStringLiteral("--help")}, "[SPRITE]"},
      {"spinmark", {QStringLiteral("--version")}, "spinmark 1.0\n"},
  };
  for (const CommandLineCase& c : cases) {
    SCOPED_TRACE(c.name());
    // Without a display the xcb platform cannot start, so a window would end the program abnormally.
    const ProgramRun run = c.run("xcb");
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QString::fromLatin1(c.expected))) << run.out.toStdString();
  }
}

TEST(CommandLineTest, AWrongCommandLinePrintsTheUsageOnStandardErrorAndExitsWithTwo) {
  const CommandLineCase cases[] = {
      {"rotamark", {QStringLiteral("--bogus")}, "Unknown option 'bogus'"},
      {"rotamark", {QStringLiteral("a.png"), QStringLiteral("b.png")}, "Unexpected argument 'b.png'"},
      {"spinmark", {QStringLiteral("-x")}, "Unknown option 'x'"},
      {"spinmark", {QStringLiteral("a.png"), QStringLiteral("b.png")}, "Unexpected argument 'b.png'"},
  };
  for (const CommandLineCase& c : cases) {
    SCOPED_TRACE(c.name());
    const ProgramRun run = c.run("offscreen");
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.expected))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("Usage: "))) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
  }
}

// Without a display a window could not be made: the usage error is answered before one is
// needed. The toolkit's own options are no usage error, and --help-all is not an option.
TEST(CommandLineTest, AWrongCommandLineNeedsNoWindowSystem) {
  struct Case {
    const char* program;
    QStringList arguments;
    int status;
    const char* expected;  // in standard error for status 2, in standard output for 0
  };
  const Case cases[] = {
      {"rotamark", {QStringLiteral("--bogus")}, 2, "Unknown option 'bogus'"},
      {"rotamark", {QStringLiteral("a.png"), QStringLiteral("b.png")}, 2, "Unexpected argument 'b.png'"},
      {"rotamark", {QStringLiteral("--help-all")}, 2, "Unknown option 'help-all'"},
      {"rotamark", {QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("--bogus")}, 2,
       "Unknown option 'bogus'"},
      {"rotamark", {QStringLiteral("--display=:99"), QStringLiteral("a.png"), QStringLiteral("b.png")}, 2,
       "Unexpected argument 'b.png'"},
      {"rotamark", {QStringLiteral("--"), QStringLiteral("-reverse"), QStringLiteral("b.png")}, 2,
       "Unexpected argument 'b.png'"},
      {"spinmark", {QStringLiteral("--bogus")}, 2, "Unknown option 'bogus'"},
      {"spinmark", {QStringLiteral("--help-all")}, 2, "Unknown option 'help-all'"},
      {"rotamark", {QStringLiteral("-reverse"), QStringLiteral("-style"), QStringLiteral("fusion"),
                    QStringLiteral("--help")}, 0, "Usage: "},
      {"spinmark", {QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("--version")}, 0,
       "spinmark 1.0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.arguments.join(QLatin1Char(' ')).toStdString());
    const ProgramRun run = RunProgram(QString::fromLatin1(c.program), c.arguments, QStringLiteral("xcb"));
    EXPECT_EQ(run.status, c.status) << run.err.toStdString();
    const QString& shown = c.status == 0 ? run.out : run.err;
    EXPECT_TRUE(shown.contains(QString::fromLatin1(c.expected))) << shown.toStdString();
    if (c.status == 2) {
      EXPECT_TRUE(run.err.contains(QStringLiteral("Usage: "))) << run.err.toStdString();
      EXPECT_FALSE(run.err.contains(QStringLiteral("--help-all"))) << run.err.toStdString();
    }
  }
}

// spinmark stamps 25 times a tick, 10 ticks a second; a missing sprite is still told once.
TEST(CommandLineTest, AMissingSpriteIsToldOnceOnStandardError) {
  const QTemporaryDir dir;
  const QString absent = dir.filePath(QStringLiteral("absent.png"));
  for (const char* program : {"spinmark", "rotamark"}) {
    SCOPED_TRACE(program);
    const ProgramRun run = RunProgram(QString::fromLatin1(program), {absent}, QStringLiteral("offscreen"), 1500);
    const QString line =
        QString::fromLatin1(program) + QStringLiteral(": sprite ") + absent + QStringLiteral(": missing");
    EXPECT_EQ(run.err.count(line), 1) << run.err.toStdString();
  }
}

// A sprite whose name is not valid UTF-8, given on the command line, is found and stamped: no
// line on standard error says it is missing.
TEST(CommandLineTest, ASpriteNameThatIsNotValidTextIsFound) {
  const QTemporaryDir dir;
  const QByteArray name = QFile::encodeName(dir.path()) + "/sp\xFF\xE4.png";
  ASSERT_TRUE(QFile::copy(qEnvironmentVariable("ROTAMARK_BIN") + QStringLiteral("/sprites/world.png"),
                          dir.filePath(QStringLiteral("plain.png"))));
  ASSERT_EQ(std::rename(QFile::encodeName(dir.filePath(QStringLiteral("plain.png"))).constData(), name.constData()), 0);
  const RemovedAtEnd removed(name);
  for (const char* program : {"spinmark", "rotamark"}) {
    SCOPED_TRACE(program);
    const ProgramRun run =
        RunProgramWithNativeArgument(QString::fromLatin1(program), name, QStringLiteral("offscreen"), 1500);
    EXPECT_FALSE(run.err.contains(QStringLiteral(": sprite "))) << run.err.toStdString();
  }
  const ProgramRun absent =
      RunProgramWithNativeArgument(QStringLiteral("spinmark"), name + "-absent", QStringLiteral("offscreen"), 1500);
  EXPECT_EQ(absent.err.count(QStringLiteral(": missing")), 1) << "the test sees a missing sprite";
}

class CommandLineSpriteTest : public MainWindowTest {};

// The name's bytes reach the settings file as they are.
TEST_F(CommandLineSpriteTest, ASpriteNameThatIsNotValidTextIsSavedByteForByte) {
  const QByteArray name = QFile::encodeName(folder()) + "sp\xFF\xE4.png";
  ASSERT_TRUE(QFile::copy(folder() + QStringLiteral("sprites/world.png"), folder() + QStringLiteral("plain.png")));
  ASSERT_EQ(std::rename(QFile::encodeName(folder() + QStringLiteral("plain.png")).constData(), name.constData()), 0);
  const RemovedAtEnd removed(name);
  char program[] = "rotamark";
  QByteArray argument = name;
  char* argv[] = {program, argument.data()};
  toolOptions = ToolCommandLine().Parse(ArgumentTexts(2, argv));
  open();
  EXPECT_NE(canvasColor(200, 125), 0x00E6D8ADu) << "the given sprite is stamped at start";
  close();
  QFile settings(settingsPath());
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  EXPECT_TRUE(settings.readAll().contains("\nFileName=" + name + "\n"));
}

TEST_F(CommandLineSpriteTest, ReplacesTheSettingsSpriteForTheRunAndIsSavedAbsolute) {
  writeSettings({QStringLiteral("FileName=") + folder() + QStringLiteral("sprites/absent.png")});
  ASSERT_TRUE(QFile::copy(folder() + QStringLiteral("sprites/world.png"), folder() + QStringLiteral("given.png")));
  toolOptions.sprite = QStringLiteral("given.png");  // relative to the current directory, the folder
  const QString expected = folder() + QStringLiteral("given.png");

  open();
  EXPECT_EQ(toolState.spritePath, expected);
  EXPECT_EQ(fileNameBox()->text(), expected);
  EXPECT_NE(canvasColor(200, 125), 0x00E6D8ADu) << "the given sprite is stamped at start";
  close();
  EXPECT_EQ(ProfileDocument::Load(settingsPath()).value(QStringLiteral("All"), QStringLiteral("FileName"), QString()),
            expected);
}

TEST_F(CommandLineSpriteTest, NoSpriteKeepsTheOneFromTheSettings) {
  const QString saved = folder() + QStringLiteral("sprites/world.png");
  writeSettings({QStringLiteral("FileName=") + saved});
  open();
  EXPECT_EQ(fileNameBox()->text(), saved);
}

}  // namespace
