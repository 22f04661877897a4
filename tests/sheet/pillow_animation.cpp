/*
 * Reads an animation through a Python script run as a child process. The script prints a JSON
 * summary and leaves the raw pixels of frame k in k.rgba in a temporary folder, which must last
 * until the frames are loaded.
 */
#include "tests/sheet/pillow_animation.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

QImage ReadRgba(const QString& path, QSize size) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  // The image below trusts this length: 3 by 2 pixels need exactly 24 bytes.
  if (bytes.size() != 4LL * size.width() * size.height()) return {};
  QImage rgba(reinterpret_cast<const uchar*>(bytes.constData()), size.width(), size.height(), 4 * size.width(),
              QImage::Format_RGBA8888);
  // The image above only borrows the bytes of the local array, which are gone after the return.
  return rgba.convertToFormat(QImage::Format_ARGB32);  // a deep copy
}

}  // namespace

PillowAnimation ReadWithPillow(const QString& path) {
  PillowAnimation animation;
  QTemporaryDir folder;
  QProcess reader;
  reader.start(QStringLiteral(ROTAMARK_PILLOW_PYTHON), {QStringLiteral(ROTAMARK_READ_ANIMATION), path, folder.path()});
  // Waits without a time limit; a reader that never started also ends up here.
  if (!reader.waitForFinished(-1) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
    animation.problem = QStringLiteral("Pillow cannot read %1: %2").arg(path, reader.readAllStandardError());
    return animation;
  }
  const QJsonObject summary = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
  animation.format = summary[QStringLiteral("format")].toString();
  const QJsonArray size = summary[QStringLiteral("size")].toArray();
  animation.size = QSize(size[0].toInt(), size[1].toInt());
  animation.frames = summary[QStringLiteral("frames")].toInt();
  animation.loop = summary[QStringLiteral("loop")].toVariant();
  for (const QJsonValue duration : summary[QStringLiteral("durations")].toArray()) {
    // A duration that is not a number becomes -1 and keeps its place in the list.
    animation.durations.push_back(duration.toDouble(-1));
  }
  for (int k = 0; k < animation.frames; ++k) {
    // A frame that cannot be read adds a null image, so later frames keep their index.
    animation.images.push_back(ReadRgba(folder.filePath(QStringLiteral("%1.rgba").arg(k)), animation.size));
  }
  return animation;
}
