// Runs a built program as a user runs it from a shell, for the command-line tests.
#pragma once

#include <QString>
#include <QStringList>

struct ProgramRun {
  int status;  // the exit status, or -1 when the program ended abnormally
  QString out;
  QString err;
};

// Runs the program of that name (or at that absolute path) from the build's program folder with no display in its
// environment; `platform` is the window system it may use. With `milliseconds` given, a program
// still running after that long is ended, and its status is then -1.
ProgramRun RunProgram(const QString& program, const QStringList& arguments, const QString& platform,
                      int milliseconds = -1);

// The same with one argument given as bytes, which need not be valid text.
ProgramRun RunProgramWithNativeArgument(const QString& program, const QByteArray& argument, const QString& platform,
                                        int milliseconds);
