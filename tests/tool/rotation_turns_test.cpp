// The turns of an export: evenly spread over a full turn from the first angle, either way, each in
// the radians the tool stamps that many degrees with.
#include "tool/rotation_turns.h"

#include <gtest/gtest.h>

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

}  // namespace
