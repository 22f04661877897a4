// The turns of a rotation export, in the tool's own degrees-to-radians conversion, so that each
// frame is the stamp the tool shows at that angle.
#pragma once

#include <vector>

#include "sheet/rotation_sheet.h"

// `frames` turns a full turn apart divided evenly: frame k at first + k x 360 / frames degrees,
// or minus that when not clockwise.
std::vector<FrameTurn> RotationTurns(int frames, long double firstDegrees, bool clockwise);
