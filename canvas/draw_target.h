// Drawing targets and the drawing operations on one target: a canvas control's picture or an
// off-screen bitmap, named by the caller, with its modes (colours, inclusive boxes, font, text
// position) held by the target itself.
//
// Colours are 0x00BBGGRR colour references. Where an operation may use a colour the target or the
// system holds instead of a given one, a type of its own says so, so that no colour value doubles
// as a flag. Coordinates are pixels of the target's picture, origin at its top-left corner;
// drawing outside the picture is clipped away, and a target without a picture draws nothing.
#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>
#include <variant>

#include "canvas/bitmap_cap.h"
#include "canvas/colour_ref.h"
#include "platform/messages.h"

class CanvasControl;

// One drawing target: a canvas control's picture or an off-screen bitmap, with its drawing state.
struct DrawTarget {
  QImage picture;  // Format_RGB32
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
  // The colour every pixel outside `drawnSinceFill` has held since the last fill of the whole
  // picture, none while not known, so that clearing in that colour refills only what was drawn.
  std::optional<QRgb> filledWith;
  QRect drawnSinceFill;
};

struct TargetBackground {};  // ClearTarget: the target's background colour
struct TargetForeground {};  // DrawBox line: the target's foreground colour
struct SystemColor {};       // SetTargetColors: the system's colour for that role
struct PresentColor {};      // SetTargetColors: the colour the target has now
struct TransparentText {};   // SetTargetColors background: text boxes left transparent
struct NoFill {};            // DrawBox: the inside untouched
struct FillWithLine {};      // DrawBox: the inside in the line colour

using ClearColor = std::variant<TargetBackground, COLORREF>;
using LineColor = std::variant<TargetForeground, COLORREF>;
using FillColor = std::variant<NoFill, FillWithLine, COLORREF>;
using ForegroundChoice = std::variant<SystemColor, PresentColor, COLORREF>;
using BackgroundChoice = std::variant<SystemColor, PresentColor, TransparentText, COLORREF>;

// Brings a canvas's picture to the control's present size: a hidden canvas is resized without a
// resize event, and drawing must already see the new size. Every operation below does it first.
void FitToControl(DrawTarget& target);

// Fills the whole picture and moves the text position to the top-left corner. Where the picture
// still holds the colour of the fill before outside what was drawn since, only that is filled:
// the same pixels, and only they count as changed.
void ClearTarget(DrawTarget& target, ClearColor color);
void SetTargetColors(DrawTarget& target, ForegroundChoice foreground, BackgroundChoice background);
// The picture, for direct pixel work. The whole picture counts as changed for the next
// RefreshCanvas unless MarkTargetChanged follows.
QImage& TargetDC(DrawTarget& target);
// Tells the engine that direct pixel work through TargetDC changed `area` (picture pixels), and
// only that area since the last TargetDC. RefreshCanvas then repaints just the changed areas.
void MarkTargetChanged(DrawTarget& target, const QRect& area);
// A box with corners (x1, y1) and (x2, y2) in either order, outlined one pixel wide; cornerPercent
// 0 gives square corners. In the target's inclusive mode the right and bottom edges lie on the
// larger coordinates, otherwise one pixel inside them.
void DrawBox(DrawTarget& target, int x1, int y1, int x2, int y2, int cornerPercent, LineColor color, FillColor fill);
// Draws text at the text position in the target's font and foreground colour on a box of its
// background colour (unless text is transparent), then moves the text position to the left edge,
// one line lower.
void PrintText(DrawTarget& target, const QString& text);
// Repaints a canvas at once, before returning, where its picture changed since the last refresh;
// does nothing to a bitmap.
void RefreshCanvas(DrawTarget& target);
// For a canvas about to be shown again by the window system (restored, uncovered): marks what its
// picture changed since the last refresh for the paint that the showing does, so that the screen
// never brings back pixels the picture no longer holds. Does nothing to a bitmap.
void PaintChangesWithExposure(DrawTarget& target);
// Writes the picture as an uncompressed, bottom-up 24-bit BMP file, replacing any file there as
// ReplaceFileContents does (platform/file_replace.h); a failure says why on standard error.
void SaveTargetBmp(DrawTarget& target, const QString& path);
// Loads a BMP file and copies it with its top-left corner at (x1, y1), stretched to
// (x2 - x1 + 1) x (y2 - y1 + 1) pixels; a file that does not load draws nothing and gives
// `problem`, when given, the reason (LoadBmpFile).
void RenderImageFile(DrawTarget& target, const QString& path, int x1, int y1, int x2, int y2,
                     QString* problem = nullptr);

// Keeps a target's drawing modes (colours, inclusive mode, font, text position) for the life of
// the scope and gives them back at its end, whatever the scope's drawing changed.
class SavedDrawingModes {
 public:
  explicit SavedDrawingModes(DrawTarget& target);
  ~SavedDrawingModes();
  SavedDrawingModes(const SavedDrawingModes&) = delete;
  SavedDrawingModes& operator=(const SavedDrawingModes&) = delete;

 private:
  DrawTarget& target_;
  const COLORREF foreground_;
  const COLORREF background_;
  const bool transparentText_;
  const bool inclusive_;
  const QFont font_;
  const QPoint textPos_;
};
