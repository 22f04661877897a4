/*
 * Starts a program as a child process, waits for it to end or stops it at a time limit, and
 * returns its status with both output streams. The variant for a byte argument wraps the program
 * in a shell command and passes that to the plain one, so both share the environment, the limit
 * and the status rule.
 */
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
  const bool absolute = program.startsWith(QLatin1Char('/'));
  process.start(absolute ? program : qEnvironmentVariable("ROTAMARK_BIN") + QLatin1Char('/') + program, arguments);
  // A negative limit still ends after 30 seconds, and then fails the calling test.
  if (milliseconds < 0) {
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
  } else if (!process.waitForFinished(milliseconds)) {
    process.kill();
    // kill() does not wait, so this second wait lets the end be recorded before the status is
    // read.
    process.waitForFinished();
  }
  const int status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return {status, QString::fromLocal8Bit(process.readAllStandardOutput()),
          QString::fromLocal8Bit(process.readAllStandardError())};
}

ProgramRun RunProgramWithNativeArgument(const QString& program, const QByteArray& argument, const QString& platform,
                                        int milliseconds) {
  // A shell's printf makes the argument from octal escapes, so that its bytes reach the program
  // as they are, valid text or not.
  QString escaped;
  for (const char byte : argument)
    escaped += QStringLiteral("\\%1").arg(static_cast<unsigned char>(byte), 3, 8, QLatin1Char('0'));
  // With exec the program replaces the shell, so a kill and the exit status are the program's own.
  const QString script = QStringLiteral("exec \"$0\" \"$(printf '%1')\"").arg(escaped);
  return RunProgram(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"), script, qEnvironmentVariable("ROTAMARK_BIN") + QLatin1Char('/') + program},
                    platform, milliseconds);
}
