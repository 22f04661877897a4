// What the fuzz targets share: a scratch folder for the files they make from the input, an
// offscreen QApplication, and a check that stops the run with a message when a property fails.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// A path in this process's own scratch folder, which is made on first use and removed at exit.
QString ScratchPath(const QString& name);
// Writes the bytes to `path`, replacing the file.
void WriteFileBytes(const QString& path, const std::uint8_t* data, std::size_t size);
// The whole file at `path`, or an empty array.
QByteArray ReadFileBytes(const QString& path);

// Makes the one QApplication of the process, on the offscreen platform, with Qt's messages silenced.
void StartOffscreenApplication();

// Prints what failed and aborts, so that libFuzzer keeps the input as a crash.
[[noreturn]] void FailCheck(const char* condition, const char* file, int line, const QString& detail);

#define FUZZ_CHECK(condition, detail)                                      \
  do {                                                                     \
    if (!(condition)) FailCheck(#condition, __FILE__, __LINE__, (detail)); \
  } while (false)
