// Where a write of a path may land, by the rules every writer of the programs keeps.
#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

struct WriteTarget {
  QByteArray path;      // the file to write, in the file system's own bytes; empty when refused
  bool exists = false;  // whether a regular file is there now
  mode_t mode = 0;      // its permission bits, when it exists
  QString problem;      // why the path may not be written, when refused
};

// Resolves `path` for writing. A symbolic link is followed only when it belongs to the user, link
// by link (the rule the kernel keeps in sticky folders, applied everywhere, since a link planted by
// someone else would turn the write onto a file of theirs or of the user's choosing). What the path
// ends at must be a regular file or nothing yet: a folder, a device, a pipe or a socket is never
// replaced. A refusal sets `problem` to a short reason such as "it is a link of another user".
WriteTarget ResolveWriteTarget(const QString& path);
// The same for a path in the file system's own bytes, which need not be valid text.
WriteTarget ResolveWriteTarget(QByteArray native);
