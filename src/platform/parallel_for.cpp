/*
 * Derives thread budgets from the usable cores, divides them between items, and runs indexed jobs
 * on threads created for each call.
 */
#include "platform/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace lingban {

unsigned drawing_threads() { return std::max(1u, std::min(usable_cores(), 16u)); }

unsigned background_threads() {
  const unsigned cores = drawing_threads();
  return cores > 1 ? cores - 1 : 1;
}

ThreadSplit split_threads(size_t items, unsigned threads) {
  threads = std::max(threads, 1u);
  ThreadSplit split;
  // Never 0, even without items, since the next line divides by it; 3 items on 8 threads give 3 ×
  // 2, leaving 2 idle.
  split.at_once = unsigned(std::max<size_t>(1, std::min<size_t>(items, threads)));
  split.per_item = std::max(1u, threads / split.at_once);
  return split;
}

void parallel_for(size_t count, unsigned threads, const std::function<void(size_t index, unsigned worker)>& job) {
  const unsigned workers = unsigned(std::min<size_t>(std::max(threads, 1u), count));
  if (workers <= 1) {
    for (size_t i = 0; i < count; ++i) job(i, 0);
    return;
  }
  std::atomic<size_t> next{0};
  auto work = [&](unsigned worker) {
    // The atomic step gives each index to one worker, so slow jobs don't hold up the rest.
    for (size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) job(i, worker);
  };
  std::vector<std::thread> helpers;
  helpers.reserve(workers - 1);
  for (unsigned w = 1; w < workers; ++w) helpers.emplace_back(work, w);
  work(0);
  // The helpers hold references to this call's locals, so they must end before it returns.
  for (std::thread& t : helpers) t.join();
}

}  // namespace lingban
