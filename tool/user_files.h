// Where the tool keeps a user's files. Beside the program (a build folder, a per-user install):
// the settings file ProgramFolder + ProgramName + ".ini" and the session picture
// "sprites/session.bmp" below the current directory. For a system-wide install
// (KeepsFilesBesideProgram() is false): the settings in $XDG_CONFIG_HOME/rotamark/ and the
// session picture in $XDG_STATE_HOME/rotamark/sprites/.
#pragma once

#include <QString>

// The folder of the settings file, ending in '/'.
QString SettingsFolder();
// The session picture's path: relative to the current directory beside the program, absolute in
// the XDG folders.
QString SessionPictureFile();

// Makes the folders the files go into. Beside the program that is ProgramFolder + "sprites", made
// silently when missing. In the XDG folders both folders are made with their parents, a failure
// is shown in a message box and on standard error, and the settings and session picture that an
// earlier version kept in $XDG_DATA_HOME/rotamark are moved over, the copies of the programs that
// it made there removed.
void PrepareUserFileFolders();
