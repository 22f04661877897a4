// The colour dialog: Qt's own colour dialog, never the desktop's.
#pragma once

#include <QPoint>
#include <array>

#include "platform/messages.h"

// Lets the user pick a colour, starting from the low 24 bits of `color`. The 16 custom colour
// slots show `customColors` and are copied back into it when the dialog closes, however it closes.
// On OK `color` becomes the chosen colour and the result is true; otherwise `color` is left alone.
// The dialog is window-modal to `owner`, whose outer top-left corner plus `offset` is where its own
// goes.
bool ChooseColor(HWND owner, COLORREF& color, std::array<COLORREF, 16>& customColors, QPoint offset);
