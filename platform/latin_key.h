// The Latin letter or digit that a physical key carries in the keyboard's layouts, so that
// Ctrl-letter keys keep working while a Cyrillic, Greek or Hebrew layout is active.
#pragma once

#include <cstdint>

// The virtual-key code ('A'..'Z' or '0'..'9') of the key with this XKB key code (the native scan
// code Qt reports) in the first of the keyboard's layouts that puts a Latin letter or digit on it;
// failing that, in the US layout. 0 when no layout does, or the keymap cannot be had.
std::uint16_t LatinVirtualKey(std::uint32_t keyCode);
