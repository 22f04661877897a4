#include "sheet/preview_webp.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <memory>

namespace {

struct AnimEncoderDelete {
  void operator()(WebPAnimEncoder* encoder) const { WebPAnimEncoderDelete(encoder); }
};

struct PictureFree {
  void operator()(WebPPicture* picture) const { WebPPictureFree(picture); }
};

// The effort of lossless compression, 0 (fastest) to 9. A preview of 360 turns of the default
// sprite takes 0.8 s at 2 and 5 s at the encoder's default, for a file 11% smaller.
constexpr int kLosslessLevel = 2;

// Lossless, keeping the colour under transparent pixels.
bool LosslessConfig(WebPConfig& config) {
  if (!WebPConfigInit(&config) || !WebPConfigLosslessPreset(&config, kLosslessLevel)) return false;
  config.exact = 1;
  return WebPValidateConfig(&config) != 0;
}

// Adds `frame`, shown from `timestampMs` on; false with `problem` set on failure.
bool AddFrame(WebPAnimEncoder* encoder, const QImage& frame, int timestampMs, const WebPConfig& config,
              QString& problem) {
  WebPPicture picture;
  if (!WebPPictureInit(&picture)) {
    problem = QStringLiteral("this libwebp does not take the program's pictures");
    return false;
  }
  const std::unique_ptr<WebPPicture, PictureFree> owned(&picture);
  picture.use_argb = 1;
  picture.width = frame.width();
  picture.height = frame.height();
  // An ARGB32 pixel lies in memory as B, G, R, A on the little-endian machines the program runs on.
  if (!WebPPictureImportBGRA(&picture, frame.constBits(), static_cast<int>(frame.bytesPerLine())) ||
      !WebPAnimEncoderAdd(encoder, &picture, timestampMs, &config)) {
    problem = QStringLiteral("libwebp cannot add a frame: %1").arg(WebPAnimEncoderGetError(encoder));
    return false;
  }
  return true;
}

}  // namespace

EncodedPreview EncodeWebp(const PreviewFrames& frames, int frameMs) {
  const QSize size = frames.front().size();
  if (size.width() > WEBP_MAX_DIMENSION || size.height() > WEBP_MAX_DIMENSION) {
    return {{}, QStringLiteral("a WebP's frames can be at most %1 pixels wide and high").arg(WEBP_MAX_DIMENSION)};
  }
  WebPAnimEncoderOptions options;
  WebPConfig config;
  if (!WebPAnimEncoderOptionsInit(&options) || !LosslessConfig(config)) {
    return {{}, QStringLiteral("this libwebp does not take the program's settings")};
  }
  options.anim_params.loop_count = 0;  // endlessly
  options.anim_params.bgcolor = 0;     // transparent
  const std::unique_ptr<WebPAnimEncoder, AnimEncoderDelete> encoder(
      WebPAnimEncoderNew(size.width(), size.height(), &options));
  if (!encoder) return {{}, QStringLiteral("not enough memory for the WebP")};
  EncodedPreview encoded;
  int timestamp = 0;
  for (const QImage& frame : frames) {
    if (!AddFrame(encoder.get(), frame, timestamp, config, encoded.problem)) return encoded;
    timestamp += frameMs;
  }
  WebPData data;
  WebPDataInit(&data);
  if (!WebPAnimEncoderAdd(encoder.get(), nullptr, timestamp, nullptr) ||
      !WebPAnimEncoderAssemble(encoder.get(), &data)) {
    return {{}, QStringLiteral("libwebp cannot write the WebP: %1").arg(WebPAnimEncoderGetError(encoder.get()))};
  }
  encoded.bytes = QByteArray(reinterpret_cast<const char*>(data.bytes), static_cast<qsizetype>(data.size));
  WebPDataClear(&data);
  return encoded;
}
