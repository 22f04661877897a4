// Temporary files that writers fill beside the file they replace, and the clean-up of those that
// interrupted writers left.
#pragma once

#include <QByteArray>
#include <functional>

#include <sys/types.h>

// A new file with a fresh name of a fixed, short length in a given folder, so that it can be made
// beside any file whose name the file system takes. It is locked from the moment it has its name
// until it is closed, which tells a clean-up of another writer that it is in use; closing it
// removes it unless it was put in place.
// Writes a file's contents to the descriptor of a new file open at its start; false, with errno
// set, when it fails.
using ContentWriter = std::function<bool(int fd)>;

class TemporaryFile {
 public:
  // `folder` is empty (the current directory) or ends in '/'. valid() tells whether the file was
  // made; when it was not, errno says why.
  explicit TemporaryFile(const QByteArray& folder);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  TemporaryFile(TemporaryFile&& other) noexcept;
  TemporaryFile& operator=(TemporaryFile&&) = delete;

  bool valid() const { return fd_ >= 0; }
  const QByteArray& path() const { return path_; }

  // Gives the file the permission bits `mode`, writes `bytes` and flushes them to the disk.
  // False, with errno set, when any step fails.
  bool fill(const QByteArray& bytes, mode_t mode);
  // The same with what `write` writes instead of `bytes`.
  bool fill(const ContentWriter& write, mode_t mode);
  // Renames the file onto `target`; from then on closing leaves it there.
  bool placeAt(const QByteArray& target);

 private:
  int fd_ = -1;
  QByteArray path_;
  bool placed_ = false;
};

// The two name forms of the writers' own files: temporary files, which a clean-up removes once no
// writer holds them, and copies of old files kept aside while files are replaced, which it never
// removes (after a crash such a copy may be the only one left of a file).
enum class OwnFileKind { kTemporary, kKeptCopy };

// A name of the given form in `folder` (empty or ending in '/'), not taken by any entry when it was
// made; its length is fixed and short.
QByteArray FreshName(const QByteArray& folder, OwnFileKind kind);

// Removes from the folder of `target` what interrupted writers left: regular files with the
// temporary files' name form that no running writer holds locked, and those of older versions of
// the programs, named after the target with ".saving." and six characters. Nothing else is touched.
void RemoveLeftovers(const QByteArray& target);

// Writes all of `bytes` from the file's current offset. False, with errno set, when a write fails.
bool WriteAll(int fd, const QByteArray& bytes);

// The permission bits a new file gets from the process's umask.
mode_t NewFileMode();
