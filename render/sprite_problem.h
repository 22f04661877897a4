// Why a sprite image file cannot be stamped, for saying so to the user.
#pragma once

#include <QString>

enum class SpriteProblem { kNone, kMissing, kNotRegularFile, kCannotRead, kNotImage, kTooLarge };

// What keeps the file at `path` from being stamped at `zoomPercent`: it is missing (or a link to
// nothing), it is no regular file (a folder, a device, a pipe), the user may not read it (or a
// folder on its way), it holds no image that decodes, or the image is larger than the largest
// bitmap or its turned square at that zoom larger than the turn reaches. A file that passes the
// other tests is decoded in full, so call this when a stamp went wrong, not for every stamp.
SpriteProblem FindSpriteProblem(const QString& path, int zoomPercent);

// "missing", "not a regular file", "cannot be read", "not an image", "too large"; empty for kNone.
QString SpriteProblemText(SpriteProblem problem);
