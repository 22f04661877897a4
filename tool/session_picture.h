// The session picture: the canvas picture kept between runs in "sprites/session.bmp", relative to
// the current directory, and the picture folder beside the program.
#pragma once

#include <QString>

// "sprites/session.bmp", resolved against the current directory.
QString SessionPicturePath();
// Creates ProgramFolder + "sprites" when it is not a folder yet; a file of that name stays.
void EnsurePictureFolder();
// Deletes a session picture left without its settings file, so the start looks like a first run.
void DiscardStaleSessionPicture();
// When the session picture exists as a file, draws it stretched over the whole canvas and returns
// true, whether or not it could be read as a bitmap (when not, standard error says why and the
// exit replaces it); otherwise returns false and draws nothing.
bool RestoreSessionPicture();
// Saves the canvas picture as the session picture, replacing any earlier file.
void SaveSessionPicture();
