#include "raster/pixel_convert.h"

#include <bit>
#include <cstring>

namespace lingban {

void argb_to_rgba(uint8_t* data, size_t pixel_count) {
  if constexpr (std::endian::native == std::endian::little) {
    // Memory B, G, R, A → R, G, B, A: swap the first and third byte of every word.
    for (size_t i = 0; i < pixel_count; ++i) {
      uint32_t v;
      std::memcpy(&v, data + i * 4, 4);
      v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
      std::memcpy(data + i * 4, &v, 4);
    }
  } else {
    // Memory A, R, G, B → R, G, B, A.
    for (size_t i = 0; i < pixel_count; ++i) {
      uint32_t v;
      std::memcpy(&v, data + i * 4, 4);
      const uint8_t out[4] = {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), uint8_t(v >> 24)};
      std::memcpy(data + i * 4, out, 4);
    }
  }
}

void argb_green(const uint8_t* data, size_t pixel_count, uint8_t* grey) {
  // The byte that holds green in a native ARGB32 word.
  constexpr size_t GREEN_BYTE = std::endian::native == std::endian::little ? 1 : 2;
  for (size_t i = 0; i < pixel_count; ++i) grey[i] = data[i * 4 + GREEN_BYTE];
}

}  // namespace lingban
