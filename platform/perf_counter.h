// The high-resolution performance counter, over the monotonic clock.
#pragma once

#include <cstdint>

std::int64_t QueryPerformanceCounter();
// Counter ticks per second.
std::int64_t QueryPerformanceFrequency();
