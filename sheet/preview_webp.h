// Looping animated WebP files, lossless and exact (transparent pixels keep their colour too),
// written with libwebp's animation encoder. A frame equal to the one before it is merged into it,
// which then shows as long as both would.
#pragma once

#include "sheet/preview_encoded.h"

EncodedPreview EncodeWebp(const PreviewFrames& frames, int frameMs);
