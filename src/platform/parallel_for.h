// The one thread policy of the program and the one way work is spread over threads.
//
// Work that may run on several cores (the tiles of one picture, the sheets of one export, the pages
// of one PDF) asks `drawing_threads()` (or `background_threads()` when a window must stay fluid) for
// a budget, splits it with `split_threads` when items run side by side and each may use more than one
// thread, and runs with `parallel_for`. Results never depend on the number of threads: callers cut
// their work by its size alone.
#pragma once

#include <cstddef>
#include <functional>

namespace lingban {

// The cores this process may run on: those its CPU affinity allows (a container's or `taskset`'s
// share of the machine, not all the machine's cores), at least 1. The machine's count when the
// system cannot say.
unsigned usable_cores();

// Threads worth using for one drawing: the usable cores, 1 to 16.
unsigned drawing_threads();
// The same less one core, at least 1: for work the window runs in the background.
unsigned background_threads();

// How a budget of `threads` is shared by `items` pieces of work: `at_once` items run side by side,
// each on `per_item` threads (at least 1 each). With fewer items than threads (a single sheet), the
// threads left over work inside the items.
struct ThreadSplit {
  unsigned at_once = 1;
  unsigned per_item = 1;
};
ThreadSplit split_threads(size_t items, unsigned threads);

// Calls job(index, worker) for every index in [0, count), on min(threads, count) threads (0 counts
// as 1), the calling thread being worker 0; indices are handed out in increasing order to whichever
// worker is free. `worker` (0 .. threads − 1) lets a job keep per-thread buffers. Returns when
// every job has returned. Jobs must not throw.
void parallel_for(size_t count, unsigned threads, const std::function<void(size_t index, unsigned worker)>& job);

}  // namespace lingban
