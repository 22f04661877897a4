// How the engine sets up, tracks and retires drawing targets; shared by the engine and the canvas
// control.
#pragma once

#include "canvas/draw_target.h"

// Gives a new target the drawing state every target starts with and makes it known to
// SelectTarget, until ForgetTarget.
void StartTarget(DrawTarget& target);
// An uninitialised picture of that size, or a null image when the size is empty or beyond the cap.
QImage NewPicture(int width, int height);
// Records that `area` of the target's picture changed since the screen last showed it.
void MarkChanged(DrawTarget& target, const QRect& area);
// Makes `target` the current target when the thread has none.
void MakeCurrentIfNone(DrawTarget& target);
// Retires `target`, which is about to go; there is no current target afterwards if it was that.
void ForgetTarget(DrawTarget& target);
