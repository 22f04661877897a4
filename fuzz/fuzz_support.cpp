/*
 * Gives fuzz targets their file access, their Qt application and their way of failing. The scratch
 * folder and the application are each set up once and reused by later inputs in the same process,
 * and failures to set up the folder or write a file end in the same abort as a failed check.
 */
#include "fuzz/fuzz_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

QString ScratchPath(const QString& name) {
  static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/rotamark-fuzz-XXXXXX"));
  if (!folder.isValid()) FailCheck("folder.isValid()", __FILE__, __LINE__, QStringLiteral("no scratch folder"));
  return folder.filePath(name);
}

void WriteFileBytes(const QString& path, const std::uint8_t* data, std::size_t size) {
  QFile file(path);
  // A short write counts as a failure too, so a target never goes on with a truncated input.
  const bool written =
      file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
      file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) == static_cast<qint64>(size);
  if (!written) FailCheck("written", __FILE__, __LINE__, QStringLiteral("cannot write ") + path);
}

// An unreadable file and an empty one give the same result.
QByteArray ReadFileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void StartOffscreenApplication() {
  if (QApplication::instance()) return;
  // Must be set before the application is constructed, which is when Qt picks its platform.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The image decoders warn about every broken file; printing that costs more than the fuzzing.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  // QApplication keeps referring to argc and argv, so they have to outlive this function.
  static int argc = 1;
  static char name[] = "rotamark-fuzz";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // lives as long as the process
}

void FailCheck(const char* condition, const char* file, int line, const QString& detail) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n  %s\n", file, line, condition, qPrintable(detail));
  std::fflush(stderr);
  std::abort();
}
