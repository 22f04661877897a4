// The session picture: the canvas picture kept between runs in "sprites/session.bmp", relative to
// the current directory, and the picture folder beside the program.
#pragma once

#include <QString>

QString SessionPicturePath();
// Creates the "sprites" folder beside the program when it is missing.
void EnsurePictureFolder();
// Deletes a session picture left without its settings file, so the start looks like a first run.
void DiscardStaleSessionPicture();
// Draws the session picture over the whole canvas when it exists; returns whether it existed
// (whether or not it could be read).
bool RestoreSessionPicture();
// Saves the canvas picture as the session picture.
void SaveSessionPicture();
