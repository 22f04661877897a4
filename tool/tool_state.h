// The tool's one record of state, read and written directly by every handler, and the restamp
// and angle-label helpers built on it. The record is made of three parts: the main window's
// controls, what the settings file keeps between runs, and what lives only for the run.
#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <array>
#include <vector>

#include "platform/messages.h"
#include "render/stamp_types.h"
#include "tool/main_controls.h"

// What the settings file keeps between runs.
struct ToolSettings {
  QString spritePath;  // at most kMaxPathLength characters, unless it is DefaultSpritePath()
  COLORREF transparentColor = 0;
  COLORREF backgroundColor = 0;
  int zoomPercent = 0;
  int autoClear = 0;
  int centered = 0;
  int showOutlines = 0;
  float angle = 0;  // radians; degrees are only the angle label's text and the settings file's
  StampPoint target{};
  StampRect lastStampRect{};
};

// What lives only while the tool runs.
struct ToolRunState {
  QFont font;
  std::vector<QImage> imageList;  // the toolbar's 24 x 24 pictures, in image-number order
  std::array<COLORREF, 16> customColors{};
  WNDPROC oldCanvasProc = nullptr;
  StampRect lastImageRect{};
  StampPoint dragOffset{};
  int wheelRemainder = 0;  // wheel distance short of a whole notch, kept for the next wheel event
};

struct ToolState : MainControls, ToolSettings, ToolRunState {};

extern ToolState toolState;

// Most characters a sprite path holds; longer text is cut.
constexpr qsizetype kMaxPathLength = 259;

// The default sprite below the program folder, ProgramFolder + "sprites/world.png".
QString DefaultSpritePath();

// The single-precision factor the tool turns degrees into radians with (0x3C8EF34D).
constexpr float kRadiansPerDegree = 0.01745f;
float DegreesToRadians(long double degrees);

// Text as `spritePath` holds it: cut after kMaxPathLength characters, except the default sprite's
// path, which the tool builds from its own folder and keeps whole however long the folder is.
QString SpritePathFrom(const QString& text);
// Stores text into `spritePath` as SpritePathFrom gives it.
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
