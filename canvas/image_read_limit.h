// How large an image Qt's readers may make: the largest bitmap at 4 bytes a pixel, so every
// picture the canvas holds reads, and a sprite reads when Qt holds it in no more bytes than that.
// Qt's own default refuses images over 128 MiB. The limit is Qt's only one for the whole process;
// every program that links the canvas layer sets it once, as its application object is made.
#pragma once

#include "canvas/bitmap_cap.h"

constexpr int kImageReadLimitMiB = static_cast<int>(kMaxBitmapPixels * 4 >> 20);
