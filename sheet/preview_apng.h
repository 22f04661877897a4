// Looping animated PNG files (APNG), exact: every frame is 8-bit RGBA as EncodePng writes it, the
// first one also the still picture that readers without animation show.
#pragma once

#include "sheet/preview_encoded.h"

constexpr int kMaxApngFrameMs = 65535;  // a frame's delay is a 16-bit count of milliseconds

// `frameMs` is at most kMaxApngFrameMs.
EncodedPreview EncodeApng(const PreviewFrames& frames, int frameMs);
