// The programs' logos. Rotamark's: a turned square stamped over a faded upright one. Spinmark's:
// a ring of squares, each turned further than the one before, fading behind the newest like a
// trail, as the demo stamps them along its circle.
#pragma once

#include <QPainter>

#include "artwork/art_picture.h"

namespace art {

// The logos' design grid: the painters draw into 0 ... kLogoGrid on both axes.
inline constexpr int kLogoGrid = 48;

// Paints rotamark's logo in its design grid.
void PaintLogo(QPainter& p);
// Paints spinmark's logo in the same grid.
void PaintDemoLogo(QPainter& p);

// Each logo at every size a desktop's icon theme asks for, 16 to 256 pixels, saved as "logo16"
// ... "logo256" and "spinmark16" ... "spinmark256".
PictureList DrawLogos();

}  // namespace art
