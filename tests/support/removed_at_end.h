// A file removed by the bytes of its name when a test ends.
#pragma once

#include <QByteArray>

#include <unistd.h>

#include <utility>

// Qt names the entries of a folder as text, so a file whose name is not valid UTF-8 cannot be
// named again by QTemporaryDir's removal, which then leaves the file and its folder behind. A test
// that makes such a file holds one of these, declared after its folder so that it goes first.
class RemovedAtEnd {
 public:
  explicit RemovedAtEnd(QByteArray native) : native_(std::move(native)) {}
  ~RemovedAtEnd() { ::unlink(native_.constData()); }
  RemovedAtEnd(const RemovedAtEnd&) = delete;
  RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;

 private:
  QByteArray native_;
};
