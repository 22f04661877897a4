// The turns of an export: evenly spread over a full turn from the first angle, either way, each the
// angle the tool holds for that many degrees; and every frame against the stamp the real main
// window makes when its angle label holds that frame's degrees.
#include "tool/rotation_turns.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

#include "canvas/canvas_engine.h"
#include "sheet/rotation_export.h"
#include "sheet/turnable_sprite.h"
#include "tests/tool/main_window_fixture.h"
#include "tool/tool_state.h"

namespace {

struct TurnsCase {
  int frames;
  long double first;
  bool clockwise;
  std::vector<long double> degrees;
};

TEST(RotationTurnsTest, SpreadEvenlyFromTheFirstAngle) {
  const TurnsCase cases[] = {
      {2, 0, true, {0, 180}},
      {4, 10, true, {10, 100, 190, 280}},
      {4, 10, false, {10, -80, -170, -260}},
      {3, -45, true, {-45, 75, 195}},
      {8, 22.5L, true, {22.5L, 67.5L, 112.5L, 157.5L, 202.5L, 247.5L, 292.5L, 337.5L}},
  };
  for (const TurnsCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frames << " frames from " << static_cast<double>(c.first));
    const std::vector<FrameTurn> turns = RotationTurns(c.frames, c.first, c.clockwise);
    ASSERT_EQ(turns.size(), c.degrees.size());
    for (std::size_t k = 0; k < turns.size(); ++k) {
      EXPECT_EQ(turns[k].degrees, c.degrees[k]) << "frame " << k;
      EXPECT_EQ(turns[k].radians, DegreesToRadians(c.degrees[k])) << "frame " << k;
    }
  }
}

TEST(RotationTurnsTest, ThreeHundredSixtyFramesTurnByOneDegreeEach) {
  const std::vector<FrameTurn> turns = RotationTurns(360, 5, true);
  ASSERT_EQ(turns.size(), 360u);
  EXPECT_EQ(turns[1].degrees, 6);
  EXPECT_EQ(turns[359].degrees, 364);
  EXPECT_EQ(turns[90].radians, DegreesToRadians(95));
}

TEST(RotationTurnsTest, DegreesAreHeldInSinglePrecisionAsTheToolHoldsThem) {
  const std::vector<FrameTurn> turns = RotationTurns(105, 0, true);
  const long double exact = 83 * 360.0L / 105;
  EXPECT_EQ(turns[83].degrees, static_cast<float>(exact));
  EXPECT_NE(turns[83].degrees, exact);
  EXPECT_EQ(turns[83].radians, DegreesToRadians(static_cast<float>(exact)));
}

// Exports frames of the default sprite and compares each one named with what the main window
// stamps at start-up when its settings hold that frame's degrees: the window keeps them as its
// angle label's value in single precision and turns by their radians.
class FramesAgainstTheWindow : public MainWindowTest {
 protected:
  static constexpr unsigned kBackground = 0x00FD01FE;  // a colour the sprite does not hold

  struct Frame {
    QImage pixels;
    double angle;  // as the description gives it
    QPoint centre;
  };

  Frame ExportedFrame(int frames, long double first, int k) {
    RotationExport request;
    request.spritePath = folder() + QStringLiteral("sprites/world.png");
    request.turns = RotationTurns(frames, first, true);
    request.output = folder() + QStringLiteral("turns.png");
    request.writeSheet = false;
    request.writeFrames = true;
    const ExportOutcome outcome = ExportRotations(request);
    EXPECT_TRUE(outcome.problem.isEmpty()) << outcome.problem.toStdString();
    QFile file(folder() + QStringLiteral("turns.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject description = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject centre = description["meta"].toObject()["centre"].toObject();
    const QString name = description["frames"].toArray()[k].toObject()["filename"].toString();
    return {QImage(folder() + name).convertToFormat(QImage::Format_ARGB32),
            description["frames"].toArray()[k].toObject()["angle"].toDouble(),
            QPoint(centre["x"].toInt(), centre["y"].toInt())};
  }

  // Opens the window with the angle label at `degrees`, written out in full, and checks the
  // stamp it makes at start-up pixel for pixel against the frame.
  void ExpectWindowStamps(long double degrees, const Frame& frame) {
    char text[64];
    std::snprintf(text, sizeof text, "%.21Lg", degrees);
    writeSettings({QStringLiteral("Theta=%1").arg(QString::fromLatin1(text)),
                   QStringLiteral("BGColor=%1").arg(kBackground),
                   // Away from the help text in the canvas's top-left corner.
                   QStringLiteral("XTarget=400"), QStringLiteral("YTarget=250")});
    QFile::remove(folder() + QStringLiteral("sprites/session.bmp"));  // or the window shows the last run's canvas
    open();
    const QImage canvasNow = canvasPicture();
    const StampRect square = toolState.lastStampRect;
    close();
    QString problem;
    const std::optional<TurnableSprite> sprite =
        TurnableSprite::Load(folder() + QStringLiteral("sprites/world.png"), 100, problem);
    ASSERT_TRUE(sprite) << problem.toStdString();
    const int side = sprite->Side();
    const QPoint cellOnCanvas = QPoint(square.left, square.top) + QPoint(side / 2, side / 2) - frame.centre;
    int differing = 0, stamped = 0, opaque = 0;
    const QRect stampSquare = QRect(square.left, square.top, side, side) & canvasNow.rect();
    for (int y = stampSquare.top(); y <= stampSquare.bottom(); ++y) {
      for (int x = stampSquare.left(); x <= stampSquare.right(); ++x) {
        stamped += ToColorRef(canvasNow.pixel(x, y)) != kBackground;
      }
    }
    for (int y = 0; y < frame.pixels.height(); ++y) {
      for (int x = 0; x < frame.pixels.width(); ++x) {
        const QRgb cell = frame.pixels.pixel(x, y);
        const QRgb canvasPixel = canvasNow.pixel(cellOnCanvas + QPoint(x, y)) | 0xFF000000;
        opaque += qAlpha(cell) != 0;
        differing += qAlpha(cell) == 0 ? ToColorRef(canvasPixel) != kBackground : canvasPixel != cell;
      }
    }
    EXPECT_EQ(differing, 0) << "of " << frame.pixels.width() * frame.pixels.height() << " pixels";
    EXPECT_EQ(stamped, opaque) << "the stamp draws outside the frame's cell";
    EXPECT_GT(opaque, 0);
  }
};

struct WindowCase {
  int frames;
  long double first;
  std::vector<int> checked;  // the frames compared with the window
};

TEST_F(FramesAgainstTheWindow, EveryFrameIsTheStampAtItsAngle) {
  const WindowCase cases[] = {
      {105, 0, {83, 52}},
      {7, 1e6L, {1, 4}},
      {360, 0.1L, {17}},
      {12, -37.3L, {5}},
      {16, 0, {3}},
  };
  for (const WindowCase& c : cases) {
    for (int k : c.checked) {
      SCOPED_TRACE(testing::Message() << c.frames << " frames from " << static_cast<double>(c.first) << ", frame "
                                      << k);
      const Frame frame = ExportedFrame(c.frames, c.first, k);
      ASSERT_FALSE(frame.pixels.isNull());
      const long double degrees = c.first + k * 360.0L / c.frames;
      EXPECT_EQ(frame.angle, static_cast<double>(static_cast<float>(degrees)))
          << "the description gives the angle the tool holds";
      ExpectWindowStamps(degrees, frame);
    }
  }
}

}  // namespace
