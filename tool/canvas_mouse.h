// The mouse on the canvas: click to stamp, Ctrl-drag to move the last stamp, wheel to turn it.
#pragma once

#include "platform/messages.h"

// The canvas's replacement window procedure. A left press stamps the sprite at the cursor, or,
// with Ctrl inside the last stamp's square, starts a drag that restamps it under every move until
// the release; the release puts the focus back in the file-name box. Every message is then passed
// on to the canvas's own procedure, whose result is returned.
LRESULT CanvasMouseProc(HWND window, unsigned message, WPARAM wParam, LPARAM lParam);

// One wheel message on the main window: every whole notch (WHEEL_DELTA) of the distance turned so
// far turns the angle by 5 degrees in the wheel's direction, shows it in the angle label and
// restamps the sprite at the unchanged target; a distance of 0 restamps at the shown angle.
void HandleMouseWheel(WPARAM wParam);
