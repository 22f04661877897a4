// The program's logo: a turned square stamped over a faded upright one.
#pragma once

#include "artwork/art_picture.h"

namespace art {

// The logo at 16, 24, 32 and 48 pixels, saved as "logo16" ... "logo48".
PictureList DrawLogos();

}  // namespace art
