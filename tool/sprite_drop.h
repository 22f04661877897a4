// Sprite image files dropped from a file manager: onto the canvas one becomes the sprite and is
// stamped where it was dropped, as a click there stamps; onto the rest of the main window it only
// fills the path box. Only existing local regular files are taken (a file:// address without a
// host or with "localhost"); the drop cursor refuses anything else.
#pragma once

// Makes the main window, its canvas and its path box take dropped files.
void InstallSpriteDrop();
