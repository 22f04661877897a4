// A decoder of one sprite file kind that gives the pixels ready for scaling: Format_RGB32 for
// opaque images and Format_ARGB32_Premultiplied for images with transparency, exactly the pixels
// that Qt's decoder followed by that conversion gives.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <memory>

#include "canvas/canvas_engine.h"
#include "common/result.h"

// Why a fast decoder leaves a file to Qt (which may still decode it, or may not).
enum class FastRefusal : std::uint8_t {
  kNoSignature,      // the file does not start as the format does
  kFileTooLarge,     // more bytes than the decoder reads into memory
  kChunkCut,         // a chunk runs past the end of the file
  kChunkTooLong,     // a chunk longer than libpng takes
  kChunkName,        // a chunk name that is not four letters
  kChunkCrc,         // a chunk whose CRC does not match its bytes
  kNotPlain,         // a bit depth, interlace, compression or filter method the decoder does not read
  kTooLarge,         // more pixels than the largest bitmap holds
  kColourChunk,      // a palette or transparency chunk that does not fit the image or comes twice
  kChunkOrder,       // a chunk where it may not be: before the header, or one of pixels after the data
  kUnknownCritical,  // a critical chunk other than the four the format defines
  kNoPalette,        // a palette image without its palette
  kNoEnd,            // no end chunk, or one with contents
  kDataCorrupt,      // image data that do not inflate to exactly the rows
  kFilterType,       // a row filter type that does not exist
  kPaletteIndex,     // a pixel index past the palette's end, to which Qt gives pixels of its own
  kNoMemory,         // the pixels could not be allocated
  kKindNotTaken,     // a JPEG colour space or precision that Qt reads another way
  kHeaderUnread,     // a JPEG header that does not read
  kDataUnread,       // JPEG image data that do not decode, or end before the image does
  kWholeOnly,        // a part was asked of a decoder that decodes whole images only
};

// The whole image or a part of it, or why the decoder cannot vouch for giving Qt's pixels.
using FastDecode = Result<QImage, FastRefusal>;

inline Failure<FastRefusal> Refused(FastRefusal refusal) { return {refusal}; }

class SpriteFileDecoder {
 public:
  virtual ~SpriteFileDecoder() = default;
  // The image size from the file's header.
  virtual QSize Size() const = 0;
  // The whole image; the caller asks Qt on a refusal. Call it once.
  virtual FastDecode Decode() = 0;
  // Whether DecodePart works; decoders that always decode the whole image leave it false.
  virtual bool DecodesParts() const { return false; }
  // Only `part` of the image (lying inside it), with the pixels the whole image has there, or a
  // refusal as for Decode. Call it once, instead of Decode.
  virtual FastDecode DecodePart(const QRect& /*part*/) { return Refused(FastRefusal::kWholeOnly); }
};

// A decoder ready to decode, once it has read the file's header, or why it leaves the file to Qt.
using FastOpen = Result<std::unique_ptr<SpriteFileDecoder>, FastRefusal>;

// Whether a fast decoder takes an image of that header size: one that fits the largest bitmap at
// 4 bytes a pixel, so that Qt, which may hold it in fewer bytes, would decode it as well.
inline bool FastDecodeFits(long long width, long long height) { return BitmapFitsCap(width, height); }
