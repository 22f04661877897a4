// Writes several files, and removes others, as one step: either every change is made or none.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/temporary_file.h"

struct FileToWrite {
  QString path;
  QByteArray bytes;
  // When set, writes the file's contents instead of `bytes`, so that a large file goes to the disk
  // as it is made.
  ContentWriter write = {};
};

// Writes each file's bytes to a temporary file in its folder, and only once all of them are
// written and flushed puts them in place, replacing what was there, and then removes the entries
// named in `removals` (a missing one is skipped; a link is removed itself, not what it leads to).
// Each path is written as ReplaceFileContents would (platform/file_replace.h): links of other
// users are not followed, only regular files are replaced, and a path that may not be written
// fails before anything is written; what interrupted writes left in the folders goes first.
//
// Every old file replaced or removed is kept aside until the whole step is done (a hard link, or
// where the file system has none, a rename to a hidden name). A failure puts every kept file back,
// removes the new files, and returns a one-line reason; success removes the kept files and returns
// an empty text. A crash while the files are put in place can leave part of them new; a kept file
// then stays beside them under its hidden name, so no old file is lost.
QString WriteFileSet(const std::vector<FileToWrite>& files, const QStringList& removals = {});
