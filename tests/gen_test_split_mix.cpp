/*
 * Checks the generator through exact outputs and states. Equal seeds give equal draws, so a twin
 * instance predicts what each helper must return, and the state left after a shuffle shows how
 * many draws it took.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "gen/split_mix.h"

namespace lingban {
namespace {

TEST(SplitMix64, PublishedReferenceValues) {
  SplitMix64 g{0};
  EXPECT_EQ(next_value(g), 0xE220A8397B1DCDAFULL);
  EXPECT_EQ(next_value(g), 0x6E789E6AA1B965F4ULL);
}

TEST(SplitMix64, Primitives) {
  SplitMix64 a{42}, b{42};
  const uint64_t v = next_value(b);
  EXPECT_EQ(index_below(a, 10), v % 10);
  SplitMix64 c{42};
  const float f = fraction(c);
  // The shift leaves 24 bits, which a float holds exactly, and the divisor is 2^24, so the largest
  // result is 16777215/16777216, still below 1.
  EXPECT_EQ(f, static_cast<float>(v >> 40) / 16777216.0f);
  EXPECT_GE(f, 0.0f);
  EXPECT_LT(f, 1.0f);
}

TEST(SplitMix64, ShuffleOfOneMakesNoDraw) {
  SplitMix64 g{5};
  std::vector<int> one{9};
  shuffle(g, one);
  EXPECT_EQ(g.state, 5u);
  std::vector<int> list{0, 1, 2, 3, 4, 5, 6, 7};
  shuffle(g, list);
  EXPECT_EQ(g.state, 5u + 7 * 0x9E3779B97F4A7C15ULL);
  std::vector<int> sorted = list;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(SplitMix64, BoardStreamsNeverShareAState) {
  for (uint64_t seed : {0ULL, 1ULL, 0x9E3779B97F4A7C15ULL, ~0ULL}) {
    const uint64_t a = fixed_groups_stream(seed).state;
    const uint64_t b = main_stream(seed).state;
    const uint64_t c = must_appear_stream(seed).state;
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(b, c);
  }
}

}  // namespace
}  // namespace lingban
