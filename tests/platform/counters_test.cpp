// The observable beep and the performance counter.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/beep.h"
#include "platform/perf_counter.h"

namespace {

TEST(Beep, EachBeepIsCounted) {
  const int before = BeepCount();
  MessageBeep();
  EXPECT_EQ(BeepCount(), before + 1);
  MessageBeep();
  MessageBeep();
  EXPECT_EQ(BeepCount(), before + 3);
}

TEST(PerformanceCounter, NeverGoesBackwards) {
  std::int64_t previous = QueryPerformanceCounter();
  for (int i = 0; i < 10000; ++i) {
    const std::int64_t now = QueryPerformanceCounter();
    ASSERT_GE(now, previous);
    previous = now;
  }
}

// The counter runs at the frequency it reports: a sleep of 20 ms takes at least that many ticks.
TEST(PerformanceCounter, TicksAtItsFrequency) {
  const std::int64_t frequency = QueryPerformanceFrequency();
  ASSERT_GT(frequency, 0);
  const std::int64_t start = QueryPerformanceCounter();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_GE(QueryPerformanceCounter() - start, frequency / 50);
}

}  // namespace
