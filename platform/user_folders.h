// The folders where a user's own files go under the XDG base-directory rules, and who owns a folder.
#pragma once

#include <QString>

// $XDG_CONFIG_HOME, or ~/.config when it is unset, empty or not an absolute path; no trailing '/'.
QString ConfigHomeFolder();
// $XDG_STATE_HOME, or ~/.local/state likewise.
QString StateHomeFolder();
// $XDG_DATA_HOME, or ~/.local/share likewise.
QString DataHomeFolder();

// Whether the effective user owns the folder `path` (following links).
bool UserOwnsFolder(const QString& path);

// Creates the folder `path` with its missing parents, each only for the user (mode 0700 before the
// umask, as the XDG rules ask). Returns an empty text on success, otherwise why it failed, naming
// the part of the path that could not be made.
QString MakeFolderPath(const QString& path);
