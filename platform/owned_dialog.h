// Running a common dialog for an owner window: window-modal, placed relative to the owner.
#pragma once

#include <QPoint>

#include "platform/messages.h"

class QDialog;

// Moves the dialog so that its top-left corner lies `offset` from the owner's outer top-left
// corner (both in screen coordinates), then runs it window-modal to the owner: the owner takes no
// input until it closes. True when the dialog was accepted; a dialog that its owner took with it
// while it ran counts as cancelled.
bool RunOwnedDialog(QDialog* dialog, HWND owner, QPoint offset);
