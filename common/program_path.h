// The folder and the name of the running program file.
#pragma once

#include <QString>

// The folder of the running program file, up to and including its last '/'.
QString ProgramFolder();

// The program file's name after the last '/' and before the last dot that follows it; the whole name
// when it has no dot.
QString ProgramName();
