// The arithmetic of the speed demo's circle: centre, stamp positions and the growing angle.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "demo/demo_state.h"

namespace {

// Halves go to the even neighbour: 301 / 2 = 150.5 gives 150, but 203 / 2 = 101.5 gives 102.
// Truncating or always rounding up would fail one of the two.
TEST(CircleCenter, HalvesTheClientAreaTiesToEven) {
  struct Case {
    QSize client;
    StampPoint center;
  };
  for (const Case& c : {Case{{200, 200}, {100, 100}}, Case{{301, 203}, {150, 102}}, Case{{0, 0}, {0, 0}},
                        Case{{1, 1}, {0, 0}}, Case{{3, 5}, {2, 2}}}) {
    const StampPoint center = CircleCenter(c.client);
    EXPECT_EQ(center.x, c.center.x) << c.client.width();
    EXPECT_EQ(center.y, c.center.y) << c.client.height();
  }
}

// The angle grows before each stamp, so the first lies at 0.05 radians, not at 0. The expected
// points fit x = 100 + 50 sin(angle) and y = 100 + 50 cos(angle): at 1.25 that is 147.4 and 115.8,
// rounded to 147 and 116.
TEST(CirclePoint, FirstStampsOfATick) {
  float angle = 0;
  std::vector<StampPoint> points;
  for (int i = 0; i < kStampsPerTick; ++i) {
    angle = NextAngle(angle);
    points.push_back(CirclePoint(angle, {100, 100}));
  }
  EXPECT_EQ(points[0].x, 102);
  EXPECT_EQ(points[0].y, 150);
  EXPECT_EQ(points[1].x, 105);
  EXPECT_EQ(points[1].y, 150);
  EXPECT_EQ(points[24].x, 147);
  EXPECT_EQ(points[24].y, 116);
  EXPECT_FLOAT_EQ(angle, 1.2499999f);
}

// Near 2^18 floats lie 0.03125 apart, so adding 0.05 moves the angle by two such steps, 0.0625.
// From 2^20 they lie 0.125 apart; 0.05 is less than half of that and the angle stands still.
TEST(NextAngle, AccumulatesInSinglePrecision) {
  EXPECT_EQ(std::bit_cast<std::uint32_t>(kAngleStep), 0x3D4CCCCDu);
  const float aboveTwoTo18 = std::ldexp(1.0f, 18) + 0.0625f;
  EXPECT_EQ(NextAngle(aboveTwoTo18) - aboveTwoTo18, 0.0625f);
  const float twoTo20 = std::ldexp(1.0f, 20);
  EXPECT_EQ(NextAngle(twoTo20), twoTo20);
  EXPECT_EQ(NextAngle(twoTo20 + 1.0f), twoTo20 + 1.0f);
}

TEST(BatchCaption, FormatsSecondsWithThreeDecimals) {
  EXPECT_EQ(BatchCaption(0.0421L), QStringLiteral("0.042 seconds"));
  EXPECT_EQ(BatchCaption(1234.5678L), QStringLiteral("1234.568 seconds"));
}

}  // namespace
