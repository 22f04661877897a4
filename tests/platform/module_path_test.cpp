// The running program's own path, and the override that tests use for a program folder.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>

#include "platform/module_path.h"

namespace {

TEST(ModulePath, NamesTheRunningProgramFile) {
  const QString path = ModuleFileName();
  const QFileInfo info(path);
  EXPECT_TRUE(info.isAbsolute()) << path.toStdString();
  EXPECT_TRUE(info.isFile()) << path.toStdString();
  // The expected name is that of this test's own executable, so renaming the build target means
  // changing it here.
  EXPECT_EQ(info.fileName(), QStringLiteral("platform_basics_test"));
  // Canonical forms are compared because either path may run through symbolic links.
  EXPECT_EQ(info.canonicalFilePath(), QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
  EXPECT_FALSE(path.contains(u'\\'));
}

TEST(ModulePath, OverrideAnswersUntilCleared) {
  // The real path is taken before any override, so the last check can show that an empty name
  // brings it back. The override outlives a single call, so leaving it set would reach later tests
  // in this process.
  const QString real = ModuleFileName();
  OverrideModuleFileName(QStringLiteral("/opt/tools/rotamark"));
  EXPECT_EQ(ModuleFileName(), QStringLiteral("/opt/tools/rotamark"));
  OverrideModuleFileName(QStringLiteral("/srv/other/spinmark"));
  EXPECT_EQ(ModuleFileName(), QStringLiteral("/srv/other/spinmark"));
  OverrideModuleFileName(QString());
  EXPECT_EQ(ModuleFileName(), real);
}

}  // namespace
