// The speed demo's window: a canvas that fills it and a timer that stamps 25 times a tick.
#pragma once

#include "platform/messages.h"

class DialogWindow;

// Creates the hidden window with its canvas and starts DemoState afresh.
DialogWindow* CreateDemoWindow();
LRESULT DemoCallback(HWND window, unsigned message, WPARAM wParam, LPARAM lParam);
