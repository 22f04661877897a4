/*
 * Threads draw indices from one shared atomic counter until it reaches the count, so a slow item
 * holds up only its own thread.
 */
#include "sheet/parallel_jobs.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

int AvailableCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (::sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
  return std::max(1, CPU_COUNT(&cores));
}

int JobsOrCores(int jobs) { return jobs > 0 ? jobs : AvailableCores(); }

void RunInParallel(int count, int jobs, const std::function<void(int index, int worker)>& work) {
  // The upper bound is at least 1 because std::clamp needs ordered bounds: 8 jobs for 3 items make
  // 3 threads, and no items leave just the caller.
  const int threads = std::clamp(jobs, 1, std::max(count, 1));
  std::atomic<int> next{0};
  const auto takeWork = [&](int worker) {
    for (int index = next++; index < count; index = next++) work(index, worker);
  };
  // Declared after the counter and the lambda, so it is destroyed first, and each jthread joins
  // there before what it uses goes away.
  std::vector<std::jthread> helpers;
  helpers.reserve(static_cast<std::size_t>(threads - 1));
  for (int worker = 1; worker < threads; ++worker) helpers.emplace_back(takeWork, worker);
  takeWork(0);
}
