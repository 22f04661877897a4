// StampSprite onto a target it is given: the same pixels and rectangles as a stamp onto the
// dialog's canvas, on whichever target is named, leaving the current target and the target's
// drawing modes alone.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <optional>

#include "canvas/canvas_engine.h"
#include "platform/beep.h"
#include "render/stamp_sprite.h"
#include "tests/render/sprite_fixtures.h"

namespace {

constexpr QRgb kBackground = 0xFF607080;
constexpr COLORREF kForeground = 0x00123456;

struct CoreCase {
  const char* name;
  StampOptions options;
};

// Each row gives angle, target, centring, key colour, outlines and zoom. The missing-file test
// takes the second row, whose outlines would mark the canvas if anything were drawn, so keep an
// outlined case there.
const CoreCase kCases[] = {
    {"plain", {0.0f, {20, 20}, false, 0x00FF00FF, false, 100}},
    {"turned, centred, outlined", {0.5f, {40, 30}, true, 0x00FF00FF, true, 100}},
    {"zoomed, clipped, outlined", {-2.75f, {-5, 50}, false, 0x00000000, true, 200}},
    {"shrunk, odd turn", {1.5707964f, {70, 10}, true, 0x00FF00FF, false, 25}},
};

// Holds two canvases of equal size, one stamped through its dialog window and one handed over
// directly as a target, so that whole pictures can be compared.
class StampCore : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    sprite_ = folder_.filePath(QStringLiteral("sprite.png"));
    ASSERT_TRUE(DistinctColours(20, 10).save(sprite_));
    // Both canvases start with the same foreground colour, which the direct stamp must leave in
    // place even after drawing outlines.
    for (CanvasWindow* window : {&viaDialog_, &viaTarget_}) window->canvas().target().foreground = kForeground;
  }

  // The stamp as the dialog's canvas gets it on a canvas of the background colour, with its
  // rectangles; the other canvas starts from the background colour too.
  StampRects StampThroughDialog(const StampOptions& o) {
    // Refilled on each call, since the cases of one test reuse both canvases and would otherwise
    // draw over the previous stamp.
    viaDialog_.picture().fill(kBackground);
    viaTarget_.picture().fill(kBackground);
    StampRects rects{};
    StampSprite(viaDialog_.window(), kCanvasId, Narrow(sprite_), o.angle, o.target, o.centered ? 1 : 0,
                o.transparentColor, o.showOutlines ? 1 : 0, o.zoomPercent, rects.stamp, rects.image);
    return rects;
  }

  QTemporaryDir folder_;
  QString sprite_;
  CanvasWindow viaDialog_{96, 72};
  CanvasWindow viaTarget_{96, 72};
};

// Compares inside EXPECT_TRUE, so a failure tells which rectangle differs but not its coordinates.
void ExpectSameRects(const StampRects& actual, const StampRects& expected) {
  EXPECT_TRUE(actual.stamp == expected.stamp);
  EXPECT_TRUE(actual.image == expected.image);
}

TEST_F(StampCore, DrawsWhatTheDialogStampDrawsAndLeavesCurrentTargetAndModesAlone) {
  for (const CoreCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // The dialog stamp goes first because it leaves its own canvas current; selecting the
    // bystander afterwards lets the check below notice a stamp that changes the current target.
    const StampRects expected = StampThroughDialog(c.options);
    BitmapHandle bystander = NewBitmap(4, 4);
    SelectTarget(bystander);
    DrawTarget& target = viaTarget_.canvas().target();

    const StampOutcome rects = StampSprite(target, sprite_, c.options);

    ASSERT_TRUE(rects.has_value());
    ExpectSameRects(*rects, expected);
    EXPECT_EQ(viaTarget_.picture(), viaDialog_.picture());
    EXPECT_EQ(CurrentTarget(), bystander);
    EXPECT_FALSE(target.inclusive);
    EXPECT_EQ(target.foreground, kForeground);
    // Frees the current target, which is still the bystander.
    FreeBitmap();
  }
}

TEST_F(StampCore, StampsAnOffScreenBitmapAsItStampsACanvas) {
  for (const CoreCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const StampRects expected = StampThroughDialog(c.options);
    BitmapHandle bitmap = NewBitmap(96, 72);
    bitmap->picture.fill(kBackground);

    const StampOutcome rects = StampSprite(*bitmap, sprite_, c.options);

    ASSERT_TRUE(rects.has_value());
    ExpectSameRects(*rects, expected);
    EXPECT_EQ(bitmap->picture, viaDialog_.picture());
    // FreeBitmap takes no argument and acts on the current target, so the bitmap has to be
    // selected first.
    SelectTarget(bitmap);
    FreeBitmap();
  }
}

TEST_F(StampCore, MissingFileOnlyBeepsAndGivesNoRectangles) {
  const int beeps = BeepCount();
  DrawTarget& target = viaTarget_.canvas().target();
  // A deep copy, so drawing on the target cannot change it as well.
  const QImage before = target.picture.copy();

  EXPECT_FALSE(StampSprite(target, folder_.filePath(QStringLiteral("gone.png")), kCases[1].options).has_value());

  EXPECT_EQ(BeepCount(), beeps + 1);
  EXPECT_EQ(target.picture, before);
}

}  // namespace
