// Replacing a file's contents so that a failure or an interruption never loses what it held.
#pragma once

#include <QByteArray>
#include <QString>

// Replaces the file at `path` (or the file a symbolic link there leads to) with `bytes`.
//
// Where the folder takes new files, the bytes go to a temporary file beside the target, named
// after it ("<name>.saving.XXXXXX"), that takes the old file's place only once every byte has been
// written, so that a failure at any point (a full disk included) leaves the old file whole. A
// replaced file keeps its permissions; a new one gets those the process's umask allows.
//
// Where the folder refuses new files but the file itself may be written (a shared installation
// whose two files the administrator made writable for a user), the file is rewritten in place; the
// room for the new bytes is claimed first, so a full disk still leaves the old file whole.
//
// Before saving, what an earlier, interrupted save of the same file left beside it is removed:
// a temporary file of that name that no running save holds. Nothing else is touched.
//
// Returns whether the new bytes are in place; when they are not, errno says why.
bool ReplaceFileContents(const QString& path, const QByteArray& bytes);
