// Writes several files as one: either every file is in place or none of them changed.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

struct FileToWrite {
  QString path;
  QByteArray bytes;
};

// Writes each file's bytes to a temporary file beside it, and only once all of them are written
// and flushed renames them into place, replacing what was there. A path that names a folder fails
// before anything is written. A failure removes every temporary file and every file already
// renamed (a rename can fail only in rare cases, such as a file of another user in a shared
// folder), and returns a one-line reason; success returns an empty text.
QString WriteFileSet(const std::vector<FileToWrite>& files);
