// How the engine sets up and retires drawing targets; shared by the engine and the canvas control.
#pragma once

#include "canvas/canvas_engine.h"

// Gives a target the drawing state every new target starts with.
void ResetTargetState(DrawTarget& target);
// An uninitialised picture of that size, or a null image when the size is empty or beyond the cap.
QImage NewPicture(int width, int height);
// Makes `target` the current target when the thread has none.
void MakeCurrentIfNone(DrawTarget& target);
// Leaves no current target when `target`, which is about to go, is the current one.
void ForgetTarget(DrawTarget& target);
