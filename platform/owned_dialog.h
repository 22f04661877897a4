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

// Qt's own dialogs keep their history, last folder and custom colours in a per-user settings file
// under ~/.config; the programs keep such state for the run only and write no file but their own.
// Points Qt's per-user settings where no file can be, so that a dialog made afterwards neither
// reads nor writes any.
void KeepDialogStateToTheRun();
