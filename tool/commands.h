// The tool's commands, from the toolbar and the keyboard alike.
#pragma once

#include "platform/messages.h"

// Carries out the command whose id is the low word of wParam; the high word (the notification
// code) is not looked at, and ids that name no command do nothing.
void HandleCommand(WPARAM wParam);
// Lets the user pick the sprite image file; a chosen file becomes `spritePath` and the text of the
// file-name box.
void ChooseSpriteImage();
// The colour the user picks, or `color` when the dialog is cancelled.
COLORREF PickColor(COLORREF color);
