/*
 * Lets QUrl::fromUserInput work out the scheme before the desktop opens it.
 */
#include "platform/shell_open.h"

#include <QDesktopServices>
#include <QUrl>

bool ShellOpen(HWND, const QString& address) { return QDesktopServices::openUrl(QUrl::fromUserInput(address)); }
