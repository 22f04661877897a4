/*
 * Checks the folder and base name that the program derives from the path of its own module file,
 * and whether it may keep files beside it. ProgramFolder, ProgramName and KeepsFilesBesideProgram
 * take no path, so the tests plant one with OverrideModuleFileName, which lasts until the fixture
 * lifts it. The name cases work on text alone, while the ownership cases also depend on real
 * folders.
 */
#include "common/program_path.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include "platform/module_path.h"

namespace {

class ProgramPath : public testing::Test {
 protected:
  // An empty name lifts the override, so RunningTestProgram sees the real executable whatever the
  // order of the tests.
  void TearDown() override { OverrideModuleFileName(QString()); }
};

// The name ends at the last dot after the last slash: "prog.tar.gz" gives "prog.tar", while the
// dot in "/a.b/prog" belongs to the folder. A leading dot counts too, which leaves ".hidden" with
// an empty name. The folder keeps its closing slash and is empty for a path without one.
TEST_F(ProgramPath, FolderAndNameOfModuleFile) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  };
  const Case cases[] = {
      {"/usr/bin/rotamark", "/usr/bin/", "rotamark"},
      {"/opt/tools/rotamark.bin", "/opt/tools/", "rotamark"},
      {"/opt/tools/prog.tar.gz", "/opt/tools/", "prog.tar"},
      {"/a.b/prog", "/a.b/", "prog"},
      {"/a.b/c.d/prog.x", "/a.b/c.d/", "prog"},
      {"/prog.", "/", "prog"},
      {"/home/user/.hidden", "/home/user/", ""},
      {"/rotamark", "/", "rotamark"},
      {"rotamark.bin", "", "rotamark"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    OverrideModuleFileName(QString::fromUtf8(c.path));
    EXPECT_EQ(ProgramFolder().toStdString(), c.folder);
    EXPECT_EQ(ProgramName().toStdString(), c.name);
  }
}

TEST_F(ProgramPath, RunningTestProgram) {
  EXPECT_EQ(ProgramFolder(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
  EXPECT_EQ(ProgramName(), QStringLiteral("program_path_test"));
}

// Beside the program only in a folder of the user's own outside the system's prefixes; a folder
// that is missing counts as not the user's.
TEST_F(ProgramPath, FilesBesideTheProgramOnlyInTheUsersOwnFolder) {
  QTemporaryDir own;
  ASSERT_TRUE(own.isValid());
  struct Case {
    QString path;
    bool beside;
  };
  const Case cases[] = {
      {own.path() + QStringLiteral("/rotamark"), true},
      {own.path() + QStringLiteral("/missing/rotamark"), false},
      {QStringLiteral("/usr/lib/rotamark/rotamark"), false},
      {QStringLiteral("/usr/local/lib/rotamark/rotamark"), false},
      {QStringLiteral("/opt/rotamark/rotamark"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    OverrideModuleFileName(c.path);
    EXPECT_EQ(KeepsFilesBesideProgram(), c.beside);
  }
}

// Root owns the program folder of a system-wide install; an ordinary user's is someone else's.
TEST_F(ProgramPath, SomeoneElsesFolderKeepsTheFilesElsewhere) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a folder away needs root";
  QTemporaryDir other;
  ASSERT_TRUE(other.isValid());
  ASSERT_EQ(::chown(QFile::encodeName(other.path()).constData(), 65534, 65534), 0);
  OverrideModuleFileName(other.path() + QStringLiteral("/rotamark"));
  // EXPECT instead of ASSERT lets the test go on and give the folder back to root when this check
  // fails.
  EXPECT_FALSE(KeepsFilesBesideProgram());
  ASSERT_EQ(::chown(QFile::encodeName(other.path()).constData(), 0, 0), 0);
}

}  // namespace
