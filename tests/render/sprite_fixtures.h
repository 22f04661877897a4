// Sprite files and a canvas for the renderer's tests: images of every format written by the test
// itself, hand-made GIF and PNG bytes, and a shown window holding a canvas control.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "canvas/canvas_control.h"

constexpr int kCanvasId = 514;

// A shown top-level window with a canvas of the given size at its top-left corner.
class CanvasWindow {
 public:
  CanvasWindow(int width, int height);
  HWND window() const { return window_.get(); }
  CanvasControl& canvas() const { return *canvas_; }
  QImage& picture() const { return canvas_->target().picture; }

 private:
  std::unique_ptr<QWidget> window_;
  CanvasControl* canvas_;
};

// Writes bytes to a file, replacing it.
void WriteBytes(const QString& path, const QByteArray& bytes);
QByteArray ReadBytes(const QString& path);
// The path as the 8-bit text StampSprite takes.
std::string Narrow(const QString& path);

// A GIF89a file of width x height pixels holding palette indices (0 to 3) row by row; the palette
// holds up to four 0xRRGGBB colours. `transparentIndex` >= 0 adds a graphic control extension that
// makes that index transparent.
QByteArray GifBytes(int width, int height, const std::vector<QRgb>& palette, const std::vector<int>& indices,
                    int transparentIndex = -1);
// The same with one image after another, each covering the whole screen.
QByteArray GifFramesBytes(int width, int height, const std::vector<QRgb>& palette,
                          const std::vector<std::vector<int>>& frames, int transparentIndex = -1);

// A PNG file of a signature, an image header claiming width x height pixels (8-bit RGB), a data
// chunk holding only the start of a compressed stream, and an end chunk, each chunk with its
// correct CRC: the header reads, the pixels never decode.
QByteArray PngWithoutPixels(std::uint32_t width, std::uint32_t height);

// A PNG file with the given header fields whose image data are `filteredRows` (each row led by
// its filter byte) compressed, with `chunks` (type, then contents) between header and data.
QByteArray PngBytes(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType, int interlace,
                    const QByteArray& filteredRows, const std::vector<std::pair<QByteArray, QByteArray>>& chunks = {});

// An uncompressed BMP file of the image's colours, 24 or 32 bits a pixel, its rows stored from
// the bottom up as usual or, with `topDown`, from the top down (a negative height).
QByteArray BmpBytes(const QImage& image, int bitsPerPixel, bool topDown);

// Appends a PNG chunk of that type and contents with its length and CRC.
void AppendPngChunk(QByteArray& bytes, const char* type, const QByteArray& payload);
// The chunks of a PNG file, type and contents, in their order.
std::vector<std::pair<QByteArray, QByteArray>> PngChunks(const QByteArray& png);

// The image without the colour space it is tagged with, which no stamp reads: its pixels alone.
QImage Untagged(QImage image);

// An image of up to 20 x 10 pixels, each of its own colour and none of them black.
QImage DistinctColours(int width, int height);
