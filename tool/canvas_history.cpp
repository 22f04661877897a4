#include "tool/canvas_history.h"

#include <algorithm>
#include <cstring>

namespace {

bool RowsDiffer(const QImage& a, const QImage& b, int y, int left, int width) {
  const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y)) + left;
  const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y)) + left;
  return std::memcmp(rowA, rowB, static_cast<std::size_t>(width) * sizeof(QRgb)) != 0;
}

bool ColumnDiffers(const QImage& a, const QImage& b, int x, int top, int bottom) {
  for (int y = top; y <= bottom; ++y) {
    if (reinterpret_cast<const QRgb*>(a.constScanLine(y))[x] != reinterpret_cast<const QRgb*>(b.constScanLine(y))[x]) {
      return true;
    }
  }
  return false;
}

// Copies `pixels` onto `picture` with its top-left corner at `at`, clipped to the picture.
void Paste(QImage& picture, const QImage& pixels, QPoint at) {
  const QRect area = QRect(at, pixels.size()) & picture.rect();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const auto* source = reinterpret_cast<const QRgb*>(pixels.constScanLine(y - at.y())) + (area.left() - at.x());
    std::copy(source, source + area.width(), reinterpret_cast<QRgb*>(picture.scanLine(y)) + area.left());
  }
}

}  // namespace

QRect DifferingArea(const QImage& a, const QImage& b) {
  if (a.cacheKey() == b.cacheKey()) return {};  // one picture, not changed in between
  const QRect both = a.rect() & b.rect();
  if (both.isEmpty() || a.format() != b.format() || a.depth() != 32) return {};
  int top = both.top();
  while (top <= both.bottom() && !RowsDiffer(a, b, top, both.left(), both.width())) ++top;
  if (top > both.bottom()) return {};
  int bottom = both.bottom();
  while (!RowsDiffer(a, b, bottom, both.left(), both.width())) --bottom;
  int left = both.left();
  while (!ColumnDiffers(a, b, left, top, bottom)) ++left;
  int right = both.right();
  while (!ColumnDiffers(a, b, right, top, bottom)) --right;
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

void CanvasHistory::Begin(const QImage& picture, const StampMemory& memory) {
  before_ = picture;
  memoryBefore_ = memory;
  open_ = true;
}

void CanvasHistory::End(const QImage& picture, const StampMemory& memory) {
  if (!open_) return;
  open_ = false;
  const QRect area = DifferingArea(before_, picture);
  if (area.isEmpty() && memory == memoryBefore_) {
    before_ = QImage();
    return;
  }
  Step step{area, area.isEmpty() ? QImage() : before_.copy(area), QRegion(), memoryBefore_};
  before_ = QImage();
  ForgetAll(redo_);
  Keep(undo_, std::move(step));
  DropOldestBeyondBudget();
}

bool CanvasHistory::PictureChanged(const QImage& picture) const {
  return open_ && !DifferingArea(before_, picture).isEmpty();
}

void CanvasHistory::Discard() {
  open_ = false;
  before_ = QImage();
}

QRect CanvasHistory::Undo(QImage& picture, StampMemory& memory) { return Move(undo_, redo_, picture, memory); }

QRect CanvasHistory::Redo(QImage& picture, StampMemory& memory) { return Move(redo_, undo_, picture, memory); }

QRect CanvasHistory::Move(std::deque<Step>& from, std::deque<Step>& to, QImage& picture, StampMemory& memory) {
  if (from.empty()) return {};
  Step step = std::move(from.back());
  from.pop_back();
  bytes_ -= step.pixels.sizeInBytes();
  const QRect changed = Swap(step, picture, memory);
  Keep(to, std::move(step));
  return changed;
}

QRect CanvasHistory::Swap(Step& step, QImage& picture, StampMemory& memory) {
  std::swap(step.memory, memory);
  // The picture may have shrunk with the window since. Kept pixels that no longer fit stay in the
  // step, held: they are of the side the step moves to, which the picture cannot show, and they
  // count as the step's other side again at its next move, so a later redo still brings them.
  // Held pixels are not put on the picture: it lacks their other side.
  const QRegion inside = QRegion(step.area) & picture.rect();
  const QRegion swapped = inside - step.held;
  step.held = QRegion(step.area) - inside - step.held;
  for (const QRect& part : swapped) {
    const QRect within = part.translated(-step.area.topLeft());
    const QImage current = picture.copy(part);
    Paste(picture, step.pixels.copy(within), part.topLeft());
    Paste(step.pixels, current, within.topLeft());
  }
  return swapped.boundingRect();
}

void CanvasHistory::Keep(std::deque<Step>& steps, Step step) {
  bytes_ += step.pixels.sizeInBytes();
  steps.push_back(std::move(step));
}

void CanvasHistory::DropOldestBeyondBudget() {
  // The newest step stays even when it alone is over the budget: the user's last step can always
  // be undone.
  while (bytes_ > byteBudget_ && undo_.size() > 1) {
    bytes_ -= undo_.front().pixels.sizeInBytes();
    undo_.pop_front();
  }
}

void CanvasHistory::ForgetAll(std::deque<Step>& steps) {
  for (const Step& step : steps) bytes_ -= step.pixels.sizeInBytes();
  steps.clear();
}
