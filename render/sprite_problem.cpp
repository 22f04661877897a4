#include "render/sprite_problem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "canvas/canvas_engine.h"
#include "platform/file_name_text.h"
#include "platform/file_system.h"
#include "render/sprite_file.h"
#include "render/stamp_geometry.h"
#include "render/turned_stamp.h"

namespace {

bool Forbidden(int error) { return error == EACCES || error == EPERM; }

// What keeps the entry at `native` from being opened as a sprite, kNone when nothing does.
SpriteProblem EntryProblem(const QByteArray& native) {
  struct stat entry {};
  const bool found = ::stat(native.constData(), &entry) == 0;
  const int error = errno;
  if (found && S_ISDIR(entry.st_mode)) return SpriteProblem::kNotRegularFile;
  if (!NativeFileExists(native) || !found) {
    return !found && Forbidden(error) ? SpriteProblem::kCannotRead : SpriteProblem::kMissing;
  }
  if (!S_ISREG(entry.st_mode)) return SpriteProblem::kNotRegularFile;
  const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Forbidden(errno) ? SpriteProblem::kCannotRead : SpriteProblem::kMissing;
  ::close(fd);
  return SpriteProblem::kNone;
}

}  // namespace

SpriteProblem FindSpriteProblem(const QString& path, int zoomPercent) {
  const QByteArray native = NativeFileName(path);
  if (const SpriteProblem problem = EntryProblem(native); problem != SpriteProblem::kNone) return problem;
  SpriteFile file(native);
  const QSize header = file.HeaderSize();
  if (header.isEmpty()) return SpriteProblem::kNotImage;
  // The stamp makes a bitmap of the decoded image and of the part of the scaled image it shows,
  // never of the scaled image or the turned square as a whole: only the image and the turn's reach
  // bound what draws.
  const StampGeometry g = ComputeStampGeometry(header.width(), header.height(), 0, {0, 0}, 1, zoomPercent);
  const bool drawn = g.W > 0 && g.H > 0;
  if (drawn && (!BitmapFitsCap(header.width(), header.height()) || g.S > kLargestTurnedSide)) {
    return SpriteProblem::kTooLarge;
  }
  return file.Decode().isNull() ? SpriteProblem::kNotImage : SpriteProblem::kNone;
}

QString SpriteProblemText(SpriteProblem problem) {
  switch (problem) {
    case SpriteProblem::kMissing: return QStringLiteral("missing");
    case SpriteProblem::kNotRegularFile: return QStringLiteral("not a regular file");
    case SpriteProblem::kCannotRead: return QStringLiteral("cannot be read");
    case SpriteProblem::kNotImage: return QStringLiteral("not an image");
    case SpriteProblem::kTooLarge: return QStringLiteral("too large");
    case SpriteProblem::kNone: break;
  }
  return {};
}
