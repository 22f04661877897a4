// The history on its own pictures: which area a step keeps, the byte budget, and undo after the
// picture has shrunk.
#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "tool/canvas_history.h"

namespace {

QImage Filled(int width, int height, QRgb color) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(color);
  return picture;
}

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kRed = 0xFFFF0000;

struct AreaCase {
  const char* name;
  std::vector<QPoint> changed;
  QRect expected;
};

TEST(CanvasHistoryTest, TheDifferingAreaIsTheSmallestRectangleAroundEveryChange) {
  const AreaCase cases[] = {
      {"none", {}, QRect()},
      {"one pixel", {{7, 3}}, QRect(7, 3, 1, 1)},
      {"corners", {{0, 0}, {19, 9}}, QRect(0, 0, 20, 10)},
      {"two apart", {{2, 8}, {15, 1}}, QRect(QPoint(2, 1), QPoint(15, 8))},
  };
  for (const AreaCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage before = Filled(20, 10, kWhite);
    QImage after = before;
    for (QPoint at : c.changed) after.setPixel(at, kRed);
    EXPECT_EQ(DifferingArea(before, after), c.expected);
  }
}

TEST(CanvasHistoryTest, PicturesOfDifferentSizesDifferOnlyWhereBothReach) {
  QImage larger = Filled(30, 30, kWhite);
  larger.setPixel(25, 25, kRed);  // beyond the smaller picture
  EXPECT_EQ(DifferingArea(Filled(20, 20, kWhite), larger), QRect());
  larger.setPixel(4, 5, kRed);
  EXPECT_EQ(DifferingArea(Filled(20, 20, kWhite), larger), QRect(4, 5, 1, 1));
}

// Paints one more red column per step, so each step is told apart by its picture.
void Step(CanvasHistory& history, QImage& picture, StampMemory& memory, int column) {
  history.Begin(picture, memory);
  for (int y = 0; y < picture.height(); ++y) picture.setPixel(column, y, kRed);
  memory.target = {column, column};
  history.End(picture, memory);
}

TEST(CanvasHistoryTest, TheOldestStepsGoWhenTheBudgetIsFull) {
  const qsizetype columnBytes = Filled(1, 10, kWhite).sizeInBytes();
  CanvasHistory history(columnBytes * 3);
  QImage picture = Filled(10, 10, kWhite);
  StampMemory memory;
  std::vector<QImage> states{picture.copy()};
  for (int column = 0; column < 5; ++column) {
    Step(history, picture, memory, column);
    states.push_back(picture.copy());
  }
  EXPECT_EQ(history.UndoCount(), 3);
  EXPECT_EQ(history.ByteSize(), columnBytes * 3);
  for (int undone = 1; undone <= 3; ++undone) {
    history.Undo(picture, memory);
    EXPECT_EQ(picture, states[5 - undone]);
  }
  EXPECT_FALSE(history.CanUndo());
  EXPECT_EQ(memory.target.x, 1) << "the memory of before the oldest kept step";
  EXPECT_EQ(history.ByteSize(), columnBytes * 3) << "undone steps wait for redo within the same budget";
}

TEST(CanvasHistoryTest, AStepThatChangesNothingIsNoneAndKeepsTheRedoSteps) {
  CanvasHistory history(1 << 20);
  QImage picture = Filled(10, 10, kWhite);
  StampMemory memory;
  Step(history, picture, memory, 4);
  history.Undo(picture, memory);
  history.Begin(picture, memory);
  history.End(picture, memory);
  EXPECT_EQ(history.UndoCount(), 0);
  EXPECT_EQ(history.RedoCount(), 1);
}

TEST(CanvasHistoryTest, AStepThatMovesOnlyTheTargetIsKeptWithoutPixels) {
  CanvasHistory history(1 << 20);
  QImage picture = Filled(10, 10, kWhite);
  StampMemory memory;
  history.Begin(picture, memory);
  memory.target = {40, 50};
  history.End(picture, memory);
  EXPECT_EQ(history.ByteSize(), 0);
  history.Undo(picture, memory);
  EXPECT_EQ(memory.target.x, 0);
  history.Redo(picture, memory);
  EXPECT_EQ(memory.target.y, 50);
}

// One step that paints (2, 2), which a 10 x 10 picture holds, and (15, 15), which it does not.
void StepWithTwoRedPixels(CanvasHistory& history, QImage& picture, StampMemory& memory) {
  history.Begin(picture, memory);
  picture.setPixel(2, 2, kRed);
  picture.setPixel(15, 15, kRed);
  history.End(picture, memory);
}

TEST(CanvasHistoryTest, UndoAfterThePictureShrankPutsBackWhatStillFits) {
  CanvasHistory history(1 << 20);
  QImage picture = Filled(20, 20, kWhite);
  StampMemory memory;
  StepWithTwoRedPixels(history, picture, memory);
  picture = picture.copy(0, 0, 10, 10);  // the window shrank
  EXPECT_EQ(history.Undo(picture, memory), QRect(2, 2, 8, 8));
  EXPECT_EQ(picture, Filled(10, 10, kWhite));
  picture = Filled(20, 20, kWhite);  // and grew again, filled with the background
  EXPECT_EQ(history.Redo(picture, memory), QRect(2, 2, 8, 8));
  EXPECT_EQ(picture.pixel(2, 2), kRed);
  EXPECT_EQ(picture.pixel(15, 15), kWhite) << "what the shrinking cut off stays gone";
}

// Steps moved while the picture is smaller: what fits moves, what does not is kept for the next
// moves, and nothing that the picture lost comes back from a step that did not hold it.
TEST(CanvasHistoryTest, StepsMovedWhileThePictureIsSmallerKeepWhatDoesNotFit) {
  enum Move { kUndo, kRedo, kShrink, kGrow };
  struct Case {
    const char* name;
    std::vector<Move> moves;
    QRgb inside;   // (2, 2), which every size holds
    QRgb outside;  // (15, 15), beyond the smaller picture
  };
  const Case cases[] = {
      {"undone, redone small, grown, undone, redone", {kUndo, kShrink, kRedo, kGrow, kUndo, kRedo}, kRed, kRed},
      {"undone, redone small, grown, undone", {kUndo, kShrink, kRedo, kGrow, kUndo}, kWhite, kWhite},
      {"undone small, grown, redone", {kShrink, kUndo, kGrow, kRedo}, kRed, kWhite},
      {"undone small, grown, redone, undone", {kShrink, kUndo, kGrow, kRedo, kUndo}, kWhite, kWhite},
      {"undone, shrunk, grown, redone", {kUndo, kShrink, kGrow, kRedo}, kRed, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CanvasHistory history(1 << 20);
    QImage picture = Filled(20, 20, kWhite);
    StampMemory memory;
    StepWithTwoRedPixels(history, picture, memory);
    for (const Move move : c.moves) {
      switch (move) {
        case kUndo: history.Undo(picture, memory); break;
        case kRedo: history.Redo(picture, memory); break;
        case kShrink: picture = picture.copy(0, 0, 10, 10); break;
        case kGrow: {
          QImage grown = Filled(20, 20, kWhite);  // the added area in the background colour
          for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) grown.setPixel(x, y, picture.pixel(x, y));
          picture = grown;
          break;
        }
      }
    }
    EXPECT_EQ(picture.pixel(2, 2), c.inside);
    EXPECT_EQ(picture.pixel(15, 15), c.outside);
  }
}

// A step over the whole budget is still kept when it is the newest; the older steps go first.
TEST(CanvasHistoryTest, TheNewestStepStaysEvenWhenItAloneIsOverTheBudget) {
  struct Case {
    const char* name;
    int steps;
  };
  for (const Case& c : {Case{"one step", 1}, Case{"two steps", 2}, Case{"three steps", 3}}) {
    SCOPED_TRACE(c.name);
    const qsizetype columnBytes = Filled(1, 10, kWhite).sizeInBytes();
    CanvasHistory history(columnBytes / 2);
    QImage picture = Filled(10, 10, kWhite);
    StampMemory memory;
    std::vector<QImage> states{picture.copy()};
    for (int column = 0; column < c.steps; ++column) {
      Step(history, picture, memory, column);
      states.push_back(picture.copy());
    }
    EXPECT_EQ(history.UndoCount(), 1);
    EXPECT_EQ(history.ByteSize(), columnBytes);
    history.Undo(picture, memory);
    EXPECT_EQ(picture, states[c.steps - 1]);
    EXPECT_FALSE(history.CanUndo());
    history.Redo(picture, memory);
    EXPECT_EQ(picture, states[c.steps]);
  }
}

}  // namespace
