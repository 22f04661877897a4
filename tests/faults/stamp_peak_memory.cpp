// A measuring tool, not a test: makes large sprite files and stamps one of them once, so that
// the peak memory of a single stamp can be read with `/usr/bin/time -v`.
//   stamp_peak_memory make <path> <width> <height> [mono]   writes a PNG, JPEG or BMP by suffix
//   stamp_peak_memory stamp <path> <zoom>                   stamps it once onto a 630 x 400 canvas
// "mono" makes a 1-bit image (a PNG that small in memory while decoding); otherwise the image is
// 24-bit colour with a pattern, so that the encoders cannot shrink it to nothing.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "canvas/canvas_control.h"
#include "render/stamp_sprite.h"

namespace {

constexpr int kCanvasId = 514;

QImage Pattern(int width, int height, bool mono) {
  QImage image(width, height, mono ? QImage::Format_Mono : QImage::Format_RGB888);
  if (image.isNull()) return image;
  for (int y = 0; y < height; ++y) {
    uchar* row = image.scanLine(y);
    const qsizetype bytes = image.bytesPerLine();
    for (qsizetype i = 0; i < bytes; ++i) row[i] = static_cast<uchar>((i / 64 + y / 64) % 2 ? 0xC8 : 0x3C);
  }
  return image;
}

int Make(const char* path, int width, int height, bool mono) {
  const QImage image = Pattern(width, height, mono);
  QImageWriter writer(QString::fromLocal8Bit(path));
  if (image.isNull() || !writer.write(image)) {
    std::fprintf(stderr, "cannot write %s: %s\n", path, qPrintable(writer.errorString()));
    return 1;
  }
  return 0;
}

int Stamp(const char* path, int zoom) {
  QWidget window;
  window.resize(630, 400);
  auto* canvas = new CanvasControl(&window, kCanvasId);
  canvas->setGeometry(0, 0, 630, 400);
  window.show();
  StampRect stampRect{}, imageRect{};
  StampSprite(&window, kCanvasId, path, 0.5f, {200, 125}, 1, 0, 1, zoom, stampRect, imageRect);
  std::printf("zoom %d: square (%d, %d, %d, %d), image (%d, %d, %d, %d)\n", zoom, stampRect.left, stampRect.top,
              stampRect.right, stampRect.bottom, imageRect.left, imageRect.top, imageRect.right, imageRect.bottom);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc >= 5 && std::strcmp(argv[1], "make") == 0) {
    return Make(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argc >= 6 && std::strcmp(argv[5], "mono") == 0);
  }
  if (argc == 4 && std::strcmp(argv[1], "stamp") == 0) return Stamp(argv[2], std::atoi(argv[3]));
  std::fprintf(stderr, "usage: %s make <path> <width> <height> [mono] | stamp <path> <zoom>\n", argv[0]);
  return 2;
}
