// Looping GIF animations, written with giflib: one colour table for all frames (see
// ChooseGifPalette), one-bit transparency, each frame cleared to transparent before the next.
#pragma once

#include "sheet/preview_encoded.h"

constexpr int kMaxGifSide = 65535;

// The delay of a GIF frame shown for about `frameMs` milliseconds: GIF counts in hundredths of a
// second, so the nearest whole number of them, and at least one.
int GifDelayHundredths(int frameMs);

EncodedPreview EncodeGif(const PreviewFrames& frames, int frameMs);
