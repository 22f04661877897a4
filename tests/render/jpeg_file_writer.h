// JPEG files written through libjpeg itself, for the layouts Qt's writer does not offer: other
// chroma sampling, grey with a sampling factor, restart markers and RGB colour.
#pragma once

#include <QByteArray>
#include <QImage>

struct JpegLayout {
  int lumaAcross = 2;  // horizontal sampling factor of the first component; the others have 1
  int lumaDown = 2;    // vertical sampling factor of the first component
  bool grey = false;   // one component, written from the image's grey values
  bool rgb = false;    // three components in RGB rather than YCbCr
  bool progressive = false;
  int restartRows = 0;  // MCU rows between restart markers, 0 for none
};

// `image` (any format) as a JPEG file of quality 90 in that layout.
QByteArray JpegBytes(const QImage& image, const JpegLayout& layout);
