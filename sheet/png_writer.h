// Images as PNG files, fast enough for a sheet of hundreds of frames: 8-bit RGBA with straight
// alpha, each row Up-filtered, the whole picture deflated in one step into a single IDAT.
#pragma once

#include <QByteArray>
#include <QImage>

// The PNG file of `image`, whose pixels it decodes back to exactly: Format_ARGB32 as it is, any
// other format as converted to it. Empty for a null image or when memory runs out.
QByteArray EncodePng(const QImage& image);
