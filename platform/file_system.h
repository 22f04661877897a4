// File and folder tests with the rules the programs rely on.
#pragma once

#include <QByteArray>
#include <QString>

// True when `path` names an existing entry that is not a folder: an empty path, one holding "?"
// or "*", or one ending in ":" never exists. A symbolic link counts as an entry even when it
// dangles or loops, unless it leads to a folder. Never blocks, whatever the entry is.
bool FileExists(const QString& path);
// The same for a path in the file system's own bytes, which need not be valid text.
bool NativeFileExists(const QByteArray& nativePath);
// The rules of the name alone: false for an empty path, one holding "?" or "*", or one ending in
// ":", which never exist whatever the file system holds.
bool NativeNameMayExist(const QByteArray& nativePath);
// True when `path` names an existing folder (or a link to one).
bool FolderExists(const QString& path);
// Creates one folder, not its missing parents; failures are not reported.
void CreateFolder(const QString& path);
// Puts "<program>: <text>" on standard error, for the file problems of writers and readers that
// have no other way to tell the user.
void ReportFileProblem(const QString& text);
// Deletes one file (a link itself, never what it leads to; never a folder); failures are not
// reported.
void DeleteFileAt(const QString& path);
