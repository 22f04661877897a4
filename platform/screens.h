// The screens the window system reports, for keeping top-level windows within reach.
#pragma once

#include <QRect>

// Whether some part of `outer` (a window's outer rectangle, in screen pixels) lies on a screen.
bool IsOnSomeScreen(const QRect& outer);
// `outer` moved, with its size, into the work area of the screen nearest to it; where it is larger
// than that area, its top-left corner goes to the area's top-left corner. Unchanged when the
// window system reports no screen.
QRect MovedOntoNearestScreen(const QRect& outer);
