// StampSprite called on entries that are no image files (devices, link loops, dangling links, a
// link to a folder) and on paths longer than the tool ever hands it. No call may hang or crash;
// each gives the outcome of a missing file (a beep, nothing else) or of a file that does not
// decode (no beep, nothing drawn, the rectangles of a 0 x 0 image).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

#include "canvas/canvas_control.h"
#include "platform/beep.h"
#include "render/stamp_sprite.h"
#include "tests/faults/fault_fixtures.h"

namespace {

constexpr int kCanvasId = 514;
constexpr QRgb kBackground = 0xFF607080;
constexpr QRgb kSpriteColour = 0xFF20C040;
constexpr StampRect kUntouched{-7777, -7777, -7777, -7777};
constexpr StampPoint kTarget{30, 20};

class SpriteFaultsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    window_->resize(80, 60);
    canvas_ = new CanvasControl(window_.get(), kCanvasId);
    canvas_->setGeometry(0, 0, 80, 60);
    window_->show();
    canvas_->target().picture.fill(kBackground);
  }

  QString pathOf(const QString& name) const { return folder_.filePath(name); }

  // Stamps uncentred at kTarget with zoom 100 and no turn; returns the beeps it caused.
  int stamp(const QString& path) {
    const int beeps = BeepCount();
    stampRect_ = imageRect_ = kUntouched;
    StampSprite(window_.get(), kCanvasId, QFile::encodeName(path).toStdString(), 0.0f, kTarget, 0, 0x00FF00FF, 0, 100,
                stampRect_, imageRect_);
    return BeepCount() - beeps;
  }

  int pixelsOtherThanBackground() const {
    const QImage& picture = canvas_->target().picture;
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) count += picture.pixel(x, y) != kBackground ? 1 : 0;
    }
    return count;
  }

  void expectMissingFile(int beeps) {
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(stampRect_, kUntouched);
    EXPECT_EQ(imageRect_, kUntouched);
  }
  void expectEmptyImage(int beeps) {
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(stampRect_, (StampRect{kTarget.x - 3, kTarget.y - 3, kTarget.x + 2, kTarget.y + 2}));
    EXPECT_EQ(imageRect_, (StampRect{kTarget.x, kTarget.y, kTarget.x - 1, kTarget.y - 1}));
  }

  Watchdog watchdog_{60};
  QTemporaryDir folder_;
  std::unique_ptr<QWidget> window_ = std::make_unique<QWidget>();
  CanvasControl* canvas_ = nullptr;
  StampRect stampRect_ = kUntouched;
  StampRect imageRect_ = kUntouched;
};

struct EntryCase {
  const char* name;
  const char* linkTarget;  // what "sprite.png" in the folder links to; "" names `path` directly
  const char* path;
  bool countsAsMissing;
};

class OddEntry : public SpriteFaultsTest, public testing::WithParamInterface<EntryCase> {};

TEST_P(OddEntry, NeverBlocksAndDrawsNothing) {
  const EntryCase& c = GetParam();
  QString path = QString::fromLatin1(c.path);
  if (*c.linkTarget != '\0') {
    path = pathOf(QStringLiteral("sprite.png"));
    const QString target = QString::fromLatin1(c.linkTarget);
    ASSERT_TRUE(QFile::link(target.startsWith('/') ? target : pathOf(target), path));
  }
  const int beeps = stamp(path);
  if (c.countsAsMissing) {
    expectMissingFile(beeps);
  } else {
    expectEmptyImage(beeps);
  }
  EXPECT_EQ(pixelsOtherThanBackground(), 0);
}

INSTANTIATE_TEST_SUITE_P(Entries, OddEntry,
                         testing::Values(EntryCase{"DevZero", "", "/dev/zero", false},
                                         EntryCase{"DevNull", "", "/dev/null", false},
                                         EntryCase{"DevUrandom", "", "/dev/urandom", false},
                                         EntryCase{"LinkToDevZero", "/dev/zero", "", false},
                                         EntryCase{"LinkToItself", "sprite.png", "", false},
                                         EntryCase{"DanglingLink", "gone.png", "", false},
                                         EntryCase{"LinkToAFolder", "/tmp", "", true}),
                         [](const testing::TestParamInfo<EntryCase>& param) { return param.param.name; });

// A path of folders whose whole length is `length` characters, ending in `name`.
QString DeepPath(const QString& base, int length, const QString& name) {
  QString path = base;
  while (path.size() + 1 + name.size() + 101 <= length) {
    path += QLatin1Char('/') + QString(100, QLatin1Char('d'));
    QDir().mkdir(path);
  }
  const int rest = length - static_cast<int>(path.size()) - 1 - static_cast<int>(name.size()) - 1;
  if (rest > 0) {
    path += QLatin1Char('/') + QString(rest, QLatin1Char('e'));
    QDir().mkdir(path);
  }
  return path + QLatin1Char('/') + name;
}

// The renderer itself has no length limit of its own: a 300-character path stamps the image.
TEST_F(SpriteFaultsTest, StampsThroughAPathOf300Characters) {
  const QString path = DeepPath(folder_.path(), 300, QStringLiteral("sprite.png"));
  ASSERT_EQ(path.size(), 300);
  QImage sprite(6, 4, QImage::Format_RGB32);
  sprite.fill(kSpriteColour);
  ASSERT_TRUE(sprite.save(path));
  EXPECT_EQ(stamp(path), 0);
  EXPECT_EQ(imageRect_, (StampRect{kTarget.x, kTarget.y, kTarget.x + 5, kTarget.y + 3}));
  EXPECT_EQ(pixelsOtherThanBackground(), 24);
  EXPECT_EQ(canvas_->target().picture.pixel(kTarget.x, kTarget.y), kSpriteColour);
}

// Paths the system cannot resolve at all: a name longer than a folder entry can be, and a path
// longer than the system's path limit. Both count as missing.
TEST_F(SpriteFaultsTest, PathsBeyondTheSystemLimitsCountAsMissing) {
  for (const QString& path : {pathOf(QString(300, QLatin1Char('n')) + QStringLiteral(".png")),
                              QString(5000, QLatin1Char('/')) + QStringLiteral("x.png"),
                              DeepPath(folder_.path(), 5000, QStringLiteral("sprite.png"))}) {
    SCOPED_TRACE(path.size());
    expectMissingFile(stamp(path));
  }
  EXPECT_EQ(pixelsOtherThanBackground(), 0);
}

}  // namespace
