// A folder, or a file, made read-only for the life of a test.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// Makes an entry immutable while it lives, so that it can be neither written, renamed, replaced,
// linked nor removed, by any user. Setting the attribute needs a privileged user and a file system
// that has it; `held()` tells whether it worked.
class ImmutableEntry {
 public:
  explicit ImmutableEntry(const QString& path);
  ~ImmutableEntry();
  ImmutableEntry(const ImmutableEntry&) = delete;
  ImmutableEntry& operator=(const ImmutableEntry&) = delete;

  bool held() const { return held_; }

 private:
  bool set(bool on) const;

  QByteArray native_;
  bool held_ = false;
};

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
  QByteArray native_;
  bool folder_;
  std::unique_ptr<ImmutableEntry> immutable_;
};
