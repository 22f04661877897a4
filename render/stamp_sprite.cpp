#include "render/stamp_sprite.h"

#include <QFile>
#include <optional>
#include <utility>

#include "canvas/canvas_engine.h"
#include "canvas/draw_target.h"
#include "platform/beep.h"
#include "platform/file_name_text.h"
#include "platform/file_system.h"
#include "render/sprite_file.h"
#include "render/sprite_scale.h"
#include "render/stamp_geometry.h"
#include "render/turned_stamp.h"

namespace {

constexpr COLORREF kOutlineColor = 0x0000FF;     // red
constexpr COLORREF kCentreMarkColor = 0xFF0000;  // blue

void OutlineBox(DrawTarget& canvas, const StampRect& box, COLORREF color) {
  DrawBox(canvas, box.left, box.top, box.right, box.bottom, 0, color, NoFill{});
}

// Each outline's edges lie on the given coordinates, whatever the canvas's own mode.
void DrawOutlines(DrawTarget& canvas, const StampGeometry& g) {
  const SavedDrawingModes modes(canvas);
  canvas.inclusive = true;
  OutlineBox(canvas, g.squareOutline, kOutlineColor);
  OutlineBox(canvas, g.imageOutline, kOutlineColor);
  OutlineBox(canvas, g.centreMark, kCentreMarkColor);
}

// The scaled image and the geometry it belongs to. The pixels are decoded only when the turn takes
// the work square and the scaled image that would be made fits in a bitmap (the square itself is
// never made), so a huge image or zoom never gets decoded; what does not decode counts as 0 x 0.
// Only the part of the scaled image that the canvas shows is needed.
struct PreparedSprite {
  StampGeometry geometry;
  ScaledSprite image;  // null pixels when there is nothing to draw
  SpriteProblem problem = SpriteProblem::kNone;
};

SpriteProblem ProblemOf(const SpriteDecode& decoded) { return decoded ? SpriteProblem::kNone : decoded.error(); }

// Why pixels that do not fit are not drawn: an image or turned square too large, or no pixels
// at that zoom, which is no problem of the file's.
SpriteProblem WhyNotFitting(const StampGeometry& g, QSize image) {
  if (g.W <= 0 || g.H <= 0) return SpriteProblem::kNone;
  const bool tooLarge = !BitmapFitsCap(image.width(), image.height()) || g.S > kLargestTurnedSide;
  return tooLarge ? SpriteProblem::kTooLarge : SpriteProblem::kNone;
}

bool PixelsFit(const StampGeometry& g, QSize image, QSize canvasSize) {
  if (g.W <= 0 || g.H <= 0 || g.S > kLargestTurnedSide) return false;
  const QSize made =
      ScaledImageSize(image, static_cast<int>(g.W), static_cast<int>(g.H), SampledImagePart(g, canvasSize));
  return made.isEmpty() || BitmapFitsCap(made.width(), made.height());
}

// Of a file whose decoder decodes parts, only the pixels that scaling reads for the needed part
// are decoded: that part at a zoom that keeps the image's size, the rows and columns it mixes in
// an enlargement, and the whole image in a reduction. Nothing when the needed part is empty or
// the pixels do not decode so; the whole image is decoded then.
std::optional<ScaledSprite> ScaleDecodedPart(SpriteFile& file, const StampGeometry& g, QSize canvasSize) {
  const QRect needed = SampledImagePart(g, canvasSize);
  if (!file.DecodesParts() || needed.isEmpty()) return std::nullopt;
  const int width = static_cast<int>(g.W), height = static_cast<int>(g.H);
  const QRect read = SourcePartRead(file.HeaderSize(), width, height, needed);
  const QImage source = file.DecodePart(read);
  if (source.isNull()) return std::nullopt;
  return ScaleOverBlack(source, read.topLeft(), file.HeaderSize(), width, height, needed);
}

PreparedSprite PrepareSprite(SpriteFile& file, float angle, const StampPoint& target, int centered, int zoom,
                             QSize canvasSize) {
  const QSize header = file.HeaderSize();
  PreparedSprite sprite{ComputeStampGeometry(header.width(), header.height(), angle, target, centered, zoom), {}};
  const StampGeometry& g = sprite.geometry;
  if (header.isEmpty()) {
    sprite.problem = ProblemOf(file.Decode());
    return sprite;
  }
  if (!PixelsFit(g, header, canvasSize)) {
    sprite.problem = WhyNotFitting(g, header);
    return sprite;
  }
  if (std::optional<ScaledSprite> part = ScaleDecodedPart(file, g, canvasSize)) {
    sprite.image = std::move(*part);
    return sprite;
  }
  const SpriteDecode decodedOrNot = file.Decode();
  sprite.problem = ProblemOf(decodedOrNot);
  const QImage decoded = decodedOrNot.value_or(QImage());
  sprite.geometry = ComputeStampGeometry(decoded.width(), decoded.height(), angle, target, centered, zoom);
  if (!PixelsFit(g, decoded.size(), canvasSize)) return sprite;
  const QRect needed = SampledImagePart(g, canvasSize);
  if (!needed.isEmpty()) {
    sprite.image = ScaleOverBlack(decoded, static_cast<int>(g.W), static_cast<int>(g.H), needed);
  }
  return sprite;
}

// The stamp of a file known to exist.
StampRects DrawStamp(DrawTarget& canvas, SpriteFile& file, const StampOptions& options) {
  FitToControl(canvas);
  const PreparedSprite sprite = PrepareSprite(file, options.angle, options.target, options.centered ? 1 : 0,
                                              options.zoomPercent, canvas.picture.size());
  const StampGeometry& g = sprite.geometry;
  if (!canvas.picture.isNull()) {
    QImage& picture = TargetDC(canvas);
    MarkTargetChanged(canvas, StampTurned(picture, sprite.image, g, ToQRgb(options.transparentColor),
                                          WorkSquareFill(options.transparentColor)));
  }
  if (options.showOutlines) DrawOutlines(canvas, g);
  RefreshCanvas(canvas);
  return {g.stampRect, g.imageRect, sprite.problem};
}

// Why the sprite file is missing, sounding the default beep when it is; nothing when it is not. A
// name that opened as a regular file names an existing entry that is no folder, so only the name's
// own rules are left to test; the entry itself is looked at only when it did not open.
std::optional<SpriteProblem> BeepIfMissing(SpriteFile& file, const QByteArray& nativePath) {
  if (file.OpenedRegularFile() ? NativeNameMayExist(nativePath) : NativeFileExists(nativePath)) return std::nullopt;
  MessageBeep();
  return file.OpenedRegularFile() ? SpriteProblem::kMissing : ProblemOf(file.Decode());
}

}  // namespace

StampOutcome StampSprite(DrawTarget& canvas, const QString& imagePath, const StampOptions& options) {
  const QByteArray nativePath = NativeFileName(imagePath);
  SpriteFile file(nativePath);
  if (const std::optional<SpriteProblem> missing = BeepIfMissing(file, nativePath)) {
    return Failure<SpriteProblem>{*missing};
  }
  return DrawStamp(canvas, file, options);
}

SpriteProblem StampSprite(HWND dialog, int canvasId, const std::string& imagePath, float angle,
                          const StampPoint& target, int centered, COLORREF transparentColor, int showOutlines,
                          int zoomPercent, StampRect& stampRect, StampRect& imageRect) {
  const QByteArray nativePath(imagePath.c_str());  // the bytes as they are, valid text or not
  SpriteFile file(nativePath);
  if (const std::optional<SpriteProblem> missing = BeepIfMissing(file, nativePath)) return *missing;
  SelectTarget(dialog, canvasId, true);
  SetInclusive(true);
  DrawTarget nowhere;  // stands in for a canvas the dialog lacks: the stamp is measured, not drawn
  DrawTarget* canvas = CurrentTarget();
  const StampRects rects = DrawStamp(canvas ? *canvas : nowhere, file,
                                     {angle, target, centered != 0, transparentColor, showOutlines != 0, zoomPercent});
  stampRect = rects.stamp;
  imageRect = rects.image;
  return rects.problem;
}
