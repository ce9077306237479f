// The centre halo without a window: which shapes a frame gets, where the soft light and the rings
// lie, the colour bytes of both palettes, and when the window keeps drawing frames for it. Every
// expected figure below is worked out by hand from the halo's formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/app.h"
#include "app/halo_mesh.h"

namespace lingban {
namespace {

// One centre circle of radius 50 layout units at (100, 80), shown at scale 2 from (10, 20): on
// screen the centre is (210, 180) and R = 100.
const std::vector<CentreCircle> ONE_CIRCLE{{100, 80, 50, 2}};
const HaloPlace PLACE{{10, 20}, 2, 1};
constexpr float CX = 210, CY = 180, R = 100;

HaloFrame build(float t, HaloSettings h, const std::vector<CentreCircle>& circles = ONE_CIRCLE,
                const HaloPlace& place = PLACE) {
  HaloFrame f;
  build_halo(f, circles, place, t, h);
  return f;
}

float dist(const HaloVertex& v) { return std::hypot(v.x - CX, v.y - CY); }

TEST(Halo, NothingWithoutModeIntensityOrCircle) {
  EXPECT_EQ(build(1, {0, 0.7f, 3}).count, 0u) << "halo 0";
  EXPECT_EQ(build(1, {1, 0.0f, 3}).count, 0u) << "halo_amt 0";
  EXPECT_EQ(build(1, {2, -0.5f, 3}).count, 0u) << "halo_amt below 0";
  EXPECT_EQ(build(1, {1, 0.7f, 3}, {}).count, 0u) << "no centre circle";
  EXPECT_EQ(build(1, {1, 0.7f, 3}).count, 1u);

  // A frame built into buffers used before forgets the earlier shapes.
  HaloFrame f = build(1, {1, 0.7f, 3});
  build_halo(f, ONE_CIRCLE, PLACE, 1, {0, 0.7f, 3});
  EXPECT_EQ(f.count, 0u);
}

TEST(Halo, MeshSizesAndLengthZeroLeavesOnlyTheSoftLight) {
  const HaloFrame full = build(2, {1, 0.7f, 3});
  ASSERT_EQ(full.count, 1u);
  const HaloShapes& s = full.circles[0];
  EXPECT_EQ(s.soft.vertices.size(), 288u);
  EXPECT_EQ(s.soft.indices.size(), 432u * 3);
  EXPECT_EQ(s.rays.vertices.size(), 120u);
  EXPECT_EQ(s.rays.indices.size(), 72u * 3);
  EXPECT_EQ(s.rings.size(), 3u);
  ASSERT_EQ(s.dots.size(), 64u) << "32 dots, two discs each";
  for (size_t k = 0; k < 64; k += 2) {
    EXPECT_FLOAT_EQ(s.dots[k].radius, 2.2f * s.dots[k + 1].radius) << "the faint disc is 2.2 times the bright one";
    EXPECT_EQ(s.dots[k].width, 0.0f);
  }
  for (uint16_t i : s.soft.indices) ASSERT_LT(i, 288u);
  for (uint16_t i : s.rays.indices) ASSERT_LT(i, 120u);

  const HaloFrame ball = build(2, {1, 0.7f, 0});
  ASSERT_EQ(ball.count, 1u);
  EXPECT_EQ(ball.circles[0].soft, s.soft) << "the soft light does not depend on the length";
  EXPECT_TRUE(ball.circles[0].rays.vertices.empty());
  EXPECT_TRUE(ball.circles[0].rays.indices.empty());
  EXPECT_TRUE(ball.circles[0].rings.empty());
  EXPECT_TRUE(ball.circles[0].dots.empty());
}

TEST(Halo, LengthIsClampedToZeroToTen) {
  for (float t : {0.0f, 2.0f, 3.3f}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(build(t, {2, 0.7f, 12}).circles[0], build(t, {2, 0.7f, 10}).circles[0]);
    const HaloFrame neg = build(t, {2, 0.7f, -1});
    EXPECT_EQ(neg.circles[0], build(t, {2, 0.7f, 0}).circles[0]);
    EXPECT_TRUE(neg.circles[0].rings.empty());
  }
  // At t = 2 s the first ring's phase is frac(0.5) = 0.5: radius (1 + 0.5·10)·R = 6·R.
  EXPECT_NEAR(build(2, {1, 0.7f, 12}).circles[0].rings[0].radius, 6 * R, 1e-3);
}

TEST(Halo, SoftLightBreathesBetween3_4And3_9Radii) {
  struct Case {
    float t, outer;
  };
  // b = 0.5 + 0.5·sin(2π·t/5): 1 at 1.25 s, 0 at 3.75 s; the outer ring lies at (3.4 + 0.5·b)·R.
  for (const Case& c : {Case{1.25f, 3.9f}, Case{3.75f, 3.4f}}) {
    SCOPED_TRACE(c.t);
    const HaloFrame f = build(c.t, {1, 0.7f, 3});
    const HaloMesh& soft = f.circles[0].soft;
    const float radii[4] = {1.0f, 1.35f, 2.0f, c.outer};
    for (size_t v = 0; v < soft.vertices.size(); ++v) {
      ASSERT_NEAR(dist(soft.vertices[v]), radii[v / 72] * R, 2e-3 * R) << "vertex " << v;
    }
    EXPECT_EQ(soft.vertices[216].colour, HaloRgba{}) << "the outer ring fades to nothing";
    // Vertex 0 points straight up, vertex 18 (90°) to the right.
    EXPECT_NEAR(soft.vertices[216].y, CY - c.outer * R, 2e-3 * R);
    EXPECT_NEAR(soft.vertices[18].x, CX + R, 2e-3 * R);
  }
}

TEST(Halo, RingsStartAtTheCircleAndFadeWithTheSquareOfTheirPhase) {
  struct Case {
    float amt;
    HaloRgba first;  // ring 0 at phase 0: gold at min(1, 0.85·amt)
  };
  // amt 0.7: intensity 0.595 → (151.7, 121.4, 54.6, 68.3); amt 1: 0.85 → (216.8, 173.4, 78.0, 97.5).
  for (const Case& c : {Case{0.7f, {151, 121, 54, 68}}, Case{1.0f, {216, 173, 78, 97}}}) {
    SCOPED_TRACE(c.amt);
    const std::vector<HaloCircle> rings = build(0, {1, c.amt, 3}).circles[0].rings;
    ASSERT_EQ(rings.size(), 3u);
    EXPECT_NEAR(rings[0].radius, R, 1e-3);
    EXPECT_FLOAT_EQ(rings[0].width, 4.5f) << "max(0.045·R, 1)";
    EXPECT_EQ(rings[0].colour, c.first);
    EXPECT_EQ(rings[0].x, CX);
    EXPECT_EQ(rings[0].y, CY);
    // The other two a third and two thirds of the way out: (1 + L/3)·R and (1 + 2L/3)·R.
    EXPECT_NEAR(rings[1].radius, 2 * R, 1e-3);
    EXPECT_NEAR(rings[2].radius, 3 * R, 1e-3);
  }
  // Phase 1/3 at amt 1: 0.85·(2/3)² = 0.3778 → gold bytes (96.3, 77.1, 34.7, 43.4).
  EXPECT_EQ(build(0, {1, 1.0f, 3}).circles[0].rings[1].colour, (HaloRgba{96, 77, 34, 43}));
  // A small circle still gets rings one point wide.
  const HaloFrame small = build(0, {1, 1, 3}, {{0, 0, 10, 1}}, {{0, 0}, 1, 1});
  EXPECT_FLOAT_EQ(small.circles[0].rings[0].width, 1.0f);
}

TEST(Halo, ColourBytesOfGoldAndRainbowVertices) {
  struct Case {
    const char* name;
    uint32_t mode;
    float amt, t;
    size_t vertex;  // ring·72 + angle/5°
    HaloRgba expect;
  };
  const Case cases[] = {
      // t = 0: b = 0.5, G = amt·0.8. Ring 1 (1.35·R) at amt 1: 0.6·0.8 = 0.48, gold (1, 0.8, 0.36):
      // (122.4, 97.9, 44.1), alpha 0.45·0.48·255 = 55.1.
      {"gold, second ring", 1, 1.0f, 0, 72 + 5, {122, 97, 44, 55}},
      // Ring 0 at 90°, t = 0, amt 0.7: G = 0.56; hue 0.25 → 6h = 1.5, sector 1, x = 0.5:
      // (0.5, 1, 0) → pastel (0.675, 1, 0.35) → (96.4, 142.8, 49.98), alpha 64.3.
      {"rainbow at 90 degrees", 2, 0.7f, 0, 18, {96, 142, 49, 64}},
      // Ring 0 at 45°, t = 2.5 s (b = 0.5 again, G = 0.56): hue 0.125 + 0.06·2.5 = 0.275 →
      // 6h = 1.65, sector 1, x = 0.35 → pastel (0.5775, 1, 0.35) → (82.5, 142.8, 49.98), alpha 64.3.
      {"rainbow drifted by 0.15 turn", 2, 0.7f, 2.5f, 9, {82, 142, 49, 64}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(build(c.t, {c.mode, c.amt, 3}).circles[0].soft.vertices[c.vertex].colour, c.expect);
  }
}

TEST(Halo, TheUprightRayAtTimeZero) {
  // Ray 0 at t = 0: φ = 0 (straight up), w = 0.5, length (0.95·0.5 + 0.65)·3·R = 3.375·R, half
  // width 0.11·R = 11; base at 1.02·R; intensity (0.45·0.5 + 0.4)·1 = 0.625 at the base.
  const HaloFrame f = build(0, {1, 1.0f, 3});
  const HaloMesh& rays = f.circles[0].rays;
  const HaloVertex& left = rays.vertices[0];
  const HaloVertex& right = rays.vertices[1];
  const HaloVertex& tip = rays.vertices[4];
  EXPECT_NEAR(left.x, CX - 11, 1e-3);
  EXPECT_NEAR(right.x, CX + 11, 1e-3);
  EXPECT_NEAR(left.y, CY - 102, 1e-3);
  EXPECT_NEAR(tip.x, CX, 1e-3);
  EXPECT_NEAR(tip.y, CY - 102 - 337.5f, 1e-2);
  EXPECT_EQ(tip.colour, HaloRgba{});
  // 0.625 gold: (159.4, 127.5, 57.4), alpha 71.7.
  EXPECT_EQ(left.colour, (HaloRgba{159, 127, 57, 71}));
}

TEST(Halo, CirclesOfHalfAPointOrLessAreSkipped) {
  const HaloSettings h{1, 0.7f, 3};
  EXPECT_EQ(build(0, h, {{0, 0, 0.5f, 0}}, {{0, 0}, 1, 1}).count, 0u) << "R = 0.5";
  EXPECT_EQ(build(0, h, {{0, 0, 0.25f, 0}}, {{0, 0}, 2, 1}).count, 0u) << "R = 0.25·2";
  EXPECT_EQ(build(0, h, {{0, 0, 0.51f, 0}}, {{0, 0}, 1, 1}).count, 1u) << "R = 0.51";
  EXPECT_EQ(build(0, h, {{0, 0, 0.4f, 0}}, {{0, 0}, 1, 0.5f}).count, 1u) << "0.4 units = 0.8 points";
  // Two circles, the first too small: one set of shapes, for the second.
  const HaloFrame two = build(0, h, {{0, 0, 0.1f, 0}, {100, 80, 50, 0}});
  ASSERT_EQ(two.count, 1u);
  EXPECT_NEAR(dist(two.circles[0].soft.vertices[0]), R, 1e-3);
}

TEST(Halo, TheWindowKeepsDrawingOnlyWhileAHaloIsShown) {
  struct Case {
    const char* name;
    LayoutMode mode;
    bool fullscreen;
    bool circle;
    uint32_t halo;
    float amt;
    bool expect;
  };
  const Case cases[] = {
      {"full-screen product, gold", LayoutMode::Screen, false, true, 1, 0.7f, true},
      {"full-screen product, rainbow", LayoutMode::Screen, false, true, 2, 0.05f, true},
      {"full-screen view over the poster", LayoutMode::Poster, true, true, 1, 0.7f, true},
      {"halo off", LayoutMode::Screen, false, true, 0, 0.7f, false},
      {"intensity 0", LayoutMode::Screen, false, true, 1, 0.0f, false},
      {"no centre circle", LayoutMode::Screen, false, false, 2, 0.7f, false},
      {"full-screen view, its board has no centre circle", LayoutMode::Screen, true, false, 1, 0.7f, false},
      {"paper product in the preview", LayoutMode::Single, false, true, 1, 0.7f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app;
    app.settings.mode = c.mode;
    app.settings.cosmos_on = false;
    app.settings.halo = c.halo;
    app.settings.halo_amt = c.amt;
    Board board;
    if (c.circle) board.centre_circles.push_back({100, 80, 50, 2});
    if (c.fullscreen) {
      app.fullscreen = FullscreenState{board};
      app.board.centre_circles = {{1, 1, 1, 1}};  // the main board is not the one shown
      if (c.circle) app.board.centre_circles.clear();
    } else {
      app.board = board;
    }
    EXPECT_EQ(wants_continuous_frames(app), c.expect);
  }
  App shot;
  shot.settings.mode = LayoutMode::Screen;
  shot.settings.halo = 1;
  shot.board.centre_circles = ONE_CIRCLE;
  shot.shot_path = "x.png";
  EXPECT_FALSE(wants_continuous_frames(shot)) << "a screenshot run draws its own frames";
}

}  // namespace
}  // namespace lingban
