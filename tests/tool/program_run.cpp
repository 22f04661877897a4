#include "tests/tool/program_run.h"

#include <gtest/gtest.h>

#include <QProcess>

ProgramRun RunProgram(const QString& program, const QStringList& arguments, const QString& platform) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("DISPLAY"));
  environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
  process.setProcessEnvironment(environment);
  process.start(qEnvironmentVariable("ROTAMARK_BIN") + QLatin1Char('/') + program, arguments);
  EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
  const int status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return {status, QString::fromLocal8Bit(process.readAllStandardOutput()),
          QString::fromLocal8Bit(process.readAllStandardError())};
}
