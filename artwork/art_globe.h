// The default sprite: a small globe on a fully transparent background.
#pragma once

#include <QImage>

namespace art {

inline constexpr int kGlobeSize = 96;

// A kGlobeSize square ARGB picture. Every pixel is either fully transparent (alpha 0, all
// channels 0) or fully opaque and never pure black, because sprites are drawn over black and
// black is the default transparent key: a soft edge would leave a dark fringe and a black
// pixel inside the globe would be keyed out as a hole.
QImage DrawGlobe();

}  // namespace art
