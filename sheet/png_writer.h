// Images as PNG files, fast enough for a sheet of hundreds of frames: 8-bit RGBA with straight
// alpha, each row filtered, the whole picture deflated into a single IDAT.
#pragma once

#include <QByteArray>
#include <QImage>

// The PNG file of `image`, whose pixels it decodes back to exactly: Format_ARGB32 as it is, any
// other format as converted to it. Empty for a null image or when memory runs out. A large picture
// is compressed on `jobs` threads, into the same bytes for any number.
QByteArray EncodePng(const QImage& image, int jobs = 1);
// The same bytes written to `fd`, a new file open for writing at its start, as they are made: a
// large picture's compressed stripes go out while the next ones are compressed. False, with errno
// set, when memory runs out (ENOMEM) or a write fails.
bool WritePngFile(const QImage& image, int jobs, int fd);

// The parts of a PNG file, for the kinds of PNG built on this one (animated PNG):
// the signature and the IHDR chunk of an 8-bit RGBA picture of `size`;
QByteArray PngHead(QSize size);
// the zlib stream of the image's filtered rows that IDAT holds, converted as EncodePng does (empty
// for a null image or when memory runs out);
QByteArray DeflatedPngRows(const QImage& image);
// and a chunk of the four-letter `type` holding `data`, appended to `file` with its length and CRC.
void AppendPngChunk(QByteArray& file, const char* type, const QByteArray& data);
