// The tool's main window: its creation, its event callback, the layout of its controls and its
// start-up and shut-down sequences.
#pragma once

#include "platform/messages.h"

class DialogWindow;
struct DrawTarget;

// Creates the main window and its three own controls, hidden, with the creation geometry, and
// starts ToolState afresh.
DialogWindow* CreateMainWindow();
// Creates the main window and runs it until it is destroyed; the signals that ask the program to
// end close it.
void RunMainWindow();

LRESULT MainWindowCallback(HWND window, unsigned message, WPARAM wParam, LPARAM lParam);
// Fits the canvas and the file-name box to the client area.
void LayoutControls();
// Prints the four instruction lines on the canvas.
void DrawInstructions(DrawTarget& canvas);
