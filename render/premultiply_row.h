// RGBA samples, eight bits each, as the premultiplied QRgb pixels qPremultiply makes of them.
#pragma once

#include <QRgb>
#include <cstdint>

// How many pixels a step the vector path takes: four on any x86-64 processor, eight on one that
// runs AVX2, only where BestPremultiplyPath gives it.
enum class PremultiplyPath { kFourAtATime, kEightAtATime };

// The widest path this processor runs.
PremultiplyPath BestPremultiplyPath();

// Premultiplies `width` pixels of `in` (red, green, blue, alpha bytes) into `out`.
void PremultiplyRow(const std::uint8_t* in, QRgb* out, int width, PremultiplyPath path = BestPremultiplyPath());
