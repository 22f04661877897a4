// The user's steps on the tool's canvas, gathered into one history for undo and redo. A step
// begins before a change of the canvas and ends after it. A step that begins while another is
// open (a click while a confirmation box waits, a command during a drag) closes the open one
// first, so what it changed so far is a step of its own, and the open one goes on afterwards.
#pragma once

#include <QtGlobal>

class CanvasHistory;
class DialogWindow;

// The most bytes the history keeps: 50 steps that each change the whole canvas of a default-size
// window fit well within it.
constexpr qsizetype kHistoryBudget = qsizetype{64} << 20;

// Starts an empty history for the canvas of a new main window.
void StartCanvasSteps(DialogWindow* window);

void BeginCanvasStep();
void EndCanvasStep();

// One step for the life of the object.
class CanvasStep {
 public:
  CanvasStep() { BeginCanvasStep(); }
  ~CanvasStep() { EndCanvasStep(); }
  CanvasStep(const CanvasStep&) = delete;
  CanvasStep& operator=(const CanvasStep&) = delete;
};

// A Ctrl-drag is one step from the press to the release, wheel notches during it included; a
// Ctrl-click released without drawing anything is none.
void BeginDragStep();
void EndDragStep();
bool InDragStep();

bool CanUndo();
bool CanRedo();
// Puts back the canvas picture and the last stamp's areas and target as they were before the
// newest step, and shows it at once.
void UndoCanvasStep();
// Does the step undone last again, and shows it at once.
void RedoCanvasStep();

const CanvasHistory& ToolHistory();
