// Mouse capture: which control holds it, if any, and the ways the system takes it away.
#pragma once

#include "platform/messages.h"

// Qt keeps delivering the moves of a held button to the control that took the press, so capture
// is tracked rather than taken. The system takes it away when the control's window is hidden or
// minimised or a modal dialog blocks it; the control's replacement procedure (window_proc.h) ends
// it too when a left press or a move with the left button up shows a release that never came.
void SetCapture(HWND control);
HWND GetCapture();
void ReleaseCapture();
