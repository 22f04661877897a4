// A decoder of one sprite file kind that gives the pixels ready for scaling: Format_RGB32 for
// opaque images and Format_ARGB32_Premultiplied for images with transparency, exactly the pixels
// that Qt's decoder followed by that conversion gives.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include "canvas/canvas_engine.h"

class SpriteFileDecoder {
 public:
  virtual ~SpriteFileDecoder() = default;
  // The image size from the file's header.
  virtual QSize Size() const = 0;
  // The whole image, or a null image when the decoder cannot vouch for giving Qt's pixels (the
  // caller then asks Qt). Call it once.
  virtual QImage Decode() = 0;
  // Whether DecodePart works; decoders that always decode the whole image leave it false.
  virtual bool DecodesParts() const { return false; }
  // Only `part` of the image (lying inside it), with the pixels the whole image has there, or a
  // null image as for Decode. Call it once, instead of Decode.
  virtual QImage DecodePart(const QRect& /*part*/) { return {}; }
};

// Whether a fast decoder takes an image of that header size: one that fits the largest bitmap at
// 4 bytes a pixel, so that Qt, which may hold it in fewer bytes, would decode it as well.
inline bool FastDecodeFits(long long width, long long height) { return BitmapFitsCap(width, height); }
