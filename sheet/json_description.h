// The JSON texture-atlas description most sprite-sheet loaders read:
//
//   { "frames": [ { "filename", "frame": { "x", "y", "w", "h" }, "rotated": false, "trimmed": false,
//                   "spriteSourceSize": { "x", "y", "w", "h" }, "sourceSize": { "w", "h" },
//                   "pivot": { "x", "y" }, "angle": degrees }, ... ],
//     "meta": { "app", "version", "image", "format": "RGBA8888", "size": { "w", "h" }, "scale": "1",
//               "sprite", "zoom", "key": "#RRGGBB", "cell": { "w", "h" }, "centre": { "x", "y" },
//               "columns", "rows" } }
//
// or, in the hash shape, "frames" as an object whose keys are the frame names, each frame with an
// "anchor" { "x", "y" } equal to its pivot, which is what PixiJS reads. A frames-only
// export names no image ("image" is empty) and gives the size of a frame.
#pragma once

#include <QByteArray>

#include "sheet/sheet_description.h"

enum class JsonFrames { kArray, kHash };

QByteArray DescribeAsJson(const DescribedSheet& sheet, JsonFrames shape);
