// Largest picture the engine makes: each side at most kMaxBitmapSide pixels and at most
// kMaxBitmapPixels pixels in all (256 MiB at 4 bytes a pixel). NewBitmap fails above it without
// allocating; a canvas control larger than that keeps a picture of the largest allowed size,
// anchored at its top-left corner; RenderImageFile does not load a file whose picture is larger.
#pragma once

constexpr int kMaxBitmapSide = 32767;
constexpr long long kMaxBitmapPixels = 1LL << 26;

// Whether a picture of that size is within the cap (and not empty).
constexpr bool BitmapFitsCap(long long width, long long height) {
  return width > 0 && height > 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide &&
         width * height <= kMaxBitmapPixels;
}
