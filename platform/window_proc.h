// Replacing a control's window procedure: the new procedure sees the control's mouse button and
// move events as window messages before the control does.
#pragma once

#include "platform/messages.h"

// The procedure of a control that nobody replaced: it leaves every event to the control itself.
LRESULT DefaultControlProc(HWND control, unsigned message, WPARAM wParam, LPARAM lParam);

// Installs `proc` as the control's window procedure and returns the one it replaces.
WNDPROC SetWindowProc(HWND control, WNDPROC proc);

LRESULT CallWindowProc(WNDPROC proc, HWND control, unsigned message, WPARAM wParam, LPARAM lParam);

// Mouse capture: which control holds it, if any. Qt keeps delivering the moves of a held button to
// the control that took the press, so capture only has to be tracked.
void SetCapture(HWND control);
HWND GetCapture();
void ReleaseCapture();
