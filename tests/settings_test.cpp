/*
 * Checks a board's defaults, profile index, copying, seed formula and mode words. Each test builds
 * its own values, so none depends on another or on the order they run in.
 */
#include <gtest/gtest.h>

#include "settings/board_settings.h"

namespace lingban {
namespace {

TEST(BoardSettings, DefaultsDifferOnlyInSeed) {
  BoardSettings a;
  BoardSettings b;
  EXPECT_NE(a.seed, b.seed);
  // With the seeds made equal, comparing the whole objects shows that no other compared field
  // varies between two default boards.
  b.seed = a.seed;
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.center, "靈");
  EXPECT_EQ(a.font, "標楷體");
  EXPECT_EQ(a.mode, LayoutMode::Poster);
  EXPECT_FLOAT_EQ(a.center_mm[PROFILE_SCREEN_DISC], 100.0f);
  EXPECT_FLOAT_EQ(a.outer_mm[PROFILE_POSTER_DISC], 110.0f);
  EXPECT_EQ(a.cosmos_cats, 1023u);
}

TEST(BoardSettings, ProfileIndex) {
  struct Case {
    LayoutMode mode;
    bool single_grid, screen_grid;
    int want;
  };
  // Poster gives 0 for both flag settings. In the Single and Screen pairs the two flags oppose
  // each other, so reading the wrong one would give the other index.
  const Case cases[] = {
      {LayoutMode::Poster, false, false, 0}, {LayoutMode::Poster, true, true, 0},
      {LayoutMode::Single, false, true, 1},  {LayoutMode::Single, true, false, 4},
      {LayoutMode::Screen, false, true, 2},  {LayoutMode::Screen, true, false, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(profile_index(c.mode, c.single_grid, c.screen_grid), c.want);
  }
}

TEST(BoardSettings, DeepCopyIsIndependent) {
  BoardSettings a(7);
  a.circles[0].push_back(Circle{0.2f, 0.3f, 22, "是"});
  BoardSettings b = a;
  b.circles[0][0].text = "否";
  b.corners[0] = "X";
  EXPECT_EQ(a.circles[0][0].text, "是");
  EXPECT_EQ(a.corners[0], "神");
  EXPECT_NE(a, b);
}

TEST(BoardSettings, SeedFormula) {
  // At time zero both time terms vanish and only the constant remains.
  EXPECT_EQ(seed_from_nanos(0), 0x5DEECE66D1CE4E5BULL);
  const uint64_t t = 1'700'000'000'000'000'000ULL;
  EXPECT_EQ(seed_from_nanos(t), t ^ (t >> 17) ^ 0x5DEECE66D1CE4E5BULL);
}

TEST(BoardSettings, ModeWords) {
  EXPECT_EQ(mode_from_word("single"), LayoutMode::Single);
  EXPECT_EQ(mode_from_word("screen"), LayoutMode::Screen);
  // Matching is case-sensitive, and an unknown word falls back to Poster.
  EXPECT_EQ(mode_from_word("Screen"), LayoutMode::Poster);
  EXPECT_EQ(mode_from_word(""), LayoutMode::Poster);
  EXPECT_STREQ(mode_word(LayoutMode::Single), "single");
}

}  // namespace
}  // namespace lingban
