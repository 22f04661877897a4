// A rotation export: a sprite turned into a number of frames, written as a sheet, its descriptions
// and, when asked, one file a frame; all of them or, on any failure, none. The frame files that an
// earlier export of the same name wrote and this one does not go in the same step.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "platform/messages.h"
#include "sheet/description_format.h"
#include "sheet/preview_animation.h"
#include "sheet/rotation_sheet.h"

constexpr int kMinExportFrames = 2;
constexpr int kMaxExportFrames = 360;
constexpr int kMinExportZoom = 1;
constexpr int kMaxExportZoom = 1600;
constexpr int kMinExportPadding = 0;
constexpr int kMaxExportPadding = 256;

struct RotationExport {
  QString spritePath;            // as given; the descriptions name it so
  std::vector<FrameTurn> turns;  // one a frame, kMinExportFrames to kMaxExportFrames of them
  int zoomPercent = 100;         // kMinExportZoom to kMaxExportZoom
  COLORREF key = 0;              // 0x00BBGGRR
  QString output;                // the sheet's path; the other files are named after it
  bool writeSheet = true;
  bool writeFrames = false;
  // One description a format, at least one; no two of them may write the same file.
  std::vector<DescriptionFormat> formats{DescriptionFormat::kJsonArray};
  int padding = 0;          // kMinExportPadding to kMaxExportPadding pixels between cells and around the sheet
  bool powerOfTwo = false;  // the sheet's sides rounded up to powers of two
  bool pixelArt = false;    // turned as pixel art (see PixelArtTurn): whole-pixel zoom, no new colours
  ExportProgress progress;  // optional; cancelling it writes nothing
  // A looping animation of the frames in order, by its suffix a GIF, an animated PNG or a WebP;
  // empty for none. Each frame shows for `frameMs`, kMinFrameMs to kMaxFrameMs.
  QString preview;
  int frameMs = kDefaultFrameMs;
  // Threads that turn and encode side by side, 0 for every core the program may use; every file
  // is the same for any number.
  int jobs = 0;
};

struct ExportOutcome {
  QStringList written;  // the paths of the files written: sheet, descriptions, frames, preview
  QStringList removed;  // the frame files of an earlier export of the name that this one does not write
  QString problem;      // empty on success, else a one-line reason and nothing was written or removed
  QStringList notes;    // on success, one line each on a file written not quite as asked
};

ExportOutcome ExportRotations(const RotationExport& request);
