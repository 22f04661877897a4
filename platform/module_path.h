// The running program's own file path.
#pragma once

#include <QString>

// The absolute path of the running program file, with '/' separators, as it was when the program
// started: replacing or removing the file while the program runs does not change it.
QString ModuleFileName();
// Makes ModuleFileName() answer `path` instead, so that tests can run the tool from a temporary
// program folder; an empty path returns to the real one.
void OverrideModuleFileName(const QString& path);
