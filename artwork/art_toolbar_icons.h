// The nine 24 x 24 toolbar pictures.
#pragma once

#include "artwork/art_picture.h"

namespace art {

inline constexpr int kToolbarIconSize = 24;

// "xopen", "xclear", "xreset", "xcentered", "xautoclear", "xhelp", "xonlyone", "xoutlines"
// and "xzoom", each kToolbarIconSize square.
PictureList DrawToolbarIcons();

}  // namespace art
