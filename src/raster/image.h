// An RGBA image in memory: 8 bits per channel, premultiplied by alpha, rows top to bottom with no
// padding (width × 4 bytes per row).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lingban {

struct Image {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;  // R, G, B, A per pixel, premultiplied

  size_t row_bytes() const { return size_t{width} * 4; }
  const uint8_t* pixel(uint32_t x, uint32_t y) const { return pixels.data() + y * row_bytes() + size_t{x} * 4; }
  uint8_t* pixel(uint32_t x, uint32_t y) { return pixels.data() + y * row_bytes() + size_t{x} * 4; }
};

// Largest number of pixels one image may have, whatever the memory: 2^28 (1 GiB as RGBA).
inline constexpr uint64_t MAX_IMAGE_PIXELS = uint64_t{1} << 28;

// Empty when `count` images of width × height pixels (4 bytes each) can be held in memory at once
// on this machine; otherwise a message for the user saying why not. Zero sizes count as 1.
std::string image_memory_error(uint64_t width, uint64_t height, uint64_t count = 1);

}  // namespace lingban
