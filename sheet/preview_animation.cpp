/*
 * Turns a request for a preview into a call of one encoder. The path's suffix picks the format;
 * EncodePreview then checks the frames and their duration, converts every frame to the one pixel
 * format the encoders take, and returns either the file's bytes or a one-line problem. The timing
 * note is worked out apart from the encoding, but through the GifDelayHundredths that EncodeGif
 * also uses, so both tell the same delay.
 */
#include "sheet/preview_animation.h"

#include <QFileInfo>

#include "sheet/preview_apng.h"
#include "sheet/preview_gif.h"
#include "sheet/preview_webp.h"

namespace {

// EncodeApng does not check its limit itself; the range check in EncodePreview covers it only
// while this holds.
static_assert(kMaxFrameMs <= kMaxApngFrameMs);

// Frames shorter than this many hundredths most web browsers show for a tenth of a second.
constexpr int kShortestGifDelayShown = 2;

}  // namespace

std::optional<PreviewFormat> PreviewFormatFor(const QString& path, QString& problem) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("gif")) return PreviewFormat::kGif;
  if (suffix == QLatin1String("png")) return PreviewFormat::kApng;
  if (suffix == QLatin1String("webp")) return PreviewFormat::kWebp;
  problem = QStringLiteral("%1: a preview is a .gif, .png or .webp file").arg(path);
  return std::nullopt;
}

EncodedPreview EncodePreview(PreviewFormat format, const PreviewFrames& frames, int frameMs) {
  if (frames.empty()) return {{}, QStringLiteral("a preview needs at least one frame")};
  if (frameMs < kMinFrameMs || frameMs > kMaxFrameMs) {
    return {{}, QStringLiteral("a preview shows each frame for %1 to %2 ms").arg(kMinFrameMs).arg(kMaxFrameMs)};
  }
  PreviewFrames argb;
  for (const QImage& frame : frames) {
    // EncodeGif and EncodeApng take the canvas size from the first frame alone.
    if (frame.size() != frames.front().size()) return {{}, QStringLiteral("the preview's frames differ in size")};
    argb.push_back(frame.convertToFormat(QImage::Format_ARGB32));
    if (argb.back().isNull()) return {{}, QStringLiteral("not enough memory for the preview")};
  }
  switch (format) {
    case PreviewFormat::kGif: return EncodeGif(argb, frameMs);
    case PreviewFormat::kApng: return EncodeApng(argb, frameMs);
    case PreviewFormat::kWebp: return EncodeWebp(argb, frameMs);
  }
  return {{}, QStringLiteral("no such preview format")};
}

QString PreviewTimingNote(PreviewFormat format, int frameMs) {
  if (format != PreviewFormat::kGif) return {};
  const int hundredths = GifDelayHundredths(frameMs);
  QString note;
  if (hundredths * 10 != frameMs) {
    note = QStringLiteral("a GIF times its frames in hundredths of a second: each frame shows for %1 ms")
               .arg(hundredths * 10);
  }
  // 14 ms becomes 1 hundredth, so this clause continues the note on rounding; 10 ms is exact and
  // leaves the note empty, so the sentence starts here.
  if (hundredths < kShortestGifDelayShown) {
    note = (note.isEmpty() ? QStringLiteral("each GIF frame shows for %1 ms").arg(hundredths * 10) : note) +
           QStringLiteral(", which most web browsers slow down to 100 ms");
  }
  return note;
}
