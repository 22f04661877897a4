// The program's logo: a turned square stamped over a faded upright one.
#pragma once

#include <QPainter>

#include "artwork/art_picture.h"

namespace art {

// The logo's design grid: PaintLogo draws into 0 ... kLogoGrid on both axes.
inline constexpr int kLogoGrid = 48;

// Paints the logo in its design grid.
void PaintLogo(QPainter& p);

// The logo at every size a desktop's icon theme asks for, 16 to 256 pixels, saved as "logo16" ...
// "logo256".
PictureList DrawLogos();

}  // namespace art
