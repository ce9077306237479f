// Fuzzes the PNG reader on arbitrary bytes (read from memory): no crash, no undefined behaviour,
// no image past the size limit, and a read image has exactly width × height RGBA pixels.
//
// libpng is not instrumented, so the fuzzer sees none of its branches; and it drops a chunk
// whose CRC does not match, which mutated data almost never does. So the CRC of every complete
// chunk is set right first, letting mutations reach the decoder instead of the checksum test.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "raster/png_io.h"

namespace {

uint32_t be32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

void fix_chunk_crcs(std::vector<uint8_t>& png) {
  size_t at = 8;  // after the signature
  while (at + 12 <= png.size()) {
    const uint64_t length = be32(&png[at]);
    if (length > png.size() - at - 12) return;
    const size_t end = at + 8 + static_cast<size_t>(length);  // type and data end here
    const uLong crc = crc32(0, &png[at + 4], static_cast<uInt>(4 + length));
    for (int i = 0; i < 4; ++i) png[end + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    at = end + 4;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> png(data, data + size);
  fix_chunk_crcs(png);
  lingban::Image image;
  if (!lingban::read_png_bytes(png.data(), png.size(), image).empty()) return 0;
  const bool ok = image.width > 0 && image.height > 0 &&
                  uint64_t{image.width} * image.height <= lingban::MAX_IMAGE_PIXELS &&
                  image.pixels.size() == uint64_t{image.width} * image.height * 4;
  if (!ok) {
    std::fprintf(stderr, "png reader: %u x %u with %zu bytes\n", image.width, image.height, image.pixels.size());
    std::abort();
  }
  return 0;
}
