// Colours as the "#RRGGBB" text of the command line and the sheet description.
#pragma once

#include <QString>
#include <optional>

#include "platform/messages.h"

// "#RRGGBB" for a colour reference (0x00BBGGRR); the high byte is ignored.
QString ColourText(COLORREF colour);
// The colour reference of exactly "#" and six hexadecimal digits (either case); nothing otherwise.
std::optional<COLORREF> ParseColourText(const QString& text);
