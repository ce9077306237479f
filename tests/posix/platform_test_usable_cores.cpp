// The thread budget follows the CPU affinity the process runs under (taskset, a container's cpuset).
#include <gtest/gtest.h>
#include <sched.h>

#include <thread>

#include "platform/parallel_for.h"

namespace lingban {
namespace {

TEST(UsableCores, FollowTheAffinityMask) {
  cpu_set_t saved;
  CPU_ZERO(&saved);
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  EXPECT_EQ(usable_cores(), static_cast<unsigned>(CPU_COUNT(&saved)));
  int first = -1;
  for (int c = 0; c < CPU_SETSIZE && first < 0; ++c) {
    if (CPU_ISSET(c, &saved)) first = c;
  }
  ASSERT_GE(first, 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);  // this thread only
  const unsigned cores = usable_cores(), drawing = drawing_threads(), background = background_threads();
  ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
  EXPECT_EQ(cores, 1u);
  EXPECT_EQ(drawing, 1u);
  EXPECT_EQ(background, 1u);
}

}  // namespace
}  // namespace lingban
