// Custom-circle arrangement patterns.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "layout/circle_arrange.h"
#include "layout/placement.h"
#include "layout_test_support.h"

namespace lingban {
namespace {

using namespace layout_test;

std::vector<Circle> numbered_circles(size_t n, float d) {
  std::vector<Circle> out;
  for (size_t i = 0; i < n; ++i) out.push_back({0.5f, 0.5f, d, std::to_string(i + 1)});
  return out;
}

TEST(OverlapPenalty, ZeroWhenClearAndGrowsWithOverlap) {
  ArrangeArea area;
  area.w = 100;
  area.h = 200;
  area.spacing = 4;
  area.keep_out = 20;
  area.corner_boxes.push_back({{10, 10}, 5});
  const std::vector<float> radii = {5, 5};
  EXPECT_EQ(overlap_penalty(area, {{50, 40}, {50, 160}}, radii), 0.0f);
  // Sticking out of the left edge by 2.
  EXPECT_FLOAT_EQ(overlap_penalty(area, {{3, 40}, {50, 160}}, radii), 2.0f);
  // Too close to the centre: g/2 + k + r − distance = 2 + 20 + 5 − 26 = 1.
  EXPECT_FLOAT_EQ(overlap_penalty(area, {{50, 74}, {50, 160}}, radii), 1.0f);
  // Two circles 11 apart: r + r + g/2 − 11 = 1.
  EXPECT_FLOAT_EQ(overlap_penalty(area, {{50, 40}, {50, 51}}, radii), 1.0f);
  // Next to a corner box: 0.3 g + r − distance to the box (5) = 1.2.
  EXPECT_FLOAT_EQ(overlap_penalty(area, {{20, 10}, {50, 160}}, radii), 1.2f);
  EXPECT_EQ(overlap_penalty(area, {}, {}), 0.0f);
}

// Eight 22 mm circles, fifteen presses on each product: inside the page, clear of the centre and
// of each other; many patterns; never the same pattern twice in a row.
TEST(ArrangeCircles, EightCirclesOnEveryProduct) {
  SplitMix64 rng{0x9E3779B97F4A7C58ULL};
  std::set<int> used_patterns;
  int faults = 0;
  for (const Product& prod : products()) {
    SCOPED_TRACE(prod.name);
    BoardSettings s = settings_for(prod);
    current_circles(s) = numbered_circles(8, 22);
    std::optional<int> previous;
    for (int press = 0; press < 15; ++press) {
      const std::optional<int> pattern = arrange_circles(s, prod.mode, previous, rng, SCREEN_DENSITY);
      ASSERT_TRUE(pattern.has_value());
      ASSERT_GE(*pattern, 0);
      ASSERT_LT(*pattern, ARRANGE_PATTERN_COUNT);
      if (previous) { EXPECT_NE(*pattern, *previous); }
      previous = pattern;
      used_patterns.insert(*pattern);

      const LayoutParams p = params_for(s);
      ASSERT_EQ(p.circles.size(), 8u);
      const BoardPlan plan = plan_board(p, cjk_glyph);
      const float centre_r = plan.board.centre_circles.at(0).r;
      for (size_t i = 0; i < 8; ++i) {
        const LayoutCircle& c = p.circles[i];
        EXPECT_EQ(current_circles(s)[i].text, std::to_string(i + 1));
        EXPECT_FLOAT_EQ(current_circles(s)[i].d, 22);
        const bool inside = c.x >= 0.99f * c.r && c.y >= 0.99f * c.r && p.page_w - c.x >= 0.99f * c.r &&
                            p.page_h - c.y >= 0.99f * c.r;
        bool clear = dist(c.x, c.y, p.page_w / 2, p.page_h / 2) >= centre_r + c.r;
        for (size_t j = i + 1; j < 8; ++j) {
          clear = clear && dist(c.x, c.y, p.circles[j].x, p.circles[j].y) >= c.r + p.circles[j].r;
        }
        if (!inside || !clear) ++faults;
      }
    }
  }
  EXPECT_EQ(faults, 0);
  EXPECT_GT(used_patterns.size(), 5u);
}

TEST(ArrangeCircles, NoDoubleRingBelowFourCircles) {
  SplitMix64 rng{42};
  for (size_t n : {1u, 2u, 3u}) {
    BoardSettings s = settings_for(products()[0]);
    current_circles(s) = numbered_circles(n, 30);
    std::optional<int> previous;
    std::set<int> seen;
    for (int press = 0; press < 40; ++press) {
      previous = arrange_circles(s, LayoutMode::Poster, previous, rng, SCREEN_DENSITY);
      ASSERT_TRUE(previous.has_value());
      seen.insert(*previous);
    }
    EXPECT_EQ(seen.count(ARRANGE_DOUBLE_RING), 0u) << n;
    EXPECT_GE(seen.size(), 3u) << n;
  }
}

TEST(ArrangeCircles, OnlyTheRequestedProductChanges) {
  SplitMix64 rng{7};
  BoardSettings s = settings_for(products()[2]);  // single grid
  for (auto& list : s.circles) list = numbered_circles(5, 20);
  const BoardSettings before = s;
  ASSERT_TRUE(arrange_circles(s, LayoutMode::Single, std::nullopt, rng, SCREEN_DENSITY).has_value());
  for (int profile = 0; profile < PROFILE_COUNT; ++profile) {
    if (profile == PROFILE_SINGLE_GRID) {
      EXPECT_NE(s.circles[profile], before.circles[profile]);
    } else {
      EXPECT_EQ(s.circles[profile], before.circles[profile]);
    }
  }
  for (const Circle& c : s.circles[PROFILE_SINGLE_GRID]) {
    EXPECT_GE(c.x, 0.0f);
    EXPECT_LE(c.x, 1.0f);
    EXPECT_GE(c.y, 0.0f);
    EXPECT_LE(c.y, 1.0f);
  }
}

TEST(ArrangeCircles, NoCirclesChangesNothing) {
  SplitMix64 rng{9};
  BoardSettings s = settings_for(products()[0]);
  s.circles[PROFILE_SINGLE_DISC] = numbered_circles(3, 20);  // another product's circles
  const BoardSettings before = s;
  const SplitMix64 rng_before = rng;
  EXPECT_FALSE(arrange_circles(s, LayoutMode::Poster, std::nullopt, rng, SCREEN_DENSITY).has_value());
  EXPECT_EQ(s, before);
  EXPECT_EQ(rng.state, rng_before.state);
}

// A list past the cap is left alone at once: arranging it would take minutes. The circles are
// asked for in another mode than the settings' own, so the cap must count the asked product.
TEST(ArrangeCircles, MoreCirclesThanTheCapAreLeftAsTheyAre) {
  SplitMix64 rng{11};
  BoardSettings s = settings_for(products()[0]);  // poster, asked for the single disc below
  s.circles[PROFILE_SINGLE_DISC] = numbered_circles(ARRANGE_MAX_CIRCLES + 1, 5);
  const BoardSettings before = s;
  const SplitMix64 rng_before = rng;
  EXPECT_FALSE(arrange_circles(s, LayoutMode::Single, std::nullopt, rng, SCREEN_DENSITY).has_value());
  EXPECT_EQ(s, before);
  EXPECT_EQ(rng.state, rng_before.state);
}

TEST(ArrangeCircles, EveryPatternCanBeReached) {
  // The batch "--arrange N" asks repeatedly until the wanted pattern comes up.
  for (int wanted = 0; wanted < ARRANGE_PATTERN_COUNT; ++wanted) {
    BoardSettings s = settings_for(products()[1]);
    current_circles(s) = numbered_circles(6, 20);
    SplitMix64 rng = arrangement_stream(s.seed);
    bool found = false;
    for (int attempt = 0; attempt < 200 && !found; ++attempt) {
      BoardSettings copy = s;
      found = arrange_circles(copy, LayoutMode::Single, std::nullopt, rng, SCREEN_DENSITY) == wanted;
    }
    EXPECT_TRUE(found) << ARRANGE_PATTERN_NAMES[wanted];
  }
}

}  // namespace
}  // namespace lingban
