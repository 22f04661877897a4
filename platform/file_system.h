// File and folder tests with the rules the programs rely on.
#pragma once

#include <QString>

// True when `path` names an existing entry that is not a folder: an empty path, one holding "?"
// or "*", or one ending in ":" never exists. Never blocks, whatever the entry is.
bool FileExists(const QString& path);
// True when `path` names an existing folder.
bool FolderExists(const QString& path);
// Creates one folder; failures are not reported.
void CreateFolder(const QString& path);
// Deletes one file; failures are not reported.
void DeleteFileAt(const QString& path);
