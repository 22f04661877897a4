// The toolbar across the top of the main window, its pictures and its tooltips.
#pragma once

#include <QImage>

#include "platform/messages.h"

class QToolButton;

// Makes ToolState.imageList anew: the ten icons, then the swatches of the two colours.
void BuildToolbarImages();
// A 16 x 16 picture filled with `color`, opaque everywhere, drawn through the canvas engine; the
// canvas is the drawing target again afterwards.
QImage MakeColorSwatch(COLORREF color);
// Creates the toolbar control ID_TOOLBAR from ToolState; there must be none when it is called.
void BuildToolbar();
// Removes the toolbar control ID_TOOLBAR from the window at once, so that BuildToolbar can follow;
// the old control is deleted once the event being handled (perhaps a click on it) has finished.
void DestroyToolbar();
// Sets the checked looks of the three mode buttons from the flags, once the current handler returns.
void SyncToolbarChecks();
// Answers a tooltip text request (WM_NOTIFY) of the toolbar.
void SupplyTooltipText(LPARAM lParam);

// The toolbar's button for a command id; nullptr without a toolbar or without such a button.
QToolButton* ToolbarButton(int commandId);
