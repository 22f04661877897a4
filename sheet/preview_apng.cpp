/*
 * Builds an animated PNG in memory, chunk by chunk: the head, the animation control with the frame
 * count, then for each frame its control chunk followed by its deflated pixels, and the end chunk.
 * All frames share the size of the first, which the head declares.
 */
#include "sheet/preview_apng.h"

#include <cstdint>

#include "sheet/png_writer.h"

namespace {

constexpr std::uint8_t kDisposeNone = 0;
constexpr std::uint8_t kBlendSource = 0;  // the frame's pixels replace the canvas's, alpha too
constexpr std::uint32_t kPlayForever = 0;
constexpr int kMillisecond = 1000;

void AppendBig(QByteArray& bytes, std::uint32_t value, int size) {
  // Most significant byte first, as PNG stores numbers: 1000 in two bytes becomes 03 E8.
  for (int k = size - 1; k >= 0; --k) bytes.append(static_cast<char>(value >> (8 * k)));
}

QByteArray Big32(std::uint32_t value) {
  QByteArray bytes;
  AppendBig(bytes, value, 4);
  return bytes;
}

// The frame control of a whole-canvas frame that shows `frameMs` milliseconds.
QByteArray FrameControl(std::uint32_t sequence, QSize size, int frameMs) {
  QByteArray control;
  AppendBig(control, sequence, 4);
  AppendBig(control, static_cast<std::uint32_t>(size.width()), 4);
  AppendBig(control, static_cast<std::uint32_t>(size.height()), 4);
  AppendBig(control, 0, 4);  // x offset
  AppendBig(control, 0, 4);  // y offset
  // The delay is a fraction of a second, here 50 / 1000 for 50 ms. Only the low 16 bits are kept,
  // hence the limit on `frameMs`.
  AppendBig(control, static_cast<std::uint32_t>(frameMs), 2);
  AppendBig(control, kMillisecond, 2);
  control.append(static_cast<char>(kDisposeNone));
  control.append(static_cast<char>(kBlendSource));
  return control;
}

}  // namespace

EncodedPreview EncodeApng(const PreviewFrames& frames, int frameMs) {
  const QSize size = frames.front().size();
  QByteArray file = PngHead(size);
  AppendPngChunk(file, "acTL", Big32(static_cast<std::uint32_t>(frames.size())) + Big32(kPlayForever));
  // IDAT carries no number, so three frames use fcTL 0, fcTL 1, fdAT 2, fcTL 3, fdAT 4.
  std::uint32_t sequence = 0;  // fcTL and fdAT count on together
  for (std::size_t k = 0; k < frames.size(); ++k) {
    AppendPngChunk(file, "fcTL", FrameControl(sequence++, size, frameMs));
    const QByteArray rows = DeflatedPngRows(frames[k]);
    if (rows.isEmpty()) return {{}, QStringLiteral("not enough memory for the animated PNG")};
    if (k == 0) {
      AppendPngChunk(file, "IDAT", rows);
    } else {
      AppendPngChunk(file, "fdAT", Big32(sequence++) + rows);
    }
  }
  AppendPngChunk(file, "IEND", {});
  return {file, {}};
}
