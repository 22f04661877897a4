/*
 * Writes a looping GIF through giflib into a byte array. One palette is chosen from all the frames
 * and stored once, as the global colour map; each frame is then turned into indices of it, line by
 * line. The order of calls is the order of the file: screen, loop extension, then each frame's
 * control block before its image. The first step that fails stops the rest, and giflib's reason
 * becomes the problem.
 */
#include "sheet/preview_gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <memory>

#include "sheet/gif_palette.h"

namespace {

// giflib's output callback: `UserData` is the array given to EGifOpen, and returning the full
// length tells giflib that everything was written.
int AppendToBytes(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
  return length;
}

struct GifClose {
  void operator()(GifFileType* gif) const {
    int error = 0;
    EGifCloseFile(gif, &error);
  }
};
using GifWriter = std::unique_ptr<GifFileType, GifClose>;

struct ColourMapFree {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

bool PutScreen(GifFileType* gif, QSize size, const GifPalette& palette) {
  std::vector<GifColorType> entries;
  for (const QRgb colour : palette.colours) {
    entries.push_back({static_cast<GifByteType>(qRed(colour)), static_cast<GifByteType>(qGreen(colour)),
                       static_cast<GifByteType>(qBlue(colour))});
  }
  const std::unique_ptr<ColorMapObject, ColourMapFree> map(
      GifMakeMapObject(static_cast<int>(entries.size()), entries.data()));
  // Asks for GIF89a, the version that has extensions. It must come before the screen descriptor,
  // since that call writes the version into the file.
  EGifSetGifVersion(gif, true);
  return map && EGifPutScreenDesc(gif, size.width(), size.height(), 8, kGifTransparentIndex, map.get()) == GIF_OK;
}

// The application extension that makes viewers play the frames again and again, endlessly.
bool PutEndlessLoop(GifFileType* gif) {
  static const GifByteType kApplication[] = "NETSCAPE2.0";
  static const GifByteType kPlayForever[] = {1, 0, 0};  // sub-block 1: a play count of 0
  return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, kApplication) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof kPlayForever, kPlayForever) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
}

bool PutFrame(GifFileType* gif, const QImage& frame, const GifPalette& palette, int delay) {
  // Each frame is cleared before the next is drawn; otherwise the old frame would show through the
  // next one's transparent pixels.
  const GraphicsControlBlock control{DISPOSE_BACKGROUND, false, delay, kGifTransparentIndex};
  GifByteType extension[4];
  const auto length = static_cast<int>(EGifGCBToExtension(&control, extension));
  // Without a colour map of its own, the image uses the global one.
  if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, length, extension) != GIF_OK ||
      EGifPutImageDesc(gif, 0, 0, frame.width(), frame.height(), false, nullptr) != GIF_OK) {
    return false;
  }
  std::vector<GifPixelType> line(frame.width());
  for (int y = 0; y < frame.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
    // Neighbouring pixels mostly share their colour: each looks its index up once.
    QRgb last = row[0];
    GifPixelType index = palette.IndexOf(last);
    for (int x = 0; x < frame.width(); ++x) {
      if (row[x] != last) {
        last = row[x];
        index = palette.IndexOf(last);
      }
      line[x] = index;
    }
    if (EGifPutLine(gif, line.data(), frame.width()) != GIF_OK) return false;
  }
  return true;
}

}  // namespace

// Rounds to the nearest hundredth, halves up: 14 ms gives 1, 15 ms gives 2. The lower bound keeps
// the delay from becoming 0.
int GifDelayHundredths(int frameMs) { return std::max(1, (frameMs + 5) / 10); }

EncodedPreview EncodeGif(const PreviewFrames& frames, int frameMs) {
  const QSize size = frames.front().size();
  if (size.width() > kMaxGifSide || size.height() > kMaxGifSide) {
    return {{}, QStringLiteral("a GIF's frames can be at most %1 pixels wide and high").arg(kMaxGifSide)};
  }
  // Declared before `gif`, because closing the writer still appends to these bytes.
  EncodedPreview encoded;
  const GifPalette palette = ChooseGifPalette(frames);
  int error = 0;
  GifWriter gif(EGifOpen(&encoded.bytes, AppendToBytes, &error));
  bool written = gif && PutScreen(gif.get(), size, palette) && PutEndlessLoop(gif.get());
  for (std::size_t k = 0; written && k < frames.size(); ++k) {
    written = PutFrame(gif.get(), frames[k], palette, GifDelayHundredths(frameMs));
  }
  // Read before the writer is closed, which frees it. If EGifOpen failed there is no writer, and
  // `error` keeps the code it set.
  if (gif) error = gif->Error;
  gif.reset();  // writes the trailer
  if (!written) {
    const char* reason = GifErrorString(error);
    return {{}, QStringLiteral("giflib cannot write the GIF: %1").arg(reason ? reason : "no reason given")};
  }
  return encoded;
}
