// Why a sprite image file cannot be stamped, for saying so to the user.
#pragma once

#include <QByteArray>
#include <QString>

enum class SpriteProblem { kNone, kMissing, kNotRegularFile, kCannotRead, kNotImage, kTooLarge };

// What keeps the entry at `nativePath` (in the file system's own bytes) from being opened as a
// sprite: it is missing (or a link to nothing), it is no regular file (a folder, a device, a pipe)
// or the user may not read it (or a folder on its way); kNone when nothing does. For a file that
// did not open, to tell why.
SpriteProblem EntryProblem(const QByteArray& nativePath);

// "missing", "not a regular file", "cannot be read", "not an image", "too large"; empty for kNone.
QString SpriteProblemText(SpriteProblem problem);
