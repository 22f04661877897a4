// The scaled part and the one-pass turn and keyed copy against the whole scaled image copied the
// plain two-step way, over a seeded sweep of sizes, angles, zooms, placements, clips and keys.
#include "render/turned_stamp.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <random>
#include <vector>

#include "canvas/canvas_engine.h"
#include "render/sprite_scale.h"
#include "tests/render/reference_stamp.h"

namespace {

// One input set for the comparison. Both RandomCase and the table of edge cases fill it by
// position, so a change in the order of the fields must be made in those places too.
struct SweepCase {
  int imageWidth, imageHeight, zoom;
  float angle;
  StampPoint target;
  int centered;
  int canvasWidth, canvasHeight;
  COLORREF transparentColor;
};

// Printed with a failed check so that the case can be rebuilt by hand. std::hex stays set on a
// stream, hence the std::dec at the end.
std::ostream& operator<<(std::ostream& out, const SweepCase& c) {
  return out << "image " << c.imageWidth << " x " << c.imageHeight << " zoom " << c.zoom << " angle " << c.angle
             << " target (" << c.target.x << ", " << c.target.y << ") centered " << c.centered << " canvas "
             << c.canvasWidth << " x " << c.canvasHeight << " transparentColor 0x" << std::hex << c.transparentColor
             << std::dec;
}

// A few colours, so that image pixels often equal the key.
constexpr QRgb kPalette[] = {0xFFFF00FF, 0xFF000000, 0xFFFFFFFF, 0xFF3366CC, 0xFFCC6633, 0xFF00FF00};
// Transparent colours: the palette as colour references, one with a high byte set, and the three
// values that a bitmap's colours treat specially.
constexpr COLORREF kKeys[] = {0x00FF00FF, 0x00000000, 0x00FFFFFF, 0x00CC6633,
                              0x01FF00FF, 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD};

// A decoded image, opaque or with random transparency, mostly of palette colours in runs.
QImage RandomImage(std::mt19937& random, int width, int height) {
  const bool alpha = random() % 2 == 0;
  // ARGB32 is not premultiplied, so any random 32-bit value is a valid pixel in it.
  QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  std::uniform_int_distribution<int> pick(0, 9);
  QRgb pixel = kPalette[0];
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Only about one pixel in three draws anew. The others repeat the last one, even across the
      // end of a row, which gives runs of about three pixels.
      if (random() % 3 == 0) {
        const int choice = pick(random);
        // Choices 0 to 5 take a palette colour and 6 to 9 a random value, so about six draws in
        // ten come from the palette.
        pixel = choice < 6 ? kPalette[choice] : static_cast<QRgb>(random());
        if (!alpha) pixel |= 0xFF000000;
      }
      image.setPixel(x, y, pixel);
    }
  }
  return image;
}

SweepCase RandomCase(std::mt19937& random) {
  std::uniform_int_distribution<int> size(1, 24), zoom(0, 5), canvas(1, 70), place(-60, 110), flag(0, 1);
  std::uniform_real_distribution<float> angle(-7.0f, 7.0f);
  constexpr int kZooms[] = {25, 50, 100, 100, 200, 400};
  // Braces evaluate their items from left to right, so the draws come in a fixed order and a seed
  // gives the same cases on each run. Adding or moving a draw changes every case after it.
  SweepCase c{size(random),
              size(random),
              kZooms[zoom(random)],
              angle(random),
              {place(random), place(random)},
              flag(random),
              canvas(random),
              canvas(random),
              kKeys[std::uniform_int_distribution<std::size_t>(0, std::size(kKeys) - 1)(random)]};
  // Half the cases snap to the nearest quarter turn, which a random float would hardly ever hit.
  // An angle of 2.0 is 1.27 quarters, rounds to 1 and becomes about 1.5708.
  if (flag(random) == 0) c.angle = std::round(c.angle / 1.57079632679489662f) * 1.57079632679489662f;
  return c;
}

const char* WalkName(TurnWalk walk) {
  return walk == TurnWalk::kFourAtATime ? ", four pixels at a time" : ", one pixel at a time";
}

// Stamps the same image on two equal grey canvases, once by each method, and compares every pixel.
// The image is drawn from the generator, so each call moves it on. A failed ASSERT leaves only
// this function, so callers must check HasFatalFailure.
void CompareWithReference(const SweepCase& c, TurnWalk walk, std::mt19937& random) {
  const StampGeometry g = ComputeStampGeometry(c.imageWidth, c.imageHeight, c.angle, c.target, c.centered, c.zoom);
  const QImage decoded = RandomImage(random, c.imageWidth, c.imageHeight);
  const int width = static_cast<int>(g.W), height = static_cast<int>(g.H);
  // An empty scaled size skips the scaling, but both stamps still run, with an empty image.
  const bool drawable = width > 0 && height > 0;
  QImage canvas(c.canvasWidth, c.canvasHeight, QImage::Format_RGB32);
  canvas.fill(0xFF808080);
  QImage expected = canvas.copy();

  const QImage whole = drawable ? ScaleOverBlack(decoded, width, height, QRect(0, 0, width, height)).pixels : QImage();
  ReferenceStamp(expected, whole, g, c.transparentColor);
  // Only the part that SampledImagePart asks for is scaled here, so a part cut too small shows up
  // as a difference from the whole image above.
  const ScaledSprite part =
      drawable ? ScaleOverBlack(decoded, width, height, SampledImagePart(g, canvas.size())) : ScaledSprite{};
  const QRect changed =
      StampTurned(canvas, part, g, ToQRgb(c.transparentColor), WorkSquareFill(c.transparentColor), walk);

  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      ASSERT_EQ(canvas.pixel(x, y), expected.pixel(x, y))
          << "at (" << x << ", " << y << ") for " << c << WalkName(walk);
      // The returned rectangle must hold each pixel that the reference moved off the grey. It may
      // be larger than that.
      if (expected.pixel(x, y) != 0xFF808080) {
        ASSERT_TRUE(changed.contains(x, y))
            << "changed area " << changed.x() << ", " << changed.y() << " " << changed.width() << " x "
            << changed.height() << " misses (" << x << ", " << y << ") for " << c;
      }
    }
  }
}

// Every walk the processor can take.
std::vector<TurnWalk> Walks() {
  std::vector<TurnWalk> walks{TurnWalk::kOneAtATime};
  if (BestTurnWalk() == TurnWalk::kFourAtATime) walks.push_back(TurnWalk::kFourAtATime);
  return walks;
}

TEST(TurnedStamp, MatchesTheTwoStepCopyOverASeededSweep) {
  for (const TurnWalk walk : Walks()) {
    // Seeding inside the loop gives each walk the same 600 cases and images.
    std::mt19937 random(20240611);
    for (int i = 0; i < 600; ++i) {
      const SweepCase c = RandomCase(random);
      CompareWithReference(c, walk, random);
      if (HasFatalFailure()) return;
    }
  }
}

// Cases the sweep may miss: flat and single-pixel images, the quarter turns, a square far off the
// canvas on every side, a canvas smaller than the square, and eighth turns of square images, whose
// edges run through pixel centres.
TEST(TurnedStamp, MatchesTheTwoStepCopyAtTheEdges) {
  std::mt19937 random(7);
  constexpr float kQuarter = 1.57079632679489662f;
  // RandomCase draws no zoom below 25, so the rows with zoom -100 and 0 are the only ones to try
  // such values.
  const SweepCase cases[] = {
      {1, 1, 100, 0.0f, {5, 5}, 0, 20, 20, 0x00FF00FF},
      {1, 30, 100, 0.3f, {10, 2}, 1, 40, 40, 0},
      {30, 1, 100, 2.0f, {10, 20}, 1, 40, 40, 0},
      {12, 7, 100, kQuarter, {10, 10}, 1, 30, 30, 0},
      {12, 7, 100, 2 * kQuarter, {10, 10}, 1, 30, 30, 0},
      {12, 7, 100, -kQuarter, {10, 10}, 1, 30, 30, 0},
      {9, 9, 100, 0.8f, {-40, 10}, 1, 30, 30, 0},
      {9, 9, 100, 0.8f, {70, 10}, 1, 30, 30, 0},
      {9, 9, 100, 0.8f, {10, -40}, 1, 30, 30, 0},
      {9, 9, 100, 0.8f, {10, 70}, 1, 30, 30, 0},
      {20, 20, 200, 0.4f, {3, 3}, 1, 5, 4, 0x00FFFFFF},
      {4, 4, -100, 0.0f, {10, 10}, 0, 30, 30, 0xFFFFFFFF},
      {4, 4, 0, 0.0f, {10, 10}, 0, 30, 30, 0xFFFFFFFE},
      {5, 3, 100, 0.0f, {0, 0}, 0, 30, 30, 0x00FF00FF},
      {10, 10, 100, kQuarter / 2, {15, 15}, 1, 30, 30, 0},
      {16, 16, 100, -kQuarter / 2, {20, 20}, 0, 40, 40, 0},
      {11, 11, 200, 3 * kQuarter / 2, {20, 20}, 1, 40, 40, 0},
  };
  for (const TurnWalk walk : Walks()) {
    for (const SweepCase& c : cases) {
      CompareWithReference(c, walk, random);
      if (HasFatalFailure()) return;
    }
  }
}

TEST(TurnedStamp, KeepsOffTheCanvasWhenTheSquareMissesIt) {
  // At about 14 pixels, the diagonal of a 10 x 10 image is far too short to reach the canvas from
  // (-100, -100).
  const StampGeometry g = ComputeStampGeometry(10, 10, 0.5f, {-100, -100}, 1, 100);
  QImage canvas(20, 20, QImage::Format_RGB32);
  canvas.fill(0xFF808080);
  QImage image(10, 10, QImage::Format_RGB32);
  image.fill(0xFF112233);
  EXPECT_TRUE(SampledImagePart(g, canvas.size()).isEmpty());
  // The whole image is handed over although no part of it is needed, so the stamp itself has to
  // find that nothing lands on the canvas. The image, key and fill colours all differ from the
  // grey, so a stray write of any of them would show below.
  EXPECT_TRUE(StampTurned(canvas, {image, {0, 0}}, g, 0xFFFF00FF, 0xFF00FF00).isEmpty());
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) ASSERT_EQ(canvas.pixel(x, y), 0xFF808080u);
  }
}

}  // namespace
