// The open-file and save-file dialogs: Qt's own file dialog, never the desktop's.
#pragma once

#include <QPoint>
#include <QString>

#include "platform/messages.h"

// Lets the user pick one existing file and returns its full path, or an empty text when the dialog
// is cancelled. `filter` is one entry in Qt's form, "Description (*.a *.b)". The dialog starts in
// `initialFolder` with `initialName` in its name box; a name that holds a folder of its own opens
// that folder instead, and a folder that does not exist leaves the dialog where it would start
// anyway. It is window-modal to `owner`, whose outer top-left corner plus `offset` is where its
// own goes. The process's current directory is left as it was.
QString GetOpenFileName(HWND owner, const QString& filter, const QString& initialFolder, const QString& initialName,
                        QPoint offset);
// Lets the user name a file to write and returns its full path, or an empty text when the dialog
// is cancelled. `filters` are entries in Qt's form separated by ";;"; a name typed without a
// suffix gets `defaultSuffix`. Replacing an existing file is confirmed in the dialog. Placement,
// modality and the current directory as for GetOpenFileName.
QString GetSaveFileName(HWND owner, const QString& filters, const QString& defaultSuffix, const QString& initialFolder,
                        QPoint offset);
// The same for a file whose type the user chooses among `filters`: a name without any of their
// suffixes (none, or another, such as .gif) gets the first suffix of the chosen entry, before the
// dialog asks about replacing, so the name returned always has one of the filters' suffixes.
QString GetTypedSaveFileName(HWND owner, const QString& filters, const QString& initialFolder, QPoint offset);
