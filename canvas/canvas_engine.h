// The canvas engine as its callers know it: one of the canvas controls and off-screen bitmaps is
// the thread's current drawing target, and the operations below act on that target through the
// drawing operations of canvas/draw_target.h.
//
// Colours are 0x00BBGGRR colour references; a few operations take the special values below. Every
// operation does nothing while there is no current target.
#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

#include "canvas/bitmap_cap.h"
#include "canvas/colour_ref.h"
#include "platform/messages.h"

struct DrawTarget;

constexpr int kDefaultColor = -1;     // SetTargetColors: system default; ClearTarget: background
constexpr int kTransparentText = -2;  // SetTargetColors background: text boxes left transparent
constexpr int kKeepColor = -3;        // SetTargetColors: keep the present value
constexpr int kNoFill = -2;           // DrawBox fill colour: inside untouched
constexpr int kFillWithLine = -1;     // DrawBox fill colour: inside in the line colour

using BitmapHandle = DrawTarget*;  // null (0) on failure

// The target of the canvas control with that id anywhere below `window`, or null.
DrawTarget* CanvasTarget(HWND window, int controlId);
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
void RenderImageFile(const QString& path, int x1, int y1, int x2, int y2, QString* problem = nullptr);
