// Colour references (0x00BBGGRR) as the canvas engine takes them, and Qt's pixels.
#pragma once

#include <QRgb>

#include "platform/messages.h"

// Conversions between colour references and Qt's 0xFFRRGGBB pixels; the high byte of a colour
// reference is ignored.
QRgb ToQRgb(COLORREF color);
COLORREF ToColorRef(QRgb pixel);
// The system colours a new target starts with.
COLORREF SystemWindowTextColor();
COLORREF SystemButtonFaceColor();
