// A looping animation of an export's frames in order, to show the turns on a web page or in a
// store: GIF, animated PNG or animated WebP, chosen by the file's suffix.
#pragma once

#include <QString>
#include <optional>

#include "sheet/preview_encoded.h"

enum class PreviewFormat { kGif, kApng, kWebp };

constexpr int kDefaultFrameMs = 50;
constexpr int kMinFrameMs = 10;
constexpr int kMaxFrameMs = 60000;

// The format a preview file's suffix names: ".gif", ".png" or ".webp", of any case. Nothing for
// any other, with a one-line reason in `problem`.
std::optional<PreviewFormat> PreviewFormatFor(const QString& path, QString& problem);

// The animation of `frames` (at least one, all of one size, of any image format), each shown for
// `frameMs` milliseconds (kMinFrameMs to kMaxFrameMs); GIF rounds that to hundredths of a second.
EncodedPreview EncodePreview(PreviewFormat format, const PreviewFrames& frames, int frameMs);

// A one-line note when the format cannot show frames for exactly `frameMs` milliseconds, saying
// how long they do show; empty when it can.
QString PreviewTimingNote(PreviewFormat format, int frameMs);
