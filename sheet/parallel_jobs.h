// Work shared out over a few threads: the export's turns, stripes and sprites.
#pragma once

#include <functional>

// The number of cores this process may run on, at least 1.
int AvailableCores();

// `jobs` as asked, or AvailableCores() when it is 0 or less.
int JobsOrCores(int jobs);

// Calls work(index, worker) once for each index from 0 to count - 1 on at most `jobs` threads,
// the calling one among them, and returns once every call has returned. `worker`, from 0 to
// jobs - 1, tells the threads apart, so that each may keep a buffer of its own; the indices are
// taken in ascending order.
void RunInParallel(int count, int jobs, const std::function<void(int index, int worker)>& work);
