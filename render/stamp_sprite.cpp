#include "render/stamp_sprite.h"

#include <QFile>

#include "canvas/canvas_engine.h"
#include "platform/beep.h"
#include "platform/file_system.h"
#include "render/sprite_file.h"
#include "render/sprite_scale.h"
#include "render/stamp_geometry.h"
#include "render/turned_stamp.h"

namespace {

constexpr int kOutlineColor = 0x0000FF;     // red
constexpr int kCentreMarkColor = 0xFF0000;  // blue

void OutlineBox(const StampRect& box, int color) {
  DrawBox(box.left, box.top, box.right, box.bottom, 0, color, kNoFill, 0);
}

// The scaled image and the geometry it belongs to. The pixels are decoded only when both the
// image and the work square fit in bitmaps, so a huge image or zoom never gets decoded; what does
// not decode counts as 0 x 0. Only the part of the scaled image that the canvas shows is needed.
struct PreparedSprite {
  StampGeometry geometry;
  ScaledSprite image;  // null pixels when there is nothing to draw
};

PreparedSprite PrepareSprite(SpriteFile& file, float angle, const StampPoint& target, int centered, int zoom,
                             QSize canvasSize) {
  const QSize header = file.HeaderSize();
  PreparedSprite sprite{ComputeStampGeometry(header.width(), header.height(), angle, target, centered, zoom), {}};
  const StampGeometry& g = sprite.geometry;
  if (!BitmapFitsCap(g.W, g.H) || !BitmapFitsCap(g.S, g.S)) return sprite;
  const QImage decoded = file.Decode();
  sprite.geometry = ComputeStampGeometry(decoded.width(), decoded.height(), angle, target, centered, zoom);
  if (!BitmapFitsCap(g.W, g.H)) return sprite;
  const QRect needed = SampledImagePart(g, canvasSize);
  if (!needed.isEmpty()) {
    sprite.image = ScaleOverBlack(decoded, static_cast<int>(g.W), static_cast<int>(g.H), needed);
  }
  return sprite;
}

}  // namespace

void StampSprite(HWND dialog, int canvasId, const std::string& imagePath, float angle, const StampPoint& target,
                 int centered, COLORREF transparentColor, int showOutlines, int zoomPercent, StampRect& stampRect,
                 StampRect& imageRect) {
  const QString path = QFile::decodeName(imagePath.c_str());
  if (!FileExists(path)) {
    MessageBeep();
    return;
  }
  SpriteFile file(path);
  SelectTarget(dialog, canvasId, true);
  SetInclusive(true);
  const DrawTarget* canvas = CurrentTarget();
  const PreparedSprite sprite =
      PrepareSprite(file, angle, target, centered, zoomPercent, canvas ? canvas->picture.size() : QSize());
  const StampGeometry& g = sprite.geometry;

  if (BitmapFitsCap(g.S, g.S)) {
    if (QImage* picture = TargetDC()) {
      MarkTargetChanged(
          StampTurned(*picture, sprite.image, g, ToQRgb(transparentColor), WorkSquareFill(transparentColor)));
    }
  }
  stampRect = g.stampRect;
  imageRect = g.imageRect;
  if (showOutlines != 0) {
    OutlineBox(g.squareOutline, kOutlineColor);
    OutlineBox(g.imageOutline, kOutlineColor);
    OutlineBox(g.centreMark, kCentreMarkColor);
  }
  RefreshCanvas();
}
