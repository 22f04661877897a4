// StampSprite: draws one copy of a sprite image onto a canvas, scaled by a zoom percentage and
// turned about its centre, with one colour left out, and reports where it landed.
#pragma once

#include <string>

#include "platform/messages.h"
#include "render/stamp_types.h"

// Reads and decodes `imagePath` (8-bit text, widened as a file name), scales the image by
// `zoomPercent`, turns it by `angle` radians (clockwise on the screen) inside a square whose side
// exceeds the image diagonal by about 6 pixels, and copies the square onto the canvas with id
// `canvasId` in `dialog` without the pixels of `transparentColor` (0x00BBGGRR). `target` is the
// image centre when `centered` is non-zero, else the unturned image's top-left corner. With
// `showOutlines` non-zero, red boxes outline the square and the unturned image and a blue 7 x 7 box
// marks the image centre. `stampRect` receives the square and `imageRect` the unturned image, both
// unclipped with inclusive right and bottom. The canvas ends up the current drawing target, in
// inclusive mode, repainted.
//
// A missing file only sounds the default beep and changes nothing else. A file that does not
// decode counts as a 0 x 0 image. A stamp too large for a bitmap draws no pixels of the image but
// still writes the rectangles, draws the outlines and repaints.
void StampSprite(HWND dialog, int canvasId, const std::string& imagePath, float angle, const StampPoint& target,
                 int centered, COLORREF transparentColor, int showOutlines, int zoomPercent, StampRect& stampRect,
                 StampRect& imageRect);
