// The settings file beside the program: window placement, sprite path, last stamp, angle, target,
// modes, colours and zoom.
#pragma once

#include <QString>

// ProgramFolder + ProgramName + ".ini".
QString SettingsFilePath();
// "get" loads the settings into ToolState and the main window, "save" writes them; any other
// text does nothing.
void ExchangeSettings(const QString& mode);
