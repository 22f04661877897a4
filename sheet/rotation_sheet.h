// The pixels of a rotation sheet: every turn of a sprite in its own cell, transparent wherever the
// stamp leaves the canvas untouched.
#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "platform/messages.h"
#include "sheet/export_progress.h"
#include "sheet/sheet_layout.h"
#include "sheet/turnable_sprite.h"

// One frame's turn: in degrees for the description, and the radians the sprite is turned by.
struct FrameTurn {
  long double degrees;
  float radians;
};

struct SheetOptions {
  int padding = 0;
  bool powerOfTwo = false;
  // False makes no sheet image: each frame goes to `eachFrame` alone, and only a frame has to fit
  // within the largest picture.
  bool makeSheet = true;
  // Called with each frame's index and pixels, in order, on the calling thread; returning false
  // stops the rendering.
  std::function<bool(int k, const QImage& frame)> eachFrame;
  ProgressSteps* progress = nullptr;  // two steps a turn, counted on the calling thread; optional
  // Threads that turn frames side by side; the pixels are the same for any number.
  int jobs = 1;
};

struct RotationSheet {
  SheetLayout layout;
  QImage image;  // Format_ARGB32: drawn pixels opaque, all others 0; null when no sheet is made
};

// Turns `sprite` once for each of `turns` (at least one) with `key` (0x00BBGGRR) left out. Fails,
// setting a one-line `problem`, when no turn draws a pixel, when the sheet would exceed the
// largest picture (known as soon as the turns drawn so far make it so, before the others are
// drawn), or when `eachFrame` or the progress stops it.
std::optional<RotationSheet> RenderRotationSheet(const TurnableSprite& sprite, const std::vector<FrameTurn>& turns,
                                                 COLORREF key, QString& problem, const SheetOptions& options = {});
