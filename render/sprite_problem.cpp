#include "render/sprite_problem.h"

#include <QFileInfo>

#include "canvas/canvas_engine.h"
#include "platform/file_system.h"
#include "render/sprite_file.h"
#include "render/stamp_geometry.h"
#include "render/turned_stamp.h"

SpriteProblem FindSpriteProblem(const QString& path, int zoomPercent) {
  const QFileInfo entry(path);
  if (!FileExists(path) || !entry.exists()) return SpriteProblem::kMissing;
  if (!entry.isFile()) return SpriteProblem::kNotRegularFile;
  SpriteFile file(path);
  const QSize header = file.HeaderSize();
  if (header.isEmpty()) return SpriteProblem::kNotImage;
  // The stamp makes a bitmap of the decoded image and of the part of the scaled image it shows,
  // never of the scaled image or the turned square as a whole: only the image and the turn's reach
  // bound what draws.
  const StampGeometry g = ComputeStampGeometry(header.width(), header.height(), 0, {0, 0}, 1, zoomPercent);
  const bool drawn = g.W > 0 && g.H > 0;
  if (drawn && (!BitmapFitsCap(header.width(), header.height()) || g.S > kLargestTurnedSide)) {
    return SpriteProblem::kTooLarge;
  }
  return file.Decode().isNull() ? SpriteProblem::kNotImage : SpriteProblem::kNone;
}

QString SpriteProblemText(SpriteProblem problem) {
  switch (problem) {
    case SpriteProblem::kMissing: return QStringLiteral("missing");
    case SpriteProblem::kNotRegularFile: return QStringLiteral("not a regular file");
    case SpriteProblem::kNotImage: return QStringLiteral("not an image");
    case SpriteProblem::kTooLarge: return QStringLiteral("too large");
    case SpriteProblem::kNone: break;
  }
  return {};
}
