// The folder and the name of the running program file.
#pragma once

#include <QString>

// The folder of the running program file, up to and including its last '/'.
QString ProgramFolder();

// The program file's name after the last '/' and before the last dot that follows it; the whole name
// when it has no dot.
QString ProgramName();

// Whether the program keeps the user's files (its settings and the session picture) beside
// itself: when the user owns the program's folder and that folder lies outside /usr and /opt, as
// in a build folder or a per-user install. A system-wide install, whose folder belongs to root or
// lies below those prefixes (root included), keeps them in the user's XDG folders instead.
bool KeepsFilesBesideProgram();
