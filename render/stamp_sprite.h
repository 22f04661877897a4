// StampSprite: draws one copy of a sprite image onto a canvas, scaled by a zoom percentage and
// turned about its centre, with one colour left out, and reports where it landed.
#pragma once

#include <QString>
#include <string>

#include "common/result.h"
#include "platform/messages.h"
#include "render/sprite_problem.h"
#include "render/stamp_types.h"

struct DrawTarget;

// How one stamp is drawn.
struct StampOptions {
  float angle = 0;          // radians, clockwise on the screen
  StampPoint target{0, 0};  // the image centre when centred, else the unturned image's top-left corner
  bool centered = false;
  COLORREF transparentColor = 0;  // 0x00BBGGRR; its pixels are left out
  bool showOutlines = false;      // red boxes round the square and the unturned image, a blue centre mark
  int zoomPercent = 100;
};

// Where a stamp landed: the work square and the unturned image, both unclipped with inclusive
// right and bottom; and why it drew no image, kNone when it drew one or had none to draw (a zoom
// that leaves no pixels).
struct StampRects {
  StampRect stamp;
  StampRect image;
  SpriteProblem problem = SpriteProblem::kNone;
};

// The stamp's rectangles, or why the sprite file is missing.
using StampOutcome = Result<StampRects, SpriteProblem>;

// Reads and decodes `imagePath`, scales the image by the zoom, turns it by the angle inside a
// square whose side exceeds the image diagonal by about 6 pixels, and copies the square onto
// `canvas` without the pixels of the transparent colour, then repaints the canvas. The canvas's
// drawing modes are as they were afterwards.
//
// A missing file only sounds the default beep and gives no rectangles. A file that does not decode
// counts as a 0 x 0 image. A stamp too large for a bitmap draws no pixels of the image but still
// gives the rectangles, draws the outlines and repaints.
StampOutcome StampSprite(DrawTarget& canvas, const QString& imagePath, const StampOptions& options);

// The same stamp onto the canvas with id `canvasId` in `dialog`, for a path in 8-bit text whose
// bytes name the file as they are, valid UTF-8 or not, and flags that are on when non-zero. `stampRect` and `imageRect`
// receive the rectangles. When the file exists the canvas ends up the current drawing target, in
// inclusive mode; a dialog without that canvas leaves no current target and gets the rectangles
// of a stamp drawn nowhere. A missing file changes nothing but sounds the beep. Gives why the stamp
// drew no image, kNone when it drew one.
SpriteProblem StampSprite(HWND dialog, int canvasId, const std::string& imagePath, float angle,
                          const StampPoint& target, int centered, COLORREF transparentColor, int showOutlines,
                          int zoomPercent, StampRect& stampRect, StampRect& imageRect);
