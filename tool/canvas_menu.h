// The canvas's context menu, opened by the right mouse button: the work commands with their keys,
// each greyed while it cannot act.
#pragma once

#include <QPoint>

class QMenu;
class QWidget;

// Makes a right click on the canvas open the menu.
void InstallCanvasMenu();
// Fills `menu` with one entry per work command, in menu order, each entry's data its command id.
void FillCanvasMenu(QMenu& menu);
// Opens the menu at `globalPosition` and sends the command picked to the main window.
void ShowCanvasMenu(QPoint globalPosition);
