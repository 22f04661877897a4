// The speed demo's window on the offscreen platform: its canvas, its size handling and one tick.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "artwork/icon_resources.h"
#include "canvas/canvas_control.h"
#include "canvas/canvas_engine.h"
#include "demo/demo_state.h"
#include "demo/demo_window.h"
#include "platform/beep.h"
#include "platform/controls.h"
#include "platform/dialog_window.h"

namespace {

// Runs the demo window from a temporary current directory, with or without its sprite.
class DemoWindowTest : public ::testing::Test {
 protected:
  // The default sprite path is relative, so the current directory decides whether the sprite is
  // found.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    previous_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
  }
  // No event loop runs here, so deletions queued by closing are carried out by hand before the
  // next test starts. The old directory is restored before the member dir_ removes the temporary
  // one.
  void TearDown() override {
    if (window_) {
      window_->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QDir::setCurrent(previous_);
  }
  // Without this call the default sprite is missing, which some tests want. It must come before
  // the first tick.
  void copySprite() {
    QDir().mkdir(QStringLiteral("sprites"));
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("ROTAMARK_BIN") + QStringLiteral("/sprites/world.png"),
                            QStringLiteral("sprites/world.png")));
  }
  // A failed ASSERT in here leaves only this helper, not the test that called it.
  void open(const QString& spritePath = QString::fromLatin1(kDefaultDemoSprite)) {
    window_ = CreateDemoWindow(spritePath);
    StartDialog(window_);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
  }
  // Needs open() first. The cast is unchecked and relies on ID_DEMOCANVAS naming a CanvasControl.
  CanvasControl* canvas() const { return static_cast<CanvasControl*>(GetDlgItem(window_, ID_DEMOCANVAS)); }
  // Delivers the timer message directly, so a test can look at the finished batch on the next line
  // without waiting for the timer.
  void tick() { window_->SendMessage(WM_TIMER, ID_DEMOTIMER, 0); }

  QTemporaryDir dir_;
  QString previous_;
  // Becomes null by itself when the window is deleted, which TearDown relies on.
  QPointer<DialogWindow> window_;
};

// The opening title "Spinmark" does not match, so a match shows that a batch was timed.
const QRegularExpression kCaption(QStringLiteral("^\\d+\\.\\d{3} seconds$"));

TEST_F(DemoWindowTest, StartsAsSpinmarkWithAFullCanvasAsTarget) {
  open();
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("Spinmark"));
  EXPECT_EQ(window_->size(), QSize(200, 200));
  EXPECT_EQ(canvas()->geometry(), QRect(0, 0, 200, 200));
  EXPECT_EQ(CurrentTarget(), &canvas()->target());
  EXPECT_EQ(demoState.center.x, 100);
  EXPECT_EQ(demoState.center.y, 100);
  EXPECT_EQ(demoState.zoomPercent, 100);
  EXPECT_EQ(demoState.spritePath, QStringLiteral("sprites/world.png"));
}

// The window shows spinmark's own logo, the one its desktop entry names, not the toolkit's default.
TEST_F(DemoWindowTest, TheWindowShowsSpinmarksLogo) {
  open();
  const QIcon icon = window_->windowIcon();
  for (const int size : {16, 32, 48}) {
    SCOPED_TRACE(size);
    const QImage expected = LoadIconImage(QStringLiteral("spinmark"), size);
    ASSERT_FALSE(expected.isNull());
    // QImage comparison takes the format into account, hence the conversion to the format of the
    // expected image.
    EXPECT_EQ(icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32), expected);
    // Guards the check above: if both names loaded the same picture, a match would not tell the
    // logos apart.
    EXPECT_NE(expected, LoadIconImage(QStringLiteral("logo"), size)) << "the picture is rotamark's";
  }
}

// At 0 x 0 the picture keeps one pixel, since an empty QImage could not be drawn on. The centre is
// 0 for a side of 0 and of 1 alike, because 0.5 rounds to the even 0.
TEST_F(DemoWindowTest, SizeFollowsTheClientAreaNeverBelowOnePixel) {
  open();
  window_->resize(301, 203);
  EXPECT_EQ(canvas()->target().picture.size(), QSize(301, 203));
  EXPECT_EQ(demoState.center.x, 150);
  EXPECT_EQ(demoState.center.y, 102);
  window_->resize(0, 0);
  EXPECT_EQ(canvas()->target().picture.size(), QSize(1, 1));
  EXPECT_EQ(demoState.center.x, 0);
  EXPECT_EQ(demoState.center.y, 0);
}

TEST_F(DemoWindowTest, ATickStampsTwentyFiveTimesAndWritesTheCaption) {
  copySprite();
  open();
  // Only the growth of the count matters, so beeps from earlier tests do no harm.
  const int beeps = BeepCount();
  tick();
  EXPECT_EQ(BeepCount(), beeps);
  EXPECT_TRUE(kCaption.match(window_->windowTitle()).hasMatch()) << window_->windowTitle().toStdString();
  EXPECT_FLOAT_EQ(demoState.angle, 1.2499999f);
  EXPECT_EQ(demoState.target.x, 147);
  EXPECT_EQ(demoState.target.y, 116);
  const QImage& picture = canvas()->target().picture;
  const QRgb background = ToQRgb(SystemButtonFaceColor());
  EXPECT_NE(picture.pixel(147, 116), background) << "the 25th stamp is the one left on the canvas";
  // The first stamp is aimed at (102, 150), 32 pixels to the right of this point.
  EXPECT_EQ(picture.pixel(70, 150), background) << "the first stamps were cleared away";
}

// A stamp that fails does not end the batch: all 25 are tried, each with its own beep, and the
// caption is still written.
TEST_F(DemoWindowTest, AMissingSpriteBeepsEveryStampAndStillTimesTheBatch) {
  open();
  const int beeps = BeepCount();
  tick();
  EXPECT_EQ(BeepCount(), beeps + kStampsPerTick);
  EXPECT_TRUE(kCaption.match(window_->windowTitle()).hasMatch()) << window_->windowTitle().toStdString();
}

// Renaming the only copy leaves no default sprite, so falling back to it would beep.
TEST_F(DemoWindowTest, AGivenSpriteIsStampedInsteadOfTheDefault) {
  copySprite();
  ASSERT_TRUE(QFile::rename(QStringLiteral("sprites/world.png"), QStringLiteral("given.png")));
  open(QStringLiteral("given.png"));
  const int beeps = BeepCount();
  tick();
  EXPECT_EQ(BeepCount(), beeps) << "the given sprite is found, the missing default is not looked for";
  EXPECT_NE(canvas()->target().picture.pixel(147, 116), ToQRgb(SystemButtonFaceColor()));
}

// Calls no tick(): the caption can change only if the window started its timer itself. The wait
// ends at the first match, or fails after two seconds.
TEST_F(DemoWindowTest, TheTimerTicksOnItsOwn) {
  copySprite();
  open();
  EXPECT_TRUE(QTest::qWaitFor([&] { return kCaption.match(window_->windowTitle()).hasMatch(); }, 2000));
}

}  // namespace
