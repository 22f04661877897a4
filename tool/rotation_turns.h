// The turns of a rotation export, each the angle the tool holds for that many degrees: the degrees
// in single precision, as the tool keeps them, turned into radians by the tool's own conversion,
// so that each frame is the stamp the tool shows at that angle.
#pragma once

#include <vector>

#include "sheet/rotation_sheet.h"

// `frames` turns a full turn apart divided evenly: frame k at first + k x 360 / frames degrees,
// or minus that when not clockwise, each held in single precision.
std::vector<FrameTurn> RotationTurns(int frames, long double firstDegrees, bool clockwise);
