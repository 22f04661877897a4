// JPEG sprites through libjpeg-turbo, with the settings Qt's reader uses, for the kinds Qt reads
// as 8-bit grey or 24-bit colour: baseline and progressive, grey, YCbCr and RGB. A part of an
// image decodes alone: the columns beside it are left out, the rows above it skipped, and the
// rows below it too where they cannot make the file fail to decode.
#pragma once

#include <QIODevice>
#include <memory>

#include "render/sprite_file_decoder.h"

// Reads the header from `file` (positioned at its start); a refusal when the image is of another
// kind or the header does not read, and the caller then rewinds the file for Qt.
//
// A file that ends early decodes only when its image data are complete (it lacks no more than
// its end marker); one cut inside its image data does not decode, nor does an arithmetic-coded
// file that ends before its end marker, whose data cannot show where they were cut.
FastOpen OpenJpegSprite(QIODevice& file);

// Whether the JPEG file's image data (read from its start) are complete, for any kind of JPEG:
// true also for a file that lacks only its end marker, false for one cut inside its image data or
// lacking whole scans, and for an arithmetic-coded one that ends before its end marker.
bool JpegImageDataComplete(QIODevice& file);
