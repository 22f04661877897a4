// The parts of a 32-bit pixel (QRgb, 0xAARRGGBB): its colour without alpha, and alpha alone at
// full, which made opaque a colour is.
#pragma once

#include <QRgb>

constexpr QRgb kColourBits = 0x00FFFFFF;
constexpr QRgb kOpaque = 0xFF000000;
