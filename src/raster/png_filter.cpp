#include "raster/png_filter.h"

#include <cstdlib>
#include <cstring>

namespace lingban {

namespace {

constexpr size_t kBpp = 4;  // bytes per RGBA pixel: the left neighbour of byte i is byte i − 4

inline uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return uint8_t(a);
  return uint8_t(pb <= pc ? b : c);
}

// The filtered byte of filter `type` for byte i (`type` fixed per loop so each loop vectorises).
template <int type>
inline uint8_t filtered(const uint8_t* above, const uint8_t* row, size_t i) {
  const int x = row[i];
  const int a = i >= kBpp ? row[i - kBpp] : 0;
  const int b = above[i];
  const int c = i >= kBpp ? above[i - kBpp] : 0;
  if constexpr (type == 0) return uint8_t(x);
  if constexpr (type == 1) return uint8_t(x - a);
  if constexpr (type == 2) return uint8_t(x - b);
  if constexpr (type == 3) return uint8_t(x - ((a + b) >> 1));
  return uint8_t(x - paeth(a, b, c));
}

template <int type>
void apply(const uint8_t* above, const uint8_t* row, size_t bytes, uint8_t* out) {
  for (size_t i = 0; i < bytes; ++i) out[i] = filtered<type>(above, row, i);
}

// The sum of |filtered byte| read as signed, written to `out` on the way.
template <int type>
uint64_t apply_and_score(const uint8_t* above, const uint8_t* row, size_t bytes, uint8_t* out) {
  uint64_t sum = 0;
  for (size_t i = 0; i < bytes; ++i) {
    const uint8_t v = filtered<type>(above, row, i);
    out[i] = v;
    sum += v < 128 ? v : 256u - v;
  }
  return sum;
}

void apply_type(int type, const uint8_t* above, const uint8_t* row, size_t bytes, uint8_t* out) {
  switch (type) {
    case 0: std::memcpy(out, row, bytes); break;
    case 1: apply<1>(above, row, bytes, out); break;
    case 2: apply<2>(above, row, bytes, out); break;
    case 3: apply<3>(above, row, bytes, out); break;
    default: apply<4>(above, row, bytes, out); break;
  }
}

}  // namespace

void unpremultiply_row(const uint8_t* src, uint8_t* dst, uint32_t width) {
  for (uint32_t x = 0; x < width; ++x, src += 4, dst += 4) {
    const unsigned a = src[3];
    if (a == 0 || a == 255) {
      std::memcpy(dst, src, 4);
      continue;
    }
    for (int k = 0; k < 3; ++k) {
      const unsigned v = (a / 2 + unsigned(src[k]) * 255u) / a;
      dst[k] = uint8_t(v > 255 ? 255 : v);
    }
    dst[3] = uint8_t(a);
  }
}

void filter_png_row(int filter, const uint8_t* above, const uint8_t* row, size_t bytes, uint8_t* out,
                    uint8_t* scratch) {
  if (filter != kPngAdaptiveFilter) {
    out[0] = uint8_t(filter);
    apply_type(filter, above, row, bytes, out + 1);
    return;
  }
  // Each candidate is scored while it is written to scratch; the best one so far is kept in out.
  uint64_t best = apply_and_score<0>(above, row, bytes, out + 1);
  int best_type = 0;
  const auto consider = [&](int type, uint64_t sum) {
    if (sum < best) {
      best = sum;
      best_type = type;
      std::memcpy(out + 1, scratch, bytes);
    }
  };
  consider(1, apply_and_score<1>(above, row, bytes, scratch));
  consider(2, apply_and_score<2>(above, row, bytes, scratch));
  consider(3, apply_and_score<3>(above, row, bytes, scratch));
  consider(4, apply_and_score<4>(above, row, bytes, scratch));
  out[0] = uint8_t(best_type);
}

}  // namespace lingban
