// The description as a Godot SpriteFrames text resource (NAME.tres): one external texture, the
// sheet, with one AtlasTexture sub-resource a frame cut from it by its region, or, when no sheet
// is made, one external texture a frame file; and one looping animation "default" of every frame
// in order. Godot 4 reads resource format 3, Godot 3 format 2. Texture paths are relative to the
// resource, as the files lie beside it, and in the file system's bytes.
#pragma once

#include <QByteArray>

#include "sheet/sheet_description.h"

enum class GodotVersion { k3, k4 };

QByteArray DescribeForGodot(const DescribedSheet& sheet, GodotVersion version);
