// Message boxes: a question with buttons that waits for the answer without blocking other windows.
#pragma once

#include <QString>

#include "platform/messages.h"

// Button and icon choices of `type`.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// Shows `text` under `caption` with the buttons and icon of `type` and returns the button pressed.
// Without an owner the box has no parent and is modeless: while it waits (in a local event loop)
// every window keeps taking the mouse, while keys aimed at a window that is no dialog or menu go
// to the newest waiting box; keys aimed at a dialog or a menu stay with it. With an owner it is window-modal to the
// owner.
// Esc and the box's close button answer IDCANCEL when the box has a Cancel button.
int MessageBoxW(HWND owner, const QString& text, const QString& caption, unsigned type);
