#include "platform/shell_open.h"

#include <QDesktopServices>
#include <QUrl>

void ShellOpen(HWND, const QString& address) { QDesktopServices::openUrl(QUrl::fromUserInput(address)); }
