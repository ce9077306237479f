/*
 * Decides whether a number of equally sized RGBA images may be held in memory, and words the
 * refusal for the user. The fixed pixel limit is tested first, on one image alone; the memory
 * available at that moment is tested second, on all of them together.
 */
#include "raster/image.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/memory.h"

namespace lingban {

namespace {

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
  // A result of 0 skips the memory test, leaving only the pixel limit. One 10000 × 10000 image
  // takes 400,000,000 bytes, so it is refused below 533,333,334 available.
  const uint64_t usable = available_memory_bytes();
  // Leave a quarter of what is available for everything else the export needs.
  if (usable != 0 && bytes > static_cast<long double>(usable) * 0.75L) {
    return "圖片太大：" + size + " 像素需要約 " + megabytes(bytes) + " MB 記憶體，這台電腦目前只剩約 " +
           megabytes(static_cast<long double>(usable)) + " MB 可用";
  }
  return {};
}

}  // namespace lingban
