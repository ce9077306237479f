// Page geometry, layout parameters, furniture and free slots.
//
// Index of this file:
//   helpers           slot distances and checks shared by the tests below
//   parameters        the display query, board area, cell, corners, screen limits
//   free slots        disc rings and the grid lattice with their order
//   furniture         centre keep-out, outer ring, ring fill, corners, custom circles
//   small boards      boards too small for a ring, the programming-error guard
//   finishing         chosen characters recorded in slot order
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>

#include "layout/layout_params.h"
#include "layout/placement.h"
#include "layout_test_support.h"
#include "platform/display.h"

namespace lingban {
namespace {

using namespace layout_test;
using std::numbers::pi;

// Checks page geometry against expected numbers: page sizes, caps, slot positions and order, and
// the furniture that keeps slots away. Settings for a named product become layout parameters, and
// planning turns these into a board with its furniture placed and a list of free slots. The tests
// change settings before that step and then compare the plan with formulas worked out here again.
// Corner characters come first in the placements, so tests reach them by index while corners are
// on. The display metrics are shared state, which the display test clears when it ends.
BoardPlan plan_for(const BoardSettings& s) { return plan_board(params_for(s), cjk_glyph); }

// Looks a product up by its display name. The name must match an entry of the list exactly, as a
// misspelt one stops the whole test program.
const Product& product(const char* name) {
  for (const Product& p : products()) {
    // The std::string makes this compare the text; two plain char pointers would compare
    // addresses.
    if (std::string(p.name) == name) return p;
  }
  abort();
}

// Ring sizes of a disc plan, in slot order.
std::vector<int> ring_sizes(const std::vector<Slot>& slots) {
  // The list grows when a higher ring number turns up, so a ring without slots would show as 0.
  // Ring numbers must not be negative, because they are used as indices.
  std::vector<int> sizes;
  for (const Slot& s : slots) {
    if (sizes.size() <= static_cast<size_t>(s.ring)) sizes.resize(s.ring + 1, 0);
    ++sizes[s.ring];
  }
  return sizes;
}

// ---- parameters ---------------------------------------------------------------------------------

TEST(Display, FallbacksOfTheDisplayQuery) {
  // A believable width wins: 1920 px over 598 mm gives about 3.21 px per mm.
  EXPECT_FLOAT_EQ(px_per_mm_from_metrics(598, 1920), 1920.0f / 598.0f);
  EXPECT_FLOAT_EQ(px_per_mm_from_metrics(50, 1920, 144), 144 / 25.4f);  // no credible width
  EXPECT_FLOAT_EQ(px_per_mm_from_metrics(50, 1920, 72), 96 / 25.4f);    // dpi below 96 counts as 96
  // Without a pixel count the width is of no use, so the dpi decides: 120 / 25.4 is about 4.72 px
  // per mm.
  EXPECT_FLOAT_EQ(px_per_mm_from_metrics(600, 0, 120), 120 / 25.4f);

  // The metrics outlive a test, so they are cleared first to see the default and again at the end
  // to leave none behind for other tests.
  clear_display_metrics();
  EXPECT_FLOAT_EQ(screen_px_per_mm(), DEFAULT_PX_PER_MM);
  set_display_metrics(508, 1920);
  EXPECT_FLOAT_EQ(screen_px_per_mm(), 1920.0f / 508.0f);
  // Setting zeros is not the same as clearing: the query then answers 96 / 25.4, about 3.78, and
  // not the default constant.
  set_display_metrics(0, 0, 0);
  EXPECT_FLOAT_EQ(screen_px_per_mm(), 96 / 25.4f);
  clear_display_metrics();
  EXPECT_FLOAT_EQ(screen_px_per_mm(), DEFAULT_PX_PER_MM);
}

TEST(LayoutParams, BoardAreaCellAndCorners) {
  struct Case {
    const char* product;
    bool a3;
    float w, h, cell, corner, centre_r;
    bool disc;
  };
  // A centre 100 mm across has a radius of 50 mm, which is about 160.5 px at 3.21 px per mm. That
  // is well under the cap of 0.45 × 1080 = 486 px.
  const float screen_centre = 100 * 0.5f * SCREEN_DENSITY;
  const Case cases[] = {
      {"poster disc", false, 388, 562, 11, 0.12f * 388, 28.5f, true},
      {"poster disc", true, 562, 808, 11, 0.12f * 562, 28.5f, true},
      {"single disc", false, 194, 281, 8, 25.22f, 21, true},
      {"single grid", false, 194, 281, 8, 25.22f, 13, false},
      {"screen disc", false, 1920, 1080, 56, 0.11f * 1080, screen_centre, true},
      {"screen grid", false, 1920, 1080, 56, 0.11f * 1080, 13 * SCREEN_DENSITY, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.product) + (c.a3 ? " A3" : ""));
    BoardSettings s = settings_for(product(c.product));
    s.a3 = c.a3;
    const LayoutParams p = params_for(s);
    EXPECT_FLOAT_EQ(p.page_w, c.w);
    EXPECT_FLOAT_EQ(p.page_h, c.h);
    EXPECT_FLOAT_EQ(p.cell, c.cell);
    EXPECT_FLOAT_EQ(p.corner_size, c.corner);
    EXPECT_FLOAT_EQ(p.centre_radius, c.centre_r);
    EXPECT_EQ(p.disc, c.disc);
    // The default centre character belongs to the disc products; the grids have a centre radius
    // but no character in it.
    EXPECT_EQ(p.centre_char, c.disc ? U'靈' : NO_CHAR);
    EXPECT_EQ(p.corners, (std::array<uint32_t, 4>{U'神', U'仙', U'聖', U'真'}));
    // Radius 0 stands for no outer ring, which is the state with default settings.
    EXPECT_FLOAT_EQ(p.outer_radius, 0);
    EXPECT_FLOAT_EQ(p.dot_max, 2.1f * p.px_per_mm);
  }
}

TEST(LayoutParams, ScreenMinimumCapsAndTexts) {
  BoardSettings s = settings_for(product("screen disc"));
  // Both sides are under the minimum, so the page becomes 320 × 240 and the later sizes are
  // measured against that, not against 100 × 0.
  s.screen_w = 100;
  s.screen_h = 0;
  // 250 mm across would be a radius of about 401 px, so the cap of 0.45 × 240 = 108 px applies.
  // The outer ring has its own cap of 0.47 × 240 = 112.8 px and so still lies outside the centre.
  s.center_mm[PROFILE_SCREEN_DISC] = 250;
  s.outer_on = true;
  s.outer_mm[PROFILE_SCREEN_DISC] = 400;
  // The first ideograph in the text is taken, so letters, the space and the bracket before 中 are
  // passed over. Corners follow the same rule, and one without an ideograph becomes NO_CHAR.
  s.center = "abc 「中」";
  s.corners = {"xyz", "", "仙", "!真"};
  s.fixed = "林小明 問事";
  // A circle is given as fractions of the page and a diameter in mm: 0.25 × 320 = 80, 0.5 × 240 =
  // 120, and a radius of 10 mm times the density.
  s.circles[PROFILE_SCREEN_DISC].push_back({0.25f, 0.5f, 20, "是"});
  const LayoutParams p = params_for(s);
  EXPECT_FLOAT_EQ(p.page_w, 320);
  EXPECT_FLOAT_EQ(p.page_h, 240);
  EXPECT_FLOAT_EQ(p.centre_radius, 0.45f * 240);
  EXPECT_FLOAT_EQ(p.outer_radius, 0.47f * 240);
  EXPECT_EQ(p.centre_char, U'中');
  EXPECT_EQ(p.corners, (std::array<uint32_t, 4>{NO_CHAR, NO_CHAR, U'仙', U'真'}));
  ASSERT_EQ(p.fixed_words.size(), 2u);
  EXPECT_EQ(p.fixed_words[0], (Word{U'林', U'小', U'明'}));
  ASSERT_EQ(p.circles.size(), 1u);
  EXPECT_FLOAT_EQ(p.circles[0].x, 80);
  EXPECT_FLOAT_EQ(p.circles[0].y, 120);
  EXPECT_FLOAT_EQ(p.circles[0].r, 10 * SCREEN_DENSITY);

  // The switch overrides the texts, which are still set in s.
  s.corners_on = false;
  EXPECT_EQ(params_for(s).corners, (std::array<uint32_t, 4>{NO_CHAR, NO_CHAR, NO_CHAR, NO_CHAR}));
}

// ---- free slots ---------------------------------------------------------------------------------

TEST(DiscSlots, DefaultRingCounts) {
  // A ring_count of 0 or an empty rings list means that the value is not checked for that row; the
  // total is checked in all rows.
  struct Case {
    const char* product;
    bool a3, fill;
    std::vector<int> rings;  // exact sizes, when given
    size_t ring_count, total;
  };
  // The poster sizes are the whole pitches of 11 × 1.12 = 12.32 that fit on each circumference.
  // The first ring has radius 38.95, so 2π × 38.95 / 12.32 = 19.86 gives 19 slots. The twelve
  // sizes add up to 669.
  const Case cases[] = {
      {"poster disc", false, false, {19, 26, 33, 39, 46, 52, 59, 66, 72, 79, 86, 92}, 12, 669},
      {"poster disc", true, false, {}, 19, 1500},
      {"single disc", false, false, {}, 7, 276},
      {"single disc", false, true, {}, 0, 516},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.product) + (c.a3 ? " A3" : "") + (c.fill ? " fill" : ""));
    BoardSettings s = settings_for(product(c.product));
    s.a3 = c.a3;
    s.ring_fill = c.fill;
    const BoardPlan plan = plan_for(s);
    EXPECT_EQ(plan.slots.size(), c.total);
    const std::vector<int> sizes = ring_sizes(plan.slots);
    if (c.ring_count) { EXPECT_EQ(sizes.size(), c.ring_count); }
    if (!c.rings.empty()) { EXPECT_EQ(sizes, c.rings); }
  }
}

TEST(DiscSlots, PosterRingsCarryTheirIdentity) {
  const BoardPlan plan = plan_for(settings_for(product("poster disc")));
  ASSERT_FALSE(plan.slots.empty());
  // The first ring lies 0.95 of a cell outside the centre: 28.5 + 0.95 × 11 = 38.95.
  EXPECT_NEAR(plan.slots[0].ring_radius, 38.95f, 1e-4);
  EXPECT_EQ(plan.board.centre_circles.size(), 1u);
  EXPECT_TRUE(plan.board.centre_discs.empty());
  const float cx = 194, cy = 281;
  for (size_t i = 0; i < plan.slots.size(); ++i) {
    const Slot& s = plan.slots[i];
    EXPECT_FALSE(s.on_grid);
    EXPECT_NEAR(dist(s.x, s.y, cx, cy), s.ring_radius, 1e-3);
    // The angle runs clockwise from straight up. Odd rings start half a step later, so that ring 1
    // with 26 slots begins at π / 26 and not directly above the centre.
    const double theta = 2 * pi * s.ring_pos / s.ring_size + (s.ring % 2 ? pi / s.ring_size : 0);
    // The extra half turn points the head of the character at the centre: straight above it, where
    // theta is 0, the character stands upside down.
    EXPECT_NEAR(s.rotation, theta + pi, 1e-4);
    EXPECT_NEAR(s.x, cx + s.ring_radius * std::sin(theta), 1e-3);
    // Page y grows downward, hence the minus sign for a slot above the centre.
    EXPECT_NEAR(s.y, cy - s.ring_radius * std::cos(theta), 1e-3);
    if (i > 0) {  // ring by ring outward, each clockwise from its start
      const Slot& prev = plan.slots[i - 1];
      EXPECT_TRUE(s.ring == prev.ring + 1 ? s.ring_pos == 0 : (s.ring == prev.ring && s.ring_pos == prev.ring_pos + 1));
    }
  }
  // Twelve rings have eleven steps between them, each (0.06 + 1.12) × 11 = 12.98, which makes
  // 142.78 from the first to the last.
  EXPECT_NEAR(plan.slots.back().ring_radius - plan.slots.front().ring_radius, 11 * (0.06f + 1.12f) * 11, 1e-3);
}

TEST(GridSlots, SingleSheetLattice) {
  const Product& grid = product("single grid");
  const BoardPlan plan = plan_for(settings_for(grid));
  // The pitch is 8 × 1.12 = 8.96, so 194 / 8.96 gives 21 columns and 281 / 8.96 gives 31 rows, 651
  // points in all. The centre takes 13 and the corners 64, which leaves 574.
  EXPECT_EQ(plan.slots.size(), 574u);
  int max_col = 0, max_row = 0;
  for (const Slot& s : plan.slots) {
    EXPECT_TRUE(s.on_grid);
    EXPECT_FLOAT_EQ(s.rotation, 0);
    max_col = std::max(max_col, s.col);
    max_row = std::max(max_row, s.row);
  }
  EXPECT_EQ(max_col + 1, 21);
  EXPECT_EQ(max_row + 1, 31);

  // Switching off one kind of furniture at a time shows the share of the other. The corners cost 4
  // × 4 points each, 64 together; the centre costs a block of 3 × 3 and one more point on each of
  // its four sides, 13 together.
  BoardSettings no_corners = settings_for(grid);
  no_corners.corners_on = false;
  EXPECT_EQ(plan_for(no_corners).slots.size(), 651u - 13);
  BoardSettings no_centre = settings_for(grid);
  no_centre.coin_on = false;
  EXPECT_EQ(plan_for(no_centre).slots.size(), 651u - 64);
}

// The order square ring by square ring, clockwise from straight above, checked against the
// geometric definition (halves rounded away from zero) for every parity of columns and rows.
TEST(GridSlots, CentreOutwardOrder) {
  struct Case {
    uint32_t w, h;
    float cell;
    bool centre, corners;
  };
  const Case cases[] = {
      {1920, 1080, 56, false, false},  // 30 × 17: halves across
      {1000, 1080, 56, false, false},  // 15 × 17
      {1920, 1130, 56, false, false},  // 30 × 18: halves both ways
      {1000, 1130, 56, false, false},  // 15 × 18
      {8192, 320, 24, false, false},   // far wider than high
      {320, 4000, 40, true, true},     // far higher than wide, with furniture
      {1920, 1080, 56, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    BoardSettings s = settings_for(product("screen grid"));
    s.screen_w = c.w;
    s.screen_h = c.h;
    s.screen_px = c.cell;
    s.coin_on = c.centre;
    s.corners_on = c.corners;
    const LayoutParams p = params_for(s);
    const BoardPlan plan = plan_board(p, cjk_glyph);
    // The pitch stays a float for counting columns and rows, and a double copy serves the ring and
    // angle checks. At cell 56 it is 62.72, so 1920 px hold 30 columns and 1080 px hold 17 rows.
    const float pitch_f = p.cell * p.gap;
    const double pitch = pitch_f;
    const double cx = p.page_w / 2.0, cy = p.page_h / 2.0;
    const int cols = static_cast<int>(std::floor(p.page_w / pitch_f));
    const int rows = static_cast<int>(std::floor(p.page_h / pitch_f));
    int last_ring = -1;
    double last_angle = -1;
    std::set<std::pair<int, int>> seen;
    for (const Slot& slot : plan.slots) {
      // A lattice point may appear once. With the two bounds below, this makes the later count
      // enough to show that the lattice is filled.
      ASSERT_TRUE(seen.insert({slot.col, slot.row}).second);
      ASSERT_LT(slot.col, cols);
      ASSERT_LT(slot.row, rows);
      const double dx = slot.x - cx, dy = slot.y - cy;
      // The ring is the larger of the two offsets in pitches, rounded with halves going up. With
      // 30 columns the nearest slots are 0.5 pitch off and so belong to ring 1. The 1e-4 stops
      // float error from turning 0.49999 into ring 0.
      const int ring = static_cast<int>(std::floor(std::max(std::fabs(dx), std::fabs(dy)) / pitch + 0.5 + 1e-4));
      // Swapping the arguments and negating dy puts angle 0 straight above the centre and lets it
      // grow clockwise.
      double angle = std::atan2(dx / pitch, -dy / pitch);
      // atan2 is negative on the left half, so a full turn is added there. The tolerance leaves a
      // slot straight above at about 0; adding the turn to its tiny negative error would move it
      // to the end of its ring.
      if (angle < -1e-4) angle += 2 * pi;
      ASSERT_GE(ring, last_ring);
      // Angles must rise strictly within a ring, but they start again when the ring number goes
      // up.
      if (ring == last_ring) { ASSERT_GT(angle, last_angle); }
      last_ring = ring;
      last_angle = angle;
    }
    if (!c.centre && !c.corners) {
      EXPECT_EQ(plan.slots.size(), static_cast<size_t>(cols) * rows);
      const Slot& first = plan.slots.front();
      // The first slot is not always the closest one. With 30 × 17 the order starts in ring 1
      // above the centre, half a pitch across and a full pitch up, so the limit is one pitch.
      EXPECT_LE(std::max(std::fabs(first.x - cx), std::fabs(first.y - cy)), pitch + 1e-3);
    } else {
      // Every lattice point outside the corner boxes and the centre keep-out is there.
      size_t want = 0;
      // The space left over is split evenly between both sides. For 1920 px, 30 × 62.72 leaves
      // 38.4, so the first column is at 19.2 + 31.36 = 50.56.
      const float x0 = (p.page_w - cols * pitch_f) / 2 + pitch_f / 2, y0 = (p.page_h - rows * pitch_f) / 2 + pitch_f / 2;
      for (int j = 0; j < rows; ++j) {
        for (int k = 0; k < cols; ++k) {
          const float x = x0 + k * pitch_f, y = y0 + j * pitch_f;
          bool ok = true;
          for (size_t i = 0; i < 4; ++i) {
            // This relies on the four corner characters being the first placements, which holds
            // because the cases in this branch have corners on.
            const Placement& corner = plan.board.placements[i];
            const float h = 0.55f * p.corner_size + pitch_f / 2;
            ok = ok && !(std::fabs(x - corner.x) <= h && std::fabs(y - corner.y) <= h);
          }
          // The distance runs from the page centre to the nearest edge of the point's pitch
          // square, not to its middle. The maximum with 0 covers squares that lie across the
          // centre line.
          const float ex = std::max(std::fabs(x - p.page_w / 2) - pitch_f / 2, 0.0f);
          const float ey = std::max(std::fabs(y - p.page_h / 2) - pitch_f / 2, 0.0f);
          // At 1920 × 1080 the limit is 13 mm, about 41.7 px, plus 4.48. The two middle columns
          // lose three rows, as their squares are at most 31.36 away, while the next column is
          // 62.72 away and stays. That drops six points.
          ok = ok && std::sqrt(ex * ex + ey * ey) > 0.08f * p.cell + p.centre_radius;
          want += ok ? 1 : 0;
        }
      }
      EXPECT_EQ(plan.slots.size(), want);
    }
  }
}

// ---- furniture ----------------------------------------------------------------------------------

TEST(CentreKeepOut, NoCharacterInsideTheCentre) {
  for (const Product& prod : products()) {
    SCOPED_TRACE(prod.name);
    const BoardSettings s = settings_for(prod);
    const LayoutParams p = params_for(s);
    const BoardPlan plan = plan_board(p, cjk_glyph);
    ASSERT_EQ(plan.board.centre_circles.size(), 1u);
    EXPECT_TRUE(plan.board.centre_discs.empty());
    const CentreCircle& cc = plan.board.centre_circles[0];
    EXPECT_FLOAT_EQ(cc.x, p.page_w / 2);
    EXPECT_FLOAT_EQ(cc.y, p.page_h / 2);
    EXPECT_FLOAT_EQ(cc.dot_radius, std::min(p.dot_max, 0.3f * cc.r));
    // A disc may shrink its centre to leave room for rings, so equality with the parameter is
    // asked of grids alone.
    if (!p.disc) { EXPECT_FLOAT_EQ(cc.r, p.centre_radius); }
    // Half a cell is added because the slot position is the middle of the character, whose edge
    // must clear the circle too.
    for (const Slot& slot : plan.slots) { ASSERT_GT(dist(slot.x, slot.y, cc.x, cc.y), cc.r + p.cell / 2); }
  }
  BoardSettings grid = settings_for(product("single grid"));
  EXPECT_NEAR(2 * plan_for(grid).board.centre_circles[0].r, 26.0f, 0.01f);
}

TEST(CentreKeepOut, CentreCharacterWithoutCircle) {
  BoardSettings s = settings_for(product("poster disc"));
  // Without the circle the centre character still needs its space, so the plan holds a disc of the
  // same 28.5 radius in its place.
  s.coin_on = false;
  BoardPlan plan = plan_for(s);
  EXPECT_TRUE(plan.board.centre_circles.empty());
  ASSERT_EQ(plan.board.centre_discs.size(), 1u);
  const CentreDisc& disc = plan.board.centre_discs[0];
  EXPECT_FLOAT_EQ(disc.r, 28.5f);
  // Index 4 follows the four corner characters, so this needs corners to be on.
  const Placement& centre = plan.board.placements[4];
  EXPECT_EQ(centre.code_point, U'靈');
  EXPECT_EQ(centre.kind, KIND_CENTRE);
  EXPECT_FLOAT_EQ(centre.size, 1.35f * 28.5f);
  EXPECT_TRUE(plan.used.count(U'靈'));

  s.center = "abc";  // no CJK ideograph: nothing in the centre, a small inner radius
  plan = plan_for(s);
  EXPECT_TRUE(plan.board.centre_discs.empty());
  EXPECT_EQ(plan.board.placements.size(), 4u);
  // With nothing in the centre the rings start from 0.6 of a cell: 6.6 + 10.45 = 17.05, against
  // 38.95 with the default centre.
  EXPECT_NEAR(plan.slots[0].ring_radius, 0.6f * 11 + 0.95f * 11, 1e-4);
}

TEST(CentreKeepOut, LargePosterCentre) {
  BoardSettings s = settings_for(product("poster disc"));
  const size_t plain = plan_for(s).slots.size();
  s.center_mm[PROFILE_POSTER_DISC] = 120;
  const BoardPlan plan = plan_for(s);
  ASSERT_EQ(plan.board.centre_circles.size(), 1u);
  // A diameter of 120 gives radius 60, below the cap of 0.45 × 388 = 174.6, so the wish is kept
  // unchanged.
  EXPECT_NEAR(2 * plan.board.centre_circles[0].r, 120.0f, 0.01f);
  EXPECT_LT(plan.slots.size(), plain);
}

TEST(CentreKeepOut, HugeCentreIsShrunkOnADisc) {
  BoardSettings s = settings_for(product("single disc"));
  s.center_mm[PROFILE_SINGLE_DISC] = 250;  // capped to 0.45 × 194 first, then to the rings' room
  const BoardPlan plan = plan_for(s);
  const float rmax = 97 - 0.8f;
  // With rmax 96.2 the two limits are 81.77 and 83.4, so 81.77 wins, below the first cap of 87.3.
  // The first ring, at 81.77 + 0.95 × 8 = 89.37, still fits inside rmax.
  EXPECT_FLOAT_EQ(plan.board.centre_circles[0].r, std::min(0.85f * rmax, rmax - 1.6f * 8));
  EXPECT_FALSE(plan.slots.empty());
}

TEST(OuterRing, PushesCharactersOutward) {
  for (const Product& prod : products()) {
    SCOPED_TRACE(prod.name);
    BoardSettings s = settings_for(prod);
    const auto nearest = [](const BoardPlan& plan, float cx, float cy) {
      // An empty plan would return this huge value and pass the comparison of distances, which is
      // why the slot count is checked as well.
      float best = 1e30f;
      for (const Slot& slot : plan.slots) best = std::min(best, dist(slot.x, slot.y, cx, cy));
      return best;
    };
    const LayoutParams p0 = params_for(s);
    const float cx = p0.page_w / 2, cy = p0.page_h / 2;
    const BoardPlan plain = plan_board(p0, cjk_glyph);
    EXPECT_TRUE(plain.board.outer_rings.empty());
    s.outer_on = true;
    // The ring size is set for the profile the product uses, and as a multiple of its own centre,
    // so it is larger than the centre for all five products.
    s.outer_mm[profile_index(s)] = 2.4f * s.center_mm[profile_index(s)];
    const BoardPlan ringed = plan_for(s);
    ASSERT_EQ(ringed.board.outer_rings.size(), 1u);
    const OuterRing& ring = ringed.board.outer_rings[0];
    EXPECT_GT(ring.r, ringed.board.centre_circles[0].r);
    for (const Slot& slot : ringed.slots) { ASSERT_GT(dist(slot.x, slot.y, cx, cy), ring.r); }
    EXPECT_GT(nearest(ringed, cx, cy), nearest(plain, cx, cy));
    EXPECT_GT(ringed.slots.size(), 50u);
  }
}

TEST(RingFill, FillsThePageInsideTheMargins) {
  BoardSettings s = settings_for(product("single disc"));
  const size_t plain = plan_for(s).slots.size();
  s.ring_fill = true;
  const LayoutParams p = params_for(s);
  const BoardPlan plan = plan_board(p, cjk_glyph);
  // The ring counts test expects 276 slots without fill and 516 with it, a factor of about 1.87,
  // so 1.6 leaves some slack.
  EXPECT_GT(plan.slots.size(), 1.6 * plain);
  // Rings cut off by the page edge must still give each slot its own pair of ring and position.
  std::set<std::pair<int, int>> identities;
  for (const Slot& slot : plan.slots) {
    ASSERT_GE(slot.x, 0.55f * p.cell);
    ASSERT_LE(slot.x, p.page_w - 0.55f * p.cell);
    ASSERT_GE(slot.y, 0.55f * p.cell);
    ASSERT_LE(slot.y, p.page_h - 0.55f * p.cell);
    EXPECT_TRUE(identities.insert({slot.ring, slot.ring_pos}).second);
    for (size_t i = 0; i < 4; ++i) {
      const Placement& corner = plan.board.placements[i];
      // The kept-off box is slightly larger than the corner character and adds half a cell: 0.55 ×
      // 25.22 + 4 = 17.87 each way. Unlike on the grid, half a cell is used here and not half a
      // pitch.
      const float h = 0.55f * p.corner_size + p.cell / 2;
      ASSERT_FALSE(std::fabs(slot.x - corner.x) <= h && std::fabs(slot.y - corner.y) <= h);
    }
  }
}

TEST(Corners, GridCornersAreUprightAndClear) {
  for (const char* name : {"single grid", "screen grid"}) {
    SCOPED_TRACE(name);
    const LayoutParams p = params_for(settings_for(product(name)));
    const BoardPlan plan = plan_board(p, cjk_glyph);
    ASSERT_GE(plan.board.placements.size(), 4u);
    const float inset = 0.72f * p.corner_size;
    // Corners run clockwise from the top left, the same order as in the parameters.
    const float want[4][2] = {{inset, inset}, {p.page_w - inset, inset}, {p.page_w - inset, p.page_h - inset},
                              {inset, p.page_h - inset}};
    for (size_t i = 0; i < 4; ++i) {
      const Placement& c = plan.board.placements[i];
      EXPECT_EQ(c.code_point, p.corners[i]);
      EXPECT_FLOAT_EQ(c.rotation, 0);
      EXPECT_FLOAT_EQ(c.size, p.corner_size);
      EXPECT_EQ(c.kind, KIND_BOARD);
      EXPECT_FLOAT_EQ(c.x, want[i][0]);
      EXPECT_FLOAT_EQ(c.y, want[i][1]);
      for (const Slot& slot : plan.slots) {
        const float h = c.size / 2 + p.cell / 2;
        ASSERT_FALSE(std::fabs(slot.x - c.x) < h && std::fabs(slot.y - c.y) < h);
      }
    }
  }
}

TEST(Corners, DiscCornersFaceTheCentre) {
  const LayoutParams p = params_for(settings_for(product("poster disc")));
  const BoardPlan plan = plan_board(p, cjk_glyph);
  const Placement& tl = plan.board.placements[0];
  const Placement& br = plan.board.placements[2];
  // The same rule as for ring slots. With the corner at 33.5 from both edges the angle is about
  // -0.58, and the half turn makes it 2.57.
  EXPECT_NEAR(tl.rotation, std::atan2(tl.x - 194, -(tl.y - 281)) + pi, 1e-5);
  EXPECT_GT(tl.rotation, pi / 2);  // top-left: head down and to the right
  EXPECT_NEAR(br.rotation, std::atan2(br.x - 194, -(br.y - 281)) + pi, 1e-5);
}

TEST(CustomCircles, TextLayoutAndKeepOut) {
  for (const char* name : {"poster disc", "single grid", "screen grid"}) {
    SCOPED_TRACE(name);
    BoardSettings s = settings_for(product(name));
    // The third text is blank, with an ideographic space among the plain ones. It must add no
    // characters, yet its circle is outlined and keeps slots out like the others.
    current_circles(s) = {{0.5f, 0.3f, 40, "土地公保佑"}, {0.3f, 0.7f, 25, "是"}, {0.75f, 0.75f, 20, " \u3000 "}};
    const LayoutParams p = params_for(s);
    const BoardPlan plan = plan_board(p, cjk_glyph);
    ASSERT_EQ(plan.board.circle_outlines.size(), 3u);
    std::u32string written;
    std::vector<Placement> in_circles;
    for (const Placement& pl : plan.board.placements) {
      if (pl.kind == KIND_CIRCLE) {
        written += static_cast<char32_t>(pl.code_point);
        in_circles.push_back(pl);
      }
    }
    EXPECT_EQ(written, U"土地公保佑是");
    for (char32_t ch : written) { EXPECT_TRUE(plan.used.count(ch)); }
    // Two rows, three over two, centred on the circle.
    const LayoutCircle& big = p.circles[0];
    // Five characters take a block three cells wide and two high, whose diagonal is √(9 + 4) = √13
    // cells. That diagonal is fitted to 0.86 of the diameter, so a radius of 20 gives a cell of
    // about 9.54.
    const float cell = 2 * big.r * 0.86f / std::sqrt(13.0f);
    EXPECT_FLOAT_EQ(in_circles[0].y, in_circles[2].y);
    EXPECT_FLOAT_EQ(in_circles[3].y, in_circles[4].y);
    EXPECT_NEAR(in_circles[3].y - in_circles[0].y, cell, 1e-3);
    EXPECT_NEAR(in_circles[1].x, big.x, 1e-3);
    EXPECT_NEAR((in_circles[3].x + in_circles[4].x) / 2, big.x, 1e-3);
    EXPECT_NEAR((in_circles[0].y + in_circles[3].y) / 2, big.y, 1e-3);
    EXPECT_NEAR(in_circles[0].size, 0.94f * cell, 1e-4);
    // One character: 0.94 × 1.3 × r, at the centre.
    EXPECT_NEAR(in_circles[5].size, 0.94f * 1.3f * p.circles[1].r, 1e-4);
    EXPECT_FLOAT_EQ(in_circles[5].x, p.circles[1].x);
    // No slot centre inside any circle (the blank one included).
    for (const CircleOutline& o : plan.board.circle_outlines) {
      EXPECT_FLOAT_EQ(o.line_width, std::max(0.45f * p.dot_max, 0.02f * o.r));
      for (const Slot& slot : plan.slots) { ASSERT_GT(dist(slot.x, slot.y, o.x, o.y), o.r); }
    }
  }
}

TEST(CustomCircles, CircleTextRules) {
  struct Case {
    const char* text;
    size_t rows;
    std::vector<size_t> row_lengths;
  };
  // The shown counts fill rows as wide as the square root of the count, rounded up: 3 characters
  // go in rows of two, 7 in rows of three with one left over.
  const Case cases[] = {
      {"吉", 1, {1}}, {"是否", 1, {2}}, {"吉凶禍", 2, {2, 1}}, {"天地人和", 2, {2, 2}},
      {"一二三四五六七", 3, {3, 3, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<Placement> out = layout_circle_text(100, 100, 30, c.text, cjk_glyph);
    // Grouping by y needs all characters of a row to have exactly the same float y. The map also
    // sorts the rows from top to bottom.
    std::map<float, size_t> rows;
    for (const Placement& pl : out) ++rows[pl.y];
    std::vector<size_t> lengths;
    for (const auto& [y, count] : rows) lengths.push_back(count);
    EXPECT_EQ(lengths, c.row_lengths);
  }
  // White space is skipped; a non-CJK character stays when the font has it.
  UsedSet used;
  // This font has just the letter A. B is dropped for that reason, while 是 is kept although the
  // font check says no, so ideographs do not depend on it.
  const auto only_a = [](uint32_t cp) { return cp == 'A'; };
  const std::vector<Placement> mixed = layout_circle_text(0, 0, 10, " A\tB 是", only_a, &used);
  ASSERT_EQ(mixed.size(), 2u);
  EXPECT_EQ(mixed[0].code_point, uint32_t{'A'});
  EXPECT_EQ(mixed[1].code_point, U'是');
  EXPECT_EQ(used, (UsedSet{'A', U'是'}));
  EXPECT_TRUE(layout_circle_text(0, 0, 10, "   ", cjk_glyph).empty());
  // A vanishing radius still draws an outline of radius 0.5.
  BoardSettings s = settings_for(product("single grid"));
  current_circles(s) = {{0.5f, 0.5f, 0, ""}};
  EXPECT_FLOAT_EQ(plan_for(s).board.circle_outlines[0].r, 0.5f);
}

// ---- small boards -------------------------------------------------------------------------------

TEST(SmallBoards, TooSmallForOneRing) {
  BoardSettings s = settings_for(product("screen disc"));
  s.screen_w = 320;
  s.screen_h = 240;
  // A ring would need a radius of at least 0.95 × 300 = 285 px, but half the height is 120. The
  // plan then has no slots and still has its furniture.
  s.screen_px = 300;
  const BoardPlan plan = plan_for(s);
  EXPECT_TRUE(plan.slots.empty());
  EXPECT_EQ(plan.board.centre_circles.size(), 1u);
  EXPECT_EQ(plan.board.placements.size(), 4u);  // the corner characters
  const Board board = finish_board(plan, {}, 300);
  EXPECT_EQ(board.board_count, 0u);
}

TEST(SmallBoards, TinyRingsKeepSixSlots) {
  // A ring whose circumference holds fewer than six pitches still gets six slots.
  BoardSettings s = settings_for(product("screen disc"));
  s.screen_w = 320;
  s.screen_h = 240;
  s.screen_px = 30;
  s.gap = 2;
  // With no circle and no centre character the first ring is at (0.6 + 0.95) × 30 = 46.5 px. The
  // pitch is 30 × 2 = 60, so the circumference of about 292 px holds four whole pitches, which is
  // raised to six.
  s.coin_on = false;
  s.center = "";
  s.corners_on = false;
  const BoardPlan plan = plan_for(s);
  ASSERT_FALSE(plan.slots.empty());
  EXPECT_EQ(plan.slots[0].ring_size, 6);  // 2π × 46.5 / 60 < 6
}

TEST(SmallBoardsDeathTest, ZeroCellIsAProgrammingError) {
  LayoutParams p = params_for(settings_for(product("single disc")));
  // The cell is zeroed after the parameters are built, so the guard under test is the one in
  // plan_board. The death test runs the call in a child process and looks for the message in its
  // error output.
  p.cell = 0;
  EXPECT_DEATH(plan_board(p, cjk_glyph), "invalid cell");
}

// ---- finishing ----------------------------------------------------------------------------------

TEST(FinishBoard, RecordsChosenCharactersInSlotOrder) {
  BoardPlan plan = plan_for(settings_for(product("single grid")));
  const size_t furniture = plan.board.placements.size();
  // One choice belongs to each slot, at the same index; an empty one leaves its slot without a
  // character.
  std::vector<std::optional<uint32_t>> choices(plan.slots.size());
  choices[0] = U'甲';
  choices[2] = U'乙';
  // The plan is moved away in the next step, so its slots are copied first for the comparison
  // below, as the furniture count was.
  const std::vector<Slot> slots = plan.slots;
  const Board board = finish_board(std::move(plan), choices, 8);
  EXPECT_EQ(board.board_count, 2u);
  ASSERT_EQ(board.placements.size(), furniture + 2);
  EXPECT_EQ(board.placements[furniture].code_point, U'甲');
  // Slot 1 has no choice and adds no placement, so the second recorded character stands right
  // after the first but has the position of slot 2.
  EXPECT_FLOAT_EQ(board.placements[furniture + 1].x, slots[2].x);
  EXPECT_FLOAT_EQ(board.placements[furniture + 1].size, 8);
  EXPECT_FLOAT_EQ(board.page_w, 194);
}

}  // namespace
}  // namespace lingban
