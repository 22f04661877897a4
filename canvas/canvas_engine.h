// The canvas engine: canvas controls and off-screen bitmaps, one of which is the thread's current
// drawing target, and the drawing operations that act on that target.
//
// Colours are 0x00BBGGRR colour references; a few operations take the special values below. Every
// operation does nothing while there is no current target.
#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QString>

#include "platform/messages.h"

class CanvasControl;

constexpr int kDefaultColor = -1;      // SetTargetColors: system default; ClearTarget: background
constexpr int kTransparentText = -2;   // SetTargetColors background: text boxes left transparent
constexpr int kKeepColor = -3;         // SetTargetColors: keep the present value
constexpr int kNoFill = -2;            // DrawBox fill colour: inside untouched
constexpr int kFillWithLine = -1;      // DrawBox fill colour: inside in the line colour

// Largest off-screen bitmap NewBitmap makes: each side at most kMaxBitmapSide pixels and at most
// kMaxBitmapPixels pixels in all (256 MiB at 4 bytes a pixel). Larger requests fail.
constexpr int kMaxBitmapSide = 32767;
constexpr long long kMaxBitmapPixels = 1LL << 26;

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
};

using BitmapHandle = DrawTarget*;  // null on failure

// Conversions between colour references and Qt's 0xFFRRGGBB pixels.
QRgb ToQRgb(COLORREF color);
COLORREF ToColorRef(QRgb pixel);
// The system colours a new target starts with.
COLORREF SystemWindowTextColor();
COLORREF SystemButtonFaceColor();

void SelectTarget(HWND window, int controlId, bool deferred);
void SelectTarget(BitmapHandle bitmap);
// The current target, or null. Lets callers check and restore its state.
DrawTarget* CurrentTarget();

BitmapHandle NewBitmap(int width, int height);
void FreeBitmap();

void ClearTarget(int color, int fillStyle);
void SetTargetColors(int foreground, int background);
// The picture of the current target, for direct pixel work; null when there is none.
QImage* TargetDC();
void DrawBox(int x1, int y1, int x2, int y2, int cornerPercent, int color, int fillColor, int fillStyle);
void SetInclusive(bool on);
void SetTextPos(int x, int y);
void PrintText(const QString& text);
void SetTargetFont(const QFont& font);
void RefreshCanvas();
void SaveTargetBmp(const QString& path);
void RenderImageFile(const QString& path, int x1, int y1, int x2, int y2);
