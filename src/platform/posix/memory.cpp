/*
 * Estimates the memory this process can still use, from the kernel's figures capped by its address
 * space limit; 0 means unknown.
 */
#include "platform/memory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace lingban {

uint64_t available_memory_bytes() {
  uint64_t avail = 0;
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  uint64_t kib = 0;
  std::string unit;
  while (meminfo >> key >> kib) {
    // Takes the rest of the line, so a missing unit does not upset the next key.
    std::getline(meminfo, unit);
    if (key == "MemAvailable:") {
      avail = kib * 1024;
      break;
    }
  }
  if (avail == 0) {
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    if (pages > 0 && page_size > 0) avail = uint64_t(pages) * uint64_t(page_size);
  }
  rlimit lim{};
  if (getrlimit(RLIMIT_AS, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY) {
    // 8 GiB available under a 2 GiB limit gives 2 GiB.
    avail = avail == 0 ? uint64_t(lim.rlim_cur) : std::min<uint64_t>(avail, lim.rlim_cur);
  }
  return avail;
}

}  // namespace lingban
