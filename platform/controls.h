// Control ids of child widgets, so that handlers can name a control by its window and id.
#pragma once

#include "platform/messages.h"

void SetDlgCtrlID(HWND control, int id);
// 0 when the widget carries no id.
int GetDlgCtrlID(HWND control);
// The child of `window` that was given that id (searched at any depth), or nullptr.
HWND GetDlgItem(HWND window, int id);
