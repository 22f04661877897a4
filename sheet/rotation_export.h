// A rotation export: a sprite turned into a number of frames, written as a sheet, its description
// and, when asked, one file a frame; all of them or, on any failure, none.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "platform/messages.h"
#include "sheet/rotation_sheet.h"

constexpr int kMinExportFrames = 2;
constexpr int kMaxExportFrames = 360;
constexpr int kMinExportZoom = 1;
constexpr int kMaxExportZoom = 1600;

struct RotationExport {
  QString spritePath;
  std::vector<FrameTurn> turns;  // one a frame, kMinExportFrames to kMaxExportFrames of them
  int zoomPercent = 100;         // kMinExportZoom to kMaxExportZoom
  COLORREF key = 0;              // 0x00BBGGRR
  QString output;                // the sheet's path; the other files are named after it
  bool writeSheet = true;
  bool writeFrames = false;
};

struct ExportOutcome {
  QStringList written;  // the paths of the files written, sheet first, description, then frames
  QString problem;      // empty on success, else a one-line reason and nothing was written
};

ExportOutcome ExportRotations(const RotationExport& request);
