// PNG sprites read straight into the pixels scaling reads, for plain files of the common kinds:
// 8-bit and 16-bit, not interlaced, grey, grey with alpha, RGB, RGBA and (8-bit) palette images,
// with or without a transparency chunk. The image data inflate in one step with libdeflate.
#pragma once

#include <QByteArrayView>
#include <memory>

#include "render/sprite_file.h"
#include "render/sprite_file_decoder.h"

// Reads the header from `file` (positioned at its start); null when the image is of another kind
// or the header does not read, and the caller then rewinds the file for Qt.
std::unique_ptr<SpriteFileDecoder> OpenPngSprite(SpriteFileDevice& file);

// Whether libpng reads the PNG file `bytes` without an error, which it would write to standard
// error itself: every chunk whole up to the end chunk, no critical chunk but the four it knows,
// critical chunks with a correct CRC (of other chunks libpng only warns), and with `withRows`
// image data that give every row.
bool LibpngReadsWhole(QByteArrayView bytes, bool withRows);

// Whether Qt 6.4's reader misreads the PNG file `bytes`: a 16-bit RGB image with a transparent
// colour, of whose rows Qt fills only three quarters, the rest left as the memory held it.
bool QtMisreadsPng(QByteArrayView bytes);
