// A sprite read, decoded and scaled once, then turned as often as an export needs, each turn giving
// exactly the pixels a stamp of it at that angle puts on a canvas.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <memory>
#include <optional>

#include "platform/messages.h"
#include "render/sprite_scale.h"
#include "render/stamp_types.h"

class PixelArtTurn;

// How a sprite turns: as a stamp does, or as pixel art (see PixelArtTurn) with `key` left out.
struct TurnStyle {
  bool pixelArt = false;
  COLORREF key = 0;  // 0x00BBGGRR, the key every DrawTurned of a pixel-art sprite is given
};

class TurnableSprite {
 public:
  // Reads the sprite at `path` and scales it by `zoomPercent`. On failure returns nothing and sets
  // `problem` to a one-line reason: the file is missing, does not decode, has no pixels at that
  // zoom, or is too large to turn. As pixel art the zoom repeats whole pixels and never mixes
  // colours, and the pixels enlarged (see PixelArtTurn) number at most kMaxPixelArtPixels.
  static std::optional<TurnableSprite> Load(const QString& path, int zoomPercent, QString& problem,
                                            TurnStyle style = {});

  // Side of the square every turn fits in, and the point of that square the sprite turns about.
  int Side() const { return side_; }
  QPoint Pivot() const { return QPoint(side_ / 2, side_ / 2); }

  // Fills `square` (Side() x Side(), Format_RGB32) with the key colour and stamps the sprite turned
  // by `radians` centred on the pivot, leaving out `key` (0x00BBGGRR) as a stamp does.
  void DrawTurned(float radians, COLORREF key, QImage& square) const;

  // The smallest rectangle holding the pixels the turn by `radians` draws, as DrawnBounds of
  // DrawTurned's square. As pixel art those of the plain turn too, so that the cells laid out by
  // it are a plain export's unless the pixel-art turn reaches beyond them. Leaves `square` drawn
  // with one of the two.
  QRect TurnedBounds(float radians, COLORREF key, QImage& square) const;

 private:
  void DrawPlain(float radians, COLORREF key, QImage& square) const;

  TurnableSprite(QSize decoded, int zoomPercent, int side, ScaledSprite scaled,
                 std::shared_ptr<const PixelArtTurn> pixelArt)
      : decoded_(decoded),
        zoomPercent_(zoomPercent),
        side_(side),
        scaled_(std::move(scaled)),
        pixelArt_(std::move(pixelArt)) {}

  QSize decoded_;
  int zoomPercent_;
  int side_;
  ScaledSprite scaled_;
  std::shared_ptr<const PixelArtTurn> pixelArt_;  // null for a plain turn
};

// The smallest rectangle holding every pixel of `square` whose colour differs from `key`; empty
// when there is none.
QRect DrawnBounds(const QImage& square, COLORREF key);
