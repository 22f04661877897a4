#include "sheet/file_set.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/file_name_text.h"
#include "platform/temporary_file.h"
#include "platform/write_target.h"

namespace {

constexpr int kMostLinkAttempts = 100;

QString Problem(const char* action, const QString& path, const QString& reason) {
  return QStringLiteral("cannot %1 %2: %3").arg(QLatin1String(action), path, reason);
}

QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QByteArray FolderOf(const QByteArray& path) { return path.left(path.lastIndexOf('/') + 1); }

// One entry the step changes: a file to write, or one to remove.
struct Change {
  QString path;                              // as the caller named it, for the reason
  QByteArray target;                         // the entry changed
  std::optional<TemporaryFile> replacement;  // the new bytes; none for a removal
  bool existed = false;
  QByteArray kept;          // the old file's name aside, when it was kept
  bool keptByLink = false;  // kept by a hard link, so the old name still holds it
  bool done = false;
};

// Keeps the old file aside under a hidden name: a hard link where the file system makes one, so
// the old name stays in place, otherwise a rename. A link fails for a moment while another writer
// renames a new file over the old one, and is then made again to the file that took its place; an
// old file that is gone leaves nothing to keep.
bool KeepAside(Change& change, bool preferLink) {
  change.kept = FreshName(FolderOf(change.target), OwnFileKind::kKeptCopy);
  for (int attempt = 0; preferLink && attempt < kMostLinkAttempts; ++attempt) {
    change.keptByLink = ::link(change.target.constData(), change.kept.constData()) == 0;
    if (change.keptByLink) return true;
    if (errno != ENOENT) break;
    struct stat entry {};
    if (::lstat(change.target.constData(), &entry) != 0 && errno == ENOENT) {
      change.kept.clear();
      return true;
    }
  }
  if (std::rename(change.target.constData(), change.kept.constData()) == 0) return true;
  const bool gone = errno == ENOENT;
  change.kept.clear();
  return gone;
}

// Makes one change: keeps the old file aside, then renames the new one over it (or, for a
// removal, only keeps it aside).
bool Make(Change& change) {
  if (change.existed && !KeepAside(change, change.replacement.has_value())) return false;
  change.done = !change.replacement || change.replacement->placeAt(change.target);
  if (!change.done && !change.kept.isEmpty()) {
    const int reason = errno;
    if (change.keptByLink) {
      ::unlink(change.kept.constData());
    } else {
      std::rename(change.kept.constData(), change.target.constData());
    }
    errno = reason;
  }
  return change.done;
}

// Takes a change back: the kept file returns to its name, or a new file that had none goes.
void Undo(const Change& change) {
  if (!change.kept.isEmpty()) {
    std::rename(change.kept.constData(), change.target.constData());
  } else if (change.replacement) {
    ::unlink(change.target.constData());
  }
}

// Prepares a file to write: its place, what interrupted writes left there, and a temporary file
// holding its bytes. Empty on success, otherwise the reason.
QString PrepareWrite(const FileToWrite& file, std::vector<Change>& changes) {
  const WriteTarget target = ResolveWriteTarget(NativeFileName(file.path));
  if (target.path.isEmpty()) return Problem("write", file.path, target.problem);
  RemoveLeftovers(target.path);
  TemporaryFile temporary(FolderOf(target.path));
  const mode_t mode = target.exists ? target.mode : NewFileMode();
  if (!temporary.valid() || !(file.write ? temporary.fill(file.write, mode) : temporary.fill(file.bytes, mode))) {
    return Problem("write", file.path, Reason(errno));
  }
  changes.push_back({file.path, target.path, std::move(temporary), target.exists, {}, false, false});
  return {};
}

// Prepares an entry to remove: missing is fine, a folder or a device is refused.
QString PrepareRemoval(const QString& path, std::vector<Change>& changes) {
  const QByteArray native = NativeFileName(path);
  struct stat entry {};
  if (::lstat(native.constData(), &entry) != 0) {
    return errno == ENOENT ? QString() : Problem("remove", path, Reason(errno));
  }
  if (!S_ISREG(entry.st_mode) && !S_ISLNK(entry.st_mode)) {
    return Problem("remove", path,
                   QLatin1String(S_ISDIR(entry.st_mode) ? "it is a folder" : "it is not a regular file"));
  }
  changes.push_back({path, native, std::nullopt, true, {}, false, false});
  return {};
}

}  // namespace

QString WriteFileSet(const std::vector<FileToWrite>& files, const QStringList& removals) {
  std::vector<Change> changes;
  changes.reserve(files.size() + static_cast<std::size_t>(removals.size()));
  for (const FileToWrite& file : files) {
    if (QString problem = PrepareWrite(file, changes); !problem.isEmpty()) return problem;
  }
  for (const QString& path : removals) {
    if (QString problem = PrepareRemoval(path, changes); !problem.isEmpty()) return problem;
  }
  for (Change& change : changes) {
    if (Make(change)) continue;
    const QString problem = Problem(change.replacement ? "write" : "remove", change.path, Reason(errno));
    for (const Change& made : changes) {
      if (made.done) Undo(made);
    }
    return problem;
  }
  for (const Change& change : changes) {
    if (!change.kept.isEmpty()) ::unlink(change.kept.constData());
  }
  return {};
}
