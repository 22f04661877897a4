// The canvas engine: canvas controls and off-screen bitmaps, one of which is the thread's current
// drawing target, and the drawing operations that act on that target.
//
// Colours are 0x00BBGGRR colour references; a few operations take the special values below. Every
// operation does nothing while there is no current target. Coordinates are pixels of the target's
// picture, origin at its top-left corner; drawing outside the picture is clipped away.
#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include "platform/messages.h"

class CanvasControl;

constexpr int kDefaultColor = -1;      // SetTargetColors: system default; ClearTarget: background
constexpr int kTransparentText = -2;   // SetTargetColors background: text boxes left transparent
constexpr int kKeepColor = -3;         // SetTargetColors: keep the present value
constexpr int kNoFill = -2;            // DrawBox fill colour: inside untouched
constexpr int kFillWithLine = -1;      // DrawBox fill colour: inside in the line colour

// Largest picture the engine makes: each side at most kMaxBitmapSide pixels and at most
// kMaxBitmapPixels pixels in all (256 MiB at 4 bytes a pixel). NewBitmap fails above it without
// allocating; a canvas control larger than that keeps a picture of the largest allowed size,
// anchored at its top-left corner; RenderImageFile does not load a file whose picture is larger.
constexpr int kMaxBitmapSide = 32767;
constexpr long long kMaxBitmapPixels = 1LL << 26;

// Whether a picture of that size is within the cap (and not empty).
constexpr bool BitmapFitsCap(long long width, long long height) {
  return width > 0 && height > 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide &&
         width * height <= kMaxBitmapPixels;
}

// One drawing target: a canvas control's picture or an off-screen bitmap, with its drawing state.
struct DrawTarget {
  QImage picture;          // Format_RGB32
  COLORREF foreground = 0;
  COLORREF background = 0;
  bool transparentText = false;
  bool inclusive = false;
  QFont font;
  QPoint textPos;
  CanvasControl* control = nullptr;  // the canvas that owns this target, null for a bitmap
  bool deferred = true;
  // What the screen has not shown yet: the area changed since the last repaint from the picture,
  // and whether the picture was handed out by TargetDC without MarkTargetChanged following.
  QRect changed;
  bool unmarkedDirectAccess = false;
};

using BitmapHandle = DrawTarget*;  // null (0) on failure

// Conversions between colour references and Qt's 0xFFRRGGBB pixels; the high byte of a colour
// reference is ignored.
QRgb ToQRgb(COLORREF color);
COLORREF ToColorRef(QRgb pixel);
// The system colours a new target starts with.
COLORREF SystemWindowTextColor();
COLORREF SystemButtonFaceColor();

// A canvas control with that id anywhere below `window`; anything else leaves no current target.
void SelectTarget(HWND window, int controlId, bool deferred);
// A bitmap from NewBitmap that has not been freed; anything else leaves no current target.
void SelectTarget(BitmapHandle bitmap);
// The current target, or null. Lets callers check and restore its drawing state; pixel work goes
// through TargetDC.
DrawTarget* CurrentTarget();

BitmapHandle NewBitmap(int width, int height);
void FreeBitmap();

void ClearTarget(int color, int fillStyle);
void SetTargetColors(int foreground, int background);
// The picture of the current target, for direct pixel work; null when there is none. The whole
// picture counts as changed for the next RefreshCanvas unless MarkTargetChanged follows.
QImage* TargetDC();
// Tells the engine that direct pixel work through TargetDC changed `area` (picture pixels) of the
// current target, and only that area since the last TargetDC call. RefreshCanvas then repaints
// just the areas changed since the last refresh. Call it after the last TargetDC of a piece of work.
void MarkTargetChanged(const QRect& area);
void DrawBox(int x1, int y1, int x2, int y2, int cornerPercent, int color, int fillColor, int fillStyle);
void SetInclusive(bool on);
void SetTextPos(int x, int y);
void PrintText(const QString& text);
void SetTargetFont(const QFont& font);
// Repaints the current canvas control at once, before returning, so that the screen shows its
// whole picture. Only the area changed since the last refresh is painted again.
void RefreshCanvas();
void SaveTargetBmp(const QString& path);
void RenderImageFile(const QString& path, int x1, int y1, int x2, int y2);
