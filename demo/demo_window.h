// The speed demo's window: a canvas that fills it and a timer that stamps 25 times a tick.
#pragma once

#include <QString>

#include "platform/messages.h"

class DialogWindow;

// The sprite the demo stamps unless told otherwise, relative to the current directory.
constexpr const char* kDefaultDemoSprite = "sprites/world.png";

// Creates the hidden window with its canvas and starts DemoState afresh; the demo will stamp
// `spritePath`.
DialogWindow* CreateDemoWindow(const QString& spritePath = QString::fromLatin1(kDefaultDemoSprite));
LRESULT DemoCallback(HWND window, unsigned message, WPARAM wParam, LPARAM lParam);
