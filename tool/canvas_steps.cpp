#include "tool/canvas_steps.h"

#include <QPointer>

#include "canvas/canvas_engine.h"
#include "canvas/draw_target.h"
#include "platform/dialog_window.h"
#include "tool/canvas_history.h"
#include "tool/ids.h"
#include "tool/tool_state.h"

namespace {

struct Steps {
  CanvasHistory history{kHistoryBudget};
  QPointer<DialogWindow> window;
  int depth = 0;  // steps begun and not yet ended
  bool dragging = false;
};

Steps& TheSteps() {
  static Steps steps;
  return steps;
}

// The picture of the main window's canvas, or null once the window is gone.
DrawTarget* Canvas() {
  const QPointer<DialogWindow>& window = TheSteps().window;
  return window ? CanvasTarget(window, ID_CANVAS) : nullptr;
}

StampMemory CurrentMemory() { return {toolState.lastStampRect, toolState.lastImageRect, toolState.target}; }

void PutMemory(const StampMemory& memory) {
  toolState.lastStampRect = memory.lastStampRect;
  toolState.lastImageRect = memory.lastImageRect;
  toolState.target = memory.target;
}

void OpenStep() {
  if (DrawTarget* canvas = Canvas()) TheSteps().history.Begin(canvas->picture, CurrentMemory());
}

// Records the open step's changes so far, if a step is open.
void CloseOpenStep() {
  CanvasHistory& history = TheSteps().history;
  DrawTarget* canvas = Canvas();
  if (!history.IsOpen() || !canvas) return;
  history.End(canvas->picture, CurrentMemory());
}

using HistoryMove = QRect (CanvasHistory::*)(QImage&, StampMemory&);

// Undoes or redoes one step on the canvas and repaints what changed. A step still open is
// recorded first and goes on from the picture as it then is.
void MoveThroughHistory(HistoryMove move) {
  CloseOpenStep();
  DrawTarget* canvas = Canvas();
  if (!canvas) return;
  StampMemory memory = CurrentMemory();
  const QRect changed = (TheSteps().history.*move)(TargetDC(*canvas), memory);
  PutMemory(memory);
  MarkTargetChanged(*canvas, changed);
  RefreshCanvas(*canvas);
  if (TheSteps().depth > 0) OpenStep();
}

}  // namespace

void StartCanvasSteps(DialogWindow* window) { TheSteps() = Steps{CanvasHistory(kHistoryBudget), window, 0, false}; }

void BeginCanvasStep() {
  CloseOpenStep();
  OpenStep();
  ++TheSteps().depth;
}

void EndCanvasStep() {
  Steps& steps = TheSteps();
  if (steps.depth == 0) return;
  CloseOpenStep();
  if (--steps.depth > 0) OpenStep();
}

void BeginDragStep() {
  if (TheSteps().dragging) return;
  TheSteps().dragging = true;
  BeginCanvasStep();
}

void EndDragStep() {
  Steps& steps = TheSteps();
  if (!steps.dragging) return;
  steps.dragging = false;
  // A Ctrl-click released without a stamp only moved the target, which nothing shows: no step.
  const DrawTarget* canvas = Canvas();
  if (canvas && !steps.history.PictureChanged(canvas->picture)) steps.history.Discard();
  EndCanvasStep();
}

bool InDragStep() { return TheSteps().dragging; }

bool CanUndo() { return TheSteps().history.CanUndo(); }
bool CanRedo() { return TheSteps().history.CanRedo(); }

void UndoCanvasStep() { MoveThroughHistory(&CanvasHistory::Undo); }
void RedoCanvasStep() { MoveThroughHistory(&CanvasHistory::Redo); }

const CanvasHistory& ToolHistory() { return TheSteps().history; }
