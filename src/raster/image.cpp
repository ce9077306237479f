#include "raster/image.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace lingban {

namespace {

// Bytes of memory the program may still use: the kernel's estimate of available memory (or the
// free physical pages when it has none), capped by an address-space limit if one is set.
uint64_t usable_memory_bytes() {
  uint64_t avail = 0;
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  uint64_t kib = 0;
  std::string unit;
  while (meminfo >> key >> kib) {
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
    avail = avail == 0 ? uint64_t(lim.rlim_cur) : std::min<uint64_t>(avail, lim.rlim_cur);
  }
  return avail;
}

std::string megabytes(long double bytes) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0Lf", bytes / (1024.0L * 1024.0L));
  return buf;
}

}  // namespace

std::string image_memory_error(uint64_t width, uint64_t height, uint64_t count) {
  width = std::max<uint64_t>(width, 1);
  height = std::max<uint64_t>(height, 1);
  count = std::max<uint64_t>(count, 1);
  // Products in long double: 2^32 × 2^32 × 4 × count does not overflow it.
  const long double pixels = static_cast<long double>(width) * static_cast<long double>(height);
  const long double bytes = pixels * 4.0L * static_cast<long double>(count);
  const std::string size = std::to_string(width) + " × " + std::to_string(height);
  if (pixels > static_cast<long double>(MAX_IMAGE_PIXELS)) {
    return "圖片太大：" + size + " 像素，超過一張圖最多 " +
           std::to_string(MAX_IMAGE_PIXELS / 1000000) + " 百萬像素的上限";
  }
  const uint64_t usable = usable_memory_bytes();
  // Leave a quarter of what is available for everything else the export needs.
  if (usable != 0 && bytes > static_cast<long double>(usable) * 0.75L) {
    return "圖片太大：" + size + " 像素需要約 " + megabytes(bytes) + " MB 記憶體，這台電腦目前只剩約 " +
           megabytes(static_cast<long double>(usable)) + " MB 可用";
  }
  return {};
}

}  // namespace lingban
