// Helpers that make the faults: folders that refuse new entries, a file system that is full, a
// watchdog against hangs, and small files written byte by byte.
#pragma once

#include <QByteArray>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <functional>

#include "tests/support/protected_folder.h"

// A memory file system of `bytes` mounted over a folder while it lives, hiding what the folder
// held. Mounting needs a privileged user; `mounted()` tells whether it worked.
class TinyDisk {
 public:
  TinyDisk(const QString& folder, int bytes);
  ~TinyDisk();
  TinyDisk(const TinyDisk&) = delete;
  TinyDisk& operator=(const TinyDisk&) = delete;

  bool mounted() const { return mounted_; }
  QString error() const { return error_; }

 private:
  QByteArray native_;
  bool mounted_ = false;
  QString error_;
};

// Writes a file of zeros at `path` until the file system has no room left; returns the bytes written.
qint64 FillDisk(const QString& path);

// Makes every later fallocate call of this process fail with EOPNOTSUPP, as a file system without
// it (NFSv3 and others) answers; returns whether that worked. It cannot be undone, so it is meant
// for a child process (InChildProcess) or a test program of its own.
bool DenyFallocate();

// Starts `body` in a forked child process, which exits with the status it returns; returns the
// child's process id, or -1. Call it from one thread only: a child forked while another thread
// holds a lock (of the allocator, say) can wait for it for ever.
int StartChildProcess(const std::function<int()>& body);
// Waits for a child and returns the status it exits with, or -1 when it could not be made or
// ended by a signal.
int WaitForChildProcess(int child);
// Both at once: runs `body` in a child process and returns its exit status.
int InChildProcess(const std::function<int()>& body);

// A user other than the one running the tests, for the entries that user plants.
constexpr unsigned kOtherUser = 65534;  // nobody

// Makes a symbolic link at `path` to `target` and gives it to kOtherUser, as if that user had made
// it; needs a privileged user. Returns whether it worked.
bool PlantLinkOfAnotherUser(const QString& target, const QString& path);

// Collects what the process writes to standard error while it lives.
class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // What was written so far.
  QByteArray text() const;

 private:
  int saved_ = -1;
  int file_ = -1;
};

// Ends the process with SIGALRM when it lives longer than `seconds`, so that a hang fails the
// test instead of stalling the run.
class Watchdog {
 public:
  explicit Watchdog(unsigned seconds);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
};

void WriteBytes(const QString& path, const QByteArray& bytes);
// The whole file, or "<unreadable>".
QByteArray ReadBytes(const QString& path);
// The names in a folder, hidden ones included, sorted.
QStringList EntriesOf(const QString& folder);
// Where a symbolic link points, or "<no link>".
QString LinkTarget(const QString& path);

// The 54 header bytes of an uncompressed 24-bit BMP file of width x height pixels.
QByteArray BmpHeader(int width, int height);
// A complete uncompressed 24-bit BMP file of width x height pixels of one colour, bottom row first.
QByteArray SolidBmp(int width, int height, QRgb color);
// Bytes in one row of such a file: width x 3, padded to a multiple of 4.
int BmpStride(int width);
constexpr int kBmpHeaderBytes = 54;
