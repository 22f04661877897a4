// Shows a picture in a native X11 window straight from shared memory, past the toolkit's backing
// store. The toolkit keeps one shared buffer a window and, before each paint that overlaps the
// last one, waits for the X server to have read it: a round trip for every synchronous repaint.
// Three buffers in turn leave that wait only to a server that lags three paints behind; with two,
// the server that has just read a buffer is still reading it, or has it in its cache, when the
// next paint but one fills it.
#pragma once

#include <QImage>
#include <QRegion>
#include <array>
#include <cstdint>
#include <memory>

class QWidget;

class ShmPresenter {
 public:
  // A presenter for the widget's native window, or null where the window system is not X11 with
  // shared memory, the screen is scaled, or the window's pixels are not 32-bit 0xRRGGBB.
  static std::unique_ptr<ShmPresenter> ForWidget(QWidget& widget);
  ~ShmPresenter();
  ShmPresenter(const ShmPresenter&) = delete;
  ShmPresenter& operator=(const ShmPresenter&) = delete;

  // Puts `region` of the window (window pixels) on the screen: from `picture` (Format_RGB32, its
  // top-left at the window's origin) where it covers the region, in `beyond` elsewhere. The
  // requests are sent before it returns. False when shared memory could not be had: nothing was
  // shown, and the presenter is of no further use.
  bool Present(const QImage& picture, const QRegion& region, QRgb beyond);

 private:
  struct Buffer {
    std::uint32_t segment = 0;  // the server's name of the memory, 0 while none is attached
    int id = -1;
    unsigned char* memory = nullptr;
    std::size_t size = 0;
    unsigned int readSequence = 0;  // a request after the last put from this buffer
    bool reading = false;           // whether the server may still be reading it
  };

  ShmPresenter(std::uintptr_t window, std::uint32_t context);
  bool Reserve(Buffer& buffer, std::size_t size);
  void WaitUntilRead(Buffer& buffer);
  void Release(Buffer& buffer);
  void PutPicture(const Buffer& buffer, const QImage& picture, const QRect& area);
  void FillBeyond(const QRegion& area, QRgb colour);

  std::uintptr_t window_;
  std::uint32_t context_;
  std::array<Buffer, 3> buffers_;
  std::size_t next_ = 0;
};
