// File and folder tests with the rules the programs rely on.
#pragma once

#include <QByteArray>
#include <QString>

// True when `path` names an existing entry that is not a folder: an empty path, one holding "?"
// or "*", or one ending in ":" never exists. A symbolic link counts as an entry even when it
// dangles or loops, unless it leads to a folder. Never blocks, whatever the entry is.
bool FileExists(const QString& path);
// True when `path` names an existing folder (or a link to one).
bool FolderExists(const QString& path);
// Creates one folder, not its missing parents; failures are not reported.
void CreateFolder(const QString& path);
// Deletes one file (a link itself, never what it leads to; never a folder); failures are not
// reported.
void DeleteFileAt(const QString& path);
// Replaces the file at `path` with `bytes`, through a temporary file beside it that takes the old
// file's place only once every byte has been written, so that a failure at any point (a full disk
// included) leaves the old file whole. Returns whether the new file is in place.
bool ReplaceFileContents(const QString& path, const QByteArray& bytes);
