#include "tests/tool/program_run.h"

#include <gtest/gtest.h>

#include <QProcess>

ProgramRun RunProgram(const QString& program, const QStringList& arguments, const QString& platform, int milliseconds) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("DISPLAY"));
  environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
  process.setProcessEnvironment(environment);
  process.start(qEnvironmentVariable("ROTAMARK_BIN") + QLatin1Char('/') + program, arguments);
  if (milliseconds < 0) {
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
  } else if (!process.waitForFinished(milliseconds)) {
    process.kill();
    process.waitForFinished();
  }
  const int status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return {status, QString::fromLocal8Bit(process.readAllStandardOutput()),
          QString::fromLocal8Bit(process.readAllStandardError())};
}
