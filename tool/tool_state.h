// The tool's one record of state, read and written directly by every handler, and the restamp
// and angle-label helpers built on it. The main window's controls are its first part.
#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <array>
#include <vector>

#include "canvas/canvas_control.h"
#include "platform/messages.h"
#include "render/stamp_types.h"
#include "tool/main_controls.h"

struct ToolState : MainControls {
  QFont font;
  std::vector<QImage> imageList;  // the toolbar's 24 x 24 pictures, in image-number order
  QString spritePath;             // at most kMaxPathLength characters, unless it is DefaultSpritePath()
  COLORREF transparentColor = 0;
  COLORREF backgroundColor = 0;
  int zoomPercent = 0;
  int autoClear = 0;
  int centered = 0;
  int showOutlines = 0;
  float angle = 0;  // radians while the tool runs, degrees during start-up and exit
  StampPoint target{};
  std::array<COLORREF, 16> customColors{};
  WNDPROC oldCanvasProc = nullptr;
  StampRect lastStampRect{};
  StampRect lastImageRect{};
  StampPoint dragOffset{};
  int wheelRemainder = 0;  // wheel distance short of a whole notch, kept for the next wheel event
};

extern ToolState toolState;

// Most characters a sprite path holds; longer text is cut.
constexpr qsizetype kMaxPathLength = 259;

// The default sprite below the program folder, ProgramFolder + "sprites/world.png".
QString DefaultSpritePath();

// The single-precision factor the tool turns degrees into radians with (0x3C8EF34D).
constexpr float kRadiansPerDegree = 0.01745f;
float DegreesToRadians(long double degrees);

// Stores text into `spritePath`, cut after kMaxPathLength characters; the default sprite's path,
// which the tool builds from its own folder, is kept whole however long the folder is.
void StoreSpritePath(const QString& text);
// Takes `spritePath` from the file-name box.
void TakeSpritePathFromBox();

// Stamps the image named by `spritePath` at `target` with the current angle, zoom, colours and
// modes, recording the covered areas in `lastStampRect` and `lastImageRect`.
void StampCurrentSprite();

// Sets the angle label to "Angle:  " followed by NumberText(degrees, digits).
void WriteAngleLabel(long double degrees, int digits);
// Sets the angle label to a fixed text.
void SetAngleLabelText(const QString& text);
// The degrees shown in the angle label; 0 when it holds no number.
long double ReadAngleLabel();

// Brings the main window to the foreground and puts the keyboard focus in the file-name box.
void FocusFileNameBox();
