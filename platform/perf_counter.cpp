/*
 * Reads the steady clock in nanoseconds, hence a constant frequency of 1'000'000'000 per second.
 */
#include "platform/perf_counter.h"

#include <chrono>

std::int64_t QueryPerformanceCounter() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t QueryPerformanceFrequency() { return 1'000'000'000; }
