// The history of the user's steps on the canvas, for undo and redo. Each step keeps only the
// rectangle of the picture that it changed, as it was on the other side of the step, and the last
// stamp's areas and target from before it. The history lives in memory within a byte budget; the
// oldest steps go first, and the newest step stays even when it alone is over the budget.
#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>
#include <deque>

#include "render/stamp_types.h"

// What a step puts back besides the picture: what Ctrl-drag, the wheel and Last Only act on.
struct StampMemory {
  StampRect lastStampRect{};
  StampRect lastImageRect{};
  StampPoint target{};

  friend bool operator==(const StampMemory&, const StampMemory&) = default;
};

class CanvasHistory {
 public:
  explicit CanvasHistory(qsizetype byteBudget) : byteBudget_(byteBudget) {}

  // The picture and memory as a step starts.
  void Begin(const QImage& picture, const StampMemory& memory);
  // Records what changed since Begin as one step, unless nothing did; a recorded step drops the
  // steps that could be redone. The step is closed afterwards.
  void End(const QImage& picture, const StampMemory& memory);
  bool IsOpen() const { return open_; }
  // Whether the picture differs from what it was as the open step began.
  bool PictureChanged(const QImage& picture) const;
  // Closes the open step without recording it.
  void Discard();

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // Puts back the picture and memory of before the newest step, which becomes the next to redo.
  // Returns the area of the picture that changed.
  QRect Undo(QImage& picture, StampMemory& memory);
  // Does the step undone last again. Returns the area of the picture that changed.
  QRect Redo(QImage& picture, StampMemory& memory);

  qsizetype UndoCount() const { return static_cast<qsizetype>(undo_.size()); }
  qsizetype RedoCount() const { return static_cast<qsizetype>(redo_.size()); }
  // The bytes the kept steps hold.
  qsizetype ByteSize() const { return bytes_; }

 private:
  struct Step {
    QRect area;     // picture pixels
    QImage pixels;  // the area as it was on the other side of the step
    QRegion held;   // part of the area whose pixels are of this side: they did not fit the picture
    StampMemory memory;
  };

  // Takes the newest step of `from`, swaps it with the picture and memory, and keeps it in `to`.
  QRect Move(std::deque<Step>& from, std::deque<Step>& to, QImage& picture, StampMemory& memory);
  // Swaps the step's pixels and memory with the picture's and returns the area changed.
  QRect Swap(Step& step, QImage& picture, StampMemory& memory);
  void Keep(std::deque<Step>& steps, Step step);
  void DropOldestBeyondBudget();
  void ForgetAll(std::deque<Step>& steps);

  qsizetype byteBudget_;
  qsizetype bytes_ = 0;
  bool open_ = false;
  QImage before_;  // shares the picture's pixels until the picture changes
  StampMemory memoryBefore_;
  std::deque<Step> undo_;  // oldest first
  std::deque<Step> redo_;  // next to redo last
};

// The smallest rectangle holding every pixel in which the two pictures differ, within the area
// both cover; empty when they agree there.
QRect DifferingArea(const QImage& a, const QImage& b);
