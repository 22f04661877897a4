// The kinds of description a rotation export can write beside its sheet, one for each family of
// game engines that reads sprite sheets.
#pragma once

#include <QString>
#include <optional>
#include <vector>

enum class DescriptionFormat {
  kJsonArray,  // NAME.json, frames as an array (Phaser and most loaders)
  kJsonHash,   // NAME.json, frames as an object keyed by frame name (PixiJS)
  kGodot,      // NAME.tres, a Godot 4 SpriteFrames resource
  kGodot3,     // NAME.tres, a Godot 3 SpriteFrames resource
  kLibgdx,     // NAME.atlas, libGDX's texture-atlas text
};

// Every format, in the order the dialog offers them.
const std::vector<DescriptionFormat>& AllDescriptionFormats();
// The command line's name: json-array, json-hash, godot, godot3, libgdx.
QString FormatName(DescriptionFormat format);
// The format of a command-line name, or nothing.
std::optional<DescriptionFormat> FormatNamed(const QString& name);
// What the dialog calls it.
QString FormatTitle(DescriptionFormat format);
// The ending of its file, after NAME: ".json", ".tres" or ".atlas".
QString FormatSuffix(DescriptionFormat format);
