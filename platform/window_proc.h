// Replacing a control's window procedure: the new procedure sees the control's mouse button and
// move events as window messages before the control does.
#pragma once

#include "platform/messages.h"
#include "platform/mouse_capture.h"

// The procedure of a control that nobody replaced: it leaves every event to the control itself.
LRESULT DefaultControlProc(HWND control, unsigned message, WPARAM wParam, LPARAM lParam);

// Installs `proc` as the control's window procedure and returns the one it replaces; `proc` sees
// every move over the control, with or without a button held. A left press,
// or a move with the left button up, on a control that holds the mouse capture ends the capture
// before `proc` sees the message: the release it stands for never reached the control.
WNDPROC SetWindowProc(HWND control, WNDPROC proc);

LRESULT CallWindowProc(WNDPROC proc, HWND control, unsigned message, WPARAM wParam, LPARAM lParam);
