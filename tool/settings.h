// The settings file (beside the program, or in the user's configuration folder): window placement, sprite path, last stamp, angle, target,
// modes, colours and zoom, kept in section "All" of ProgramFolder + ProgramName + ".ini".
#pragma once

#include <QString>

// SettingsFolder() + ProgramName + ".ini", whole however long the folder is: a cut path would name
// another file.
QString SettingsFilePath();

// Makes the settings file's sprite path `to` where it is `from`; every other line stays.
void ReplaceSpritePath(const QString& from, const QString& to);

// "get" loads the settings into ToolState and places the main window (ToolState.dialog) at the
// outer rectangle they hold; "save" writes them, the placement only while the window is neither
// maximised nor minimised. The mode is matched exactly; any other text does nothing.
void ExchangeSettings(const QString& mode);
