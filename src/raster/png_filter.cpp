#include "raster/png_filter.h"

#include <cstdlib>
#include <cstring>

namespace lingban {

namespace {

constexpr size_t kBpp = 4;  // bytes per RGBA pixel: the left neighbour of byte i is byte i − 4

// The Paeth predictor without its intermediate p = a + b − c: |p − a| = |b − c|, |p − b| = |a − c|,
// |p − c| = |a + b − 2c|, all within 16 bits and chosen by selects, so that the loop below runs
// eight or sixteen bytes at a time instead of four.
inline uint8_t paeth(int a, int b, int c) {
  const int16_t pa = int16_t(std::abs(int16_t(b - c)));
  const int16_t pb = int16_t(std::abs(int16_t(a - c)));
  const int16_t pc = int16_t(std::abs(int16_t(a + b - 2 * c)));
  const uint8_t b_or_c = pb <= pc ? uint8_t(b) : uint8_t(c);
  return pa <= pb && pa <= pc ? uint8_t(a) : b_or_c;
}

// The filtered byte of filter `type` for byte x with left neighbour a, upper b, upper-left c.
template <int type>
inline uint8_t filtered(int x, int a, int b, int c) {
  if constexpr (type == 0) return uint8_t(x);
  if constexpr (type == 1) return uint8_t(x - a);
  if constexpr (type == 2) return uint8_t(x - b);
  if constexpr (type == 3) return uint8_t(x - ((a + b) >> 1));
  return uint8_t(x - paeth(a, b, c));
}

// Filters the row into `out` and returns the sum of |filtered byte| read as signed. The first
// pixel (no left neighbour) is done apart so that the main loop has no branch and vectorises.
template <int type>
uint64_t apply_and_score(const uint8_t* above, const uint8_t* row, size_t bytes, uint8_t* out) {
  uint64_t sum = 0;
  const size_t head = bytes < kBpp ? bytes : kBpp;
  for (size_t i = 0; i < head; ++i) {
    out[i] = filtered<type>(row[i], 0, above[i], 0);
    sum += unsigned(std::abs(int(int8_t(out[i]))));
  }
  // Summed in 32 bits over runs short enough not to overflow (128 × 2^24 < 2^32).
  constexpr size_t kRun = size_t{1} << 24;
  for (size_t start = head; start < bytes; start += kRun) {
    const size_t end = bytes - start > kRun ? start + kRun : bytes;
    uint32_t run = 0;
    for (size_t i = start; i < end; ++i) {
      const uint8_t v = filtered<type>(row[i], row[i - kBpp], above[i], above[i - kBpp]);
      out[i] = v;
      run += unsigned(std::abs(int(int8_t(v))));
    }
    sum += run;
  }
  return sum;
}

template <int type>
void apply(const uint8_t* above, const uint8_t* row, size_t bytes, uint8_t* out) {
  apply_and_score<type>(above, row, bytes, out);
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

// How many bytes differ from the byte one pixel before. Counted in bytes over blocks too short to
// overflow one, so that the loop runs sixteen bytes at a time.
size_t changes(const uint8_t* v, size_t bytes) {
  constexpr size_t kBlock = 240;
  size_t count = 0;
  for (size_t start = kBpp; start < bytes; start += kBlock) {
    const size_t end = bytes - start > kBlock ? start + kBlock : bytes;
    uint8_t block = 0;
    for (size_t i = start; i < end; ++i) block = uint8_t(block + (v[i] != v[i - kBpp]));
    count += block;
  }
  return count;
}

// kPngRunsFilter: the fewest changes among filters 0, 1 and 2, the lower type on a tie. A row
// without a change under filter 0 (one colour across) is taken at once: no other can do better.
void filter_for_runs(const uint8_t* above, const uint8_t* row, size_t bytes, uint8_t* out, uint8_t* scratch) {
  size_t best = changes(row, bytes);
  int best_type = 0;
  for (int type = 1; type <= 2 && best > 0; ++type) {
    apply_type(type, above, row, bytes, scratch);
    const size_t count = changes(scratch, bytes);
    if (count < best) {
      best = count;
      best_type = type;
      std::memcpy(out + 1, scratch, bytes);
    }
  }
  if (best_type == 0) std::memcpy(out + 1, row, bytes);
  out[0] = uint8_t(best_type);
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
  if (filter == kPngRunsFilter) {
    filter_for_runs(above, row, bytes, out, scratch);
    return;
  }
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
