// Where the tool's dialogs open, from the main window's outer top-left corner.
#pragma once

#include <QPoint>

constexpr QPoint kFileDialogOffset{100, 100};  // opening, saving and choosing a folder
constexpr QPoint kColorDialogOffset{200, 200};
