#include "tool/canvas_mouse.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>

#include "canvas/canvas_control.h"
#include "canvas/canvas_engine.h"
#include "platform/dialog_window.h"
#include "platform/window_proc.h"
#include "render/stamp_geometry.h"
#include "tool/canvas_steps.h"
#include "tool/ids.h"
#include "tool/tool_state.h"

namespace {

constexpr long long kDegreesPerNotch = 5;
constexpr long long kMinInt32 = std::numeric_limits<std::int32_t>::min();
constexpr long long kMaxInt32 = std::numeric_limits<std::int32_t>::max();

// Whether the point lies on the last stamp's square, whose right column and bottom row count as
// outside it.
bool HitsLastStamp(int x, int y) {
  const StampRect& square = toolState.lastStampRect;
  return square.left <= x && x < square.right && square.top <= y && y < square.bottom;
}

// The way from the cursor to the halfway point of [low, high], rounded half to even.
std::int32_t OffsetToMiddle(std::int32_t low, std::int32_t high, int cursor) {
  const long double middle = (static_cast<long double>(high) - low) / 2 + low;
  return Wrap32(llrintl(middle - cursor));
}

// Fixes the way from the cursor to the last stamp's reference point: the centre of its square when
// centred, the top-left corner of its image otherwise.
void StartDrag(int x, int y) {
  SetCapture(toolState.canvas);
  if (toolState.centered) {
    const StampRect& square = toolState.lastStampRect;
    toolState.dragOffset = {OffsetToMiddle(square.left, square.right, x), OffsetToMiddle(square.top, square.bottom, y)};
  } else {
    const StampRect& image = toolState.lastImageRect;
    toolState.dragOffset = {Wrap32(static_cast<long long>(image.left) - x),
                            Wrap32(static_cast<long long>(image.top) - y)};
  }
}

// Every mouse-driven stamp draws on the canvas; selecting it first keeps that true whatever
// another handler left as the current drawing target.
void SelectCanvas() { SelectTarget(toolState.dialog, ID_CANVAS, true); }

// The steps every mouse-driven stamp begins with: the box's text becomes the sprite path, and the
// canvas is cleared when AutoClear is on.
void PrepareMouseStamp() {
  TakeSpritePathFromBox();
  SelectCanvas();
  if (toolState.autoClear) ClearTarget(kDefaultColor, 0);
}

// Each press is a step of its own; a drag's step lasts until the release.
void OnLeftButtonDown(WPARAM keys, int x, int y) {
  const bool dragStarts = (keys & MK_CONTROL) && HitsLastStamp(x, y);
  if (dragStarts) {
    BeginDragStep();
    toolState.target = {x, y};
    StartDrag(x, y);
    return;
  }
  const CanvasStep step;
  toolState.target = {x, y};
  toolState.dragOffset = {0, 0};
  PrepareMouseStamp();
  StampCurrentSprite();
}

void OnMouseMove(int x, int y) {
  if (!toolState.canvas || GetCapture() != toolState.canvas) return;
  PrepareMouseStamp();
  // Wrapped like the stamp geometry's coordinates, so a sprite far out keeps its place relative to
  // the cursor instead of overflowing.
  toolState.target = {Wrap32(static_cast<long long>(x) + toolState.dragOffset.x),
                      Wrap32(static_cast<long long>(y) + toolState.dragOffset.y)};
  StampCurrentSprite();
}

void OnLeftButtonUp() {
  ReleaseCapture();
  EndDragStep();
  FocusFileNameBox();
}

// The whole degrees the label shows, rounded half to even; a value beyond the 32-bit range reads
// as the nearest end of it.
long long ShownWholeDegrees() { return llrintl(std::clamp<long double>(ReadAngleLabel(), kMinInt32, kMaxInt32)); }

// The label's whole degrees moved `notches` notches (-1, 0 or 1), held within 32 bits.
std::int32_t TurnedDegrees(int notches) {
  return static_cast<std::int32_t>(std::clamp(ShownWholeDegrees() + notches * kDegreesPerNotch, kMinInt32, kMaxInt32));
}

// Each notch is one step, or part of the drag's step during a Ctrl-drag.
void TurnAndRestamp(int notches) {
  std::optional<CanvasStep> step;
  if (!InDragStep()) step.emplace();
  const std::int32_t degrees = TurnedDegrees(notches);
  WriteAngleLabel(degrees, 15);
  toolState.angle = DegreesToRadians(degrees);
  PrepareMouseStamp();
  StampCurrentSprite();
  RefreshCanvas();
}

}  // namespace

LRESULT CanvasMouseProc(HWND window, unsigned message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN: OnLeftButtonDown(wParam, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); break;
    case WM_MOUSEMOVE: OnMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); break;
    case WM_LBUTTONUP: OnLeftButtonUp(); break;
    default: break;
  }
  return CallWindowProc(toolState.oldCanvasProc, window, message, wParam, lParam);
}

void HandleMouseWheel(WPARAM wParam) {
  const int distance = GET_WHEEL_DELTA_WPARAM(wParam);
  if (distance == 0) return TurnAndRestamp(0);
  // Touchpads and high-resolution wheels send fractions of a notch: they add up, and every whole
  // notch in either direction turns once, the rest waiting for the next event.
  toolState.wheelRemainder += distance;
  const int notches = toolState.wheelRemainder / WHEEL_DELTA;
  toolState.wheelRemainder %= WHEEL_DELTA;
  for (int turned = 0; turned < std::abs(notches); ++turned) TurnAndRestamp(notches > 0 ? 1 : -1);
}
