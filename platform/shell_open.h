// Opening a document or web page with the desktop's handler for it.
#pragma once

#include <QString>

#include "platform/messages.h"

// Opens `address`, a web address or a local file path, the way the desktop opens it. Whether that
// works is not reported. `owner` is the window asking; the desktop decides where the page shows.
void ShellOpen(HWND owner, const QString& address);
