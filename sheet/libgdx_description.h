// The description as a libGDX texture atlas (NAME.atlas): a page for the sheet, then one region a
// frame, all named NAME, with its bounds and its frame number as index, so that findRegions(NAME)
// gives the frames in order. When no sheet is made, each frame file is a page of its own. Names
// are in the file system's bytes.
#pragma once

#include <QByteArray>

#include "sheet/sheet_description.h"

QByteArray DescribeForLibgdx(const DescribedSheet& sheet);
