/*
 * Answers every question about a description format from one constant table: the lookups by format
 * go through FactsOf, while the name search and the full list walk the rows themselves.
 */
#include "sheet/description_format.h"

namespace {

struct FormatFacts {
  DescriptionFormat format;
  const char* name;
  const char* title;
  const char* suffix;
};

// Row order matters: AllDescriptionFormats returns it, and the first row is FactsOf's fallback.
// Suffixes repeat, so one does not identify a format.
constexpr FormatFacts kFormats[] = {
    {DescriptionFormat::kJsonArray, "json-array", "JSON array (Phaser)", ".json"},
    {DescriptionFormat::kJsonHash, "json-hash", "JSON hash (PixiJS)", ".json"},
    {DescriptionFormat::kGodot, "godot", "Godot 4 SpriteFrames", ".tres"},
    {DescriptionFormat::kGodot3, "godot3", "Godot 3 SpriteFrames", ".tres"},
    {DescriptionFormat::kLibgdx, "libgdx", "libGDX texture atlas", ".atlas"},
};

const FormatFacts& FactsOf(DescriptionFormat format) {
  for (const FormatFacts& facts : kFormats) {
    if (facts.format == format) return facts;
  }
  // Keeps the returned reference valid for a value that has no row.
  return kFormats[0];
}

}  // namespace

const std::vector<DescriptionFormat>& AllDescriptionFormats() {
  // Built on the first call and then shared by later ones.
  static const std::vector<DescriptionFormat> formats = [] {
    std::vector<DescriptionFormat> all;
    for (const FormatFacts& facts : kFormats) all.push_back(facts.format);
    return all;
  }();
  return formats;
}

QString FormatName(DescriptionFormat format) { return QString::fromLatin1(FactsOf(format).name); }

std::optional<DescriptionFormat> FormatNamed(const QString& name) {
  for (const FormatFacts& facts : kFormats) {
    // The match is exact and case-sensitive.
    if (name == QLatin1String(facts.name)) return facts.format;
  }
  return std::nullopt;
}

QString FormatTitle(DescriptionFormat format) { return QString::fromLatin1(FactsOf(format).title); }

QString FormatSuffix(DescriptionFormat format) { return QString::fromLatin1(FactsOf(format).suffix); }
