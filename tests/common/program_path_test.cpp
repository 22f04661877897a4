#include "common/program_path.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "platform/module_path.h"

namespace {

class ProgramPath : public testing::Test {
 protected:
  void TearDown() override { OverrideModuleFileName(QString()); }
};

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

}  // namespace
