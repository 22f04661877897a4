// JPEG files written through libjpeg itself, for the layouts Qt's writer does not offer: other
// chroma sampling, grey with a sampling factor, restart markers, RGB and CMYK colour, one scan
// for each component and arithmetic coding.
#pragma once

#include <QByteArray>
#include <QImage>

struct JpegLayout {
  int lumaAcross = 2;  // horizontal sampling factor of the first component; the others have 1
  int lumaDown = 2;    // vertical sampling factor of the first component
  bool grey = false;   // one component, written from the image's grey values
  bool rgb = false;    // three components in RGB rather than YCbCr
  bool progressive = false;
  int restartRows = 0;            // MCU rows between restart markers, 0 for none
  bool cmyk = false;              // four components in CMYK, made from the image's colours
  bool scanPerComponent = false;  // sequential, each component in a scan of its own
  bool arithmetic = false;        // arithmetic coding rather than Huffman coding
};

// `image` (any format) as a JPEG file of quality 90 in that layout.
QByteArray JpegBytes(const QImage& image, const JpegLayout& layout);
