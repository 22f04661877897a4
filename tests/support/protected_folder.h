// A folder, or a file, made read-only for the life of a test.
#pragma once

#include <QByteArray>
#include <QString>

// Keeps a folder from taking new entries (or a file from being written) while it lives.
// Permissions do not bind a privileged user, so the immutable attribute is set as well where the
// user and the file system allow it.
class ProtectedFolder {
 public:
  explicit ProtectedFolder(const QString& path);
  ~ProtectedFolder();
  ProtectedFolder(const ProtectedFolder&) = delete;
  ProtectedFolder& operator=(const ProtectedFolder&) = delete;

  // Whether creating an entry in the folder (writing the file) now fails.
  bool isProtected() const;

 private:
  bool setImmutable(bool on) const;

  QByteArray native_;
  bool folder_;
  bool immutable_ = false;
};
