// The nine 24 x 24 toolbar pictures.
#pragma once

#include "artwork/art_picture.h"

namespace art {

inline constexpr int kToolbarIconSize = 24;

// "xopen", "xclear", "xreset", "xcentered", "xautoclear", "xhelp", "xonlyone", "xoutlines"
// and "xzoom", each kToolbarIconSize square, with dark line art for light palettes; then the same
// nine with light line art for dark palettes, named with kDarkPaletteSuffix ("xopen-dark" ...).
PictureList DrawToolbarIcons();

}  // namespace art
