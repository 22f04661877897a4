// The pixels of a rotation sheet: every turn of a sprite in its own cell, transparent wherever the
// stamp leaves the canvas untouched.
#pragma once

#include <QImage>
#include <QString>
#include <optional>
#include <vector>

#include "platform/messages.h"
#include "sheet/sheet_layout.h"
#include "sheet/turnable_sprite.h"

// One frame's turn: in degrees for the description, and the radians the sprite is turned by.
struct FrameTurn {
  long double degrees;
  float radians;
};

struct RotationSheet {
  SheetLayout layout;
  QImage image;  // Format_ARGB32: drawn pixels opaque, all others 0
};

// Turns `sprite` once for each of `turns` (at least one) with `key` (0x00BBGGRR) left out. Fails,
// setting a one-line `problem`, when no turn draws a pixel or the sheet would exceed the largest
// picture.
std::optional<RotationSheet> RenderRotationSheet(const TurnableSprite& sprite, const std::vector<FrameTurn>& turns,
                                                 COLORREF key, QString& problem);
