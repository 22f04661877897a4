// The real rotamark's command-line export, killed while it writes its files: the next export to
// the same name clears away what the killed one left, as every writer of the program does.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "tests/faults/fault_fixtures.h"

namespace {

QStringList ExportArguments(const QString& output) {
  return {QStringLiteral("--export-rotations"),
          QStringLiteral("360"),
          QStringLiteral("--zoom"),
          QStringLiteral("400"),
          QStringLiteral("--frames"),
          QStringLiteral("--output"),
          output,
          qEnvironmentVariable("ROTAMARK_BIN") + QStringLiteral("/sprites/world.png")};
}

void StartExport(QProcess& process, const QString& output) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("DISPLAY"));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  process.setProcessEnvironment(environment);
  process.start(qEnvironmentVariable("ROTAMARK_BIN") + QStringLiteral("/rotamark"), ExportArguments(output));
}

TEST(ExportFaults, NextExportClearsWhatAKilledOneLeft) {
  const Watchdog watchdog(120);
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString output = folder.filePath(QStringLiteral("out.png"));

  // Killed as soon as its first file appears, while it writes the others.
  QProcess killed;
  StartExport(killed, output);
  ASSERT_TRUE(killed.waitForStarted());
  while (EntriesOf(folder.path()).isEmpty() && killed.state() == QProcess::Running) QThread::usleep(200);
  killed.kill();
  killed.waitForFinished();
  ASSERT_EQ(killed.exitStatus(), QProcess::CrashExit) << "the export ended before it could be killed";
  ASSERT_FALSE(EntriesOf(folder.path()).isEmpty()) << "the killed export left nothing to clear";

  QProcess whole;
  StartExport(whole, output);
  ASSERT_TRUE(whole.waitForFinished(60000));
  ASSERT_EQ(whole.exitCode(), 0) << whole.readAllStandardError().toStdString();
  QStringList written;
  for (const QString& path : QString::fromLocal8Bit(whole.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
    written << QFileInfo(path).fileName();
  }
  written.sort();
  EXPECT_EQ(written.size(), 362);
  EXPECT_EQ(EntriesOf(folder.path()).join(u' ').toStdString(), written.join(u' ').toStdString());
}

}  // namespace
