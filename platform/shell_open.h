// Opening a document or web page with the desktop's handler for it.
#pragma once

#include <QString>

#include "platform/messages.h"

// Opens `address`, a web address or a local file path, the way the desktop opens it, and returns
// whether the desktop had a way to open it. `owner` is the window asking; the desktop decides
// where the page shows.
bool ShellOpen(HWND owner, const QString& address);
