#include "render/sprite_problem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_system.h"

namespace {

bool Forbidden(int error) { return error == EACCES || error == EPERM; }

}  // namespace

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
