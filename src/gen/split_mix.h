// The small deterministic generator every board-shaping random choice draws from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace lingban {

struct SplitMix64 {
  uint64_t state = 0;
};

inline uint64_t next_value(SplitMix64& g) {
  g.state += 0x9E3779B97F4A7C15ULL;
  uint64_t z = g.state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// next value modulo n (n ≥ 1).
inline uint64_t index_below(SplitMix64& g, uint64_t n) { return next_value(g) % n; }

// A number in [0, 1) with 24 bits.
inline float fraction(SplitMix64& g) {
  return static_cast<float>(next_value(g) >> 40) * (1.0f / 16777216.0f);
}

// For k from n − 1 down to 1, swap entry k with entry (index below k + 1).
template <typename T>
void shuffle(SplitMix64& g, std::vector<T>& list) {
  for (size_t k = list.size(); k-- > 1;) {
    const size_t j = static_cast<size_t>(index_below(g, k + 1));
    std::swap(list[k], list[j]);
  }
}

// The three independent streams of one board.
inline SplitMix64 fixed_groups_stream(uint64_t seed) { return {seed}; }
inline SplitMix64 main_stream(uint64_t seed) { return {seed ^ 0x9E3779B97F4A7C15ULL}; }
inline SplitMix64 must_appear_stream(uint64_t seed) { return {seed ^ 0x9E3779B923ED0207ULL}; }
// The batch export's circle arrangement starts here, separately from the board's streams.
inline SplitMix64 arrangement_stream(uint64_t seed) { return {seed ^ 0x9E3779B97F4A7C15ULL}; }

}  // namespace lingban
