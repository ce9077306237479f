// The cosmos frame budget with made-up paint times: it steps down under load, comes back when
// the paints are quick, never flips frame by frame, stays at full size on quick paints, and
// takes a first slow frame and a long pause in its stride.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "cosmos/frame_budget.h"

namespace lingban {
namespace {

// Feeds `count` samples of `ms` at steps of `dt` seconds from `t`, each measured at the step in
// use (as the window does); returns the clock after the last and counts the changes seen.
struct Feeder {
  FrameBudget b;
  double t = 100.0;
  int changes = 0;
  void feed(double ms, int count, double dt = 1.0 / 60) {
    for (int i = 0; i < count; ++i) {
      t += dt;
      changes += feed_cosmos_time(b, t, ms, b.step) ? 1 : 0;
    }
  }
  // Like feed, but each sample costs what the cosmos costs at the step in use: `full_ms` at
  // full size, scaled by the pixels, plus `fixed_ms`; the clock advances by the sample.
  void feed_load(double full_ms, double fixed_ms, int count) {
    for (int i = 0; i < count; ++i) {
      const double f = cosmos_scale(b);
      const double ms = full_ms * f * f + fixed_ms;
      t += ms / 1000.0;
      changes += feed_cosmos_time(b, t, ms, b.step) ? 1 : 0;
    }
  }
};

TEST(CosmosFrameBudget, QuickPaintsKeepFullSize) {
  // A graphics card: a few milliseconds a paint, one slow start (the driver compiling), jitter.
  Feeder f;
  f.feed(400, 1);
  for (int i = 0; i < 2000; ++i) f.feed(i % 7 == 0 ? 29.0 : 2.5, 1);
  EXPECT_EQ(f.b.step, 0);
  EXPECT_EQ(f.changes, 0);
  EXPECT_EQ(cosmos_scale_percent(f.b), 100);
  EXPECT_FLOAT_EQ(cosmos_scale(f.b), 1.0f);
}

TEST(CosmosFrameBudget, OneSlowFrameChangesNothing) {
  // A slow frame now and then (a board rebuilt, the first paint) between quick ones.
  Feeder f;
  for (int i = 0; i < 50; ++i) {
    f.feed(900, 1);
    f.feed(5, 3);
  }
  EXPECT_EQ(f.b.step, 0);
  EXPECT_EQ(f.changes, 0);
}

TEST(CosmosFrameBudget, HeavyLoadGoesStraightToTheStepThatFits) {
  // The cosmos costs `full` ms at full size; the budget steps down, after two slow samples, to
  // the first step predicted within 80 % of 30 ms, and stays there.
  struct Case {
    double full_ms;
    int percent;
  };
  for (const Case c : {Case{45, 71}, Case{90, 50}, Case{180, 35}, Case{380, 25}, Case{700, 18}, Case{6000, 12}}) {
    SCOPED_TRACE(c.full_ms);
    Feeder f;
    f.feed_load(c.full_ms, 0, 2);
    EXPECT_EQ(cosmos_scale_percent(f.b), c.percent);
    EXPECT_EQ(f.changes, 1);
    f.feed_load(c.full_ms, 0, 600);
    EXPECT_EQ(cosmos_scale_percent(f.b), c.percent);
    EXPECT_EQ(f.changes, 1);
  }
}

TEST(CosmosFrameBudget, StillSlowAfterAStepGoesOnDownAfterTheHold) {
  // The full-size cost was misjudged (a fixed 20 ms on every frame does not shrink): the budget
  // goes on down, one change at a time with at least a second between changes, until it fits or
  // reaches the last step.
  Feeder f;
  f.feed_load(60, 20, 2);
  ASSERT_EQ(cosmos_scale_percent(f.b), 50);
  const double first_change = f.b.changed_s;
  f.feed_load(60, 20, 3);  // slow again at once: held
  EXPECT_EQ(cosmos_scale_percent(f.b), 50);
  f.feed_load(60, 20, 200);
  EXPECT_LT(cosmos_scale_percent(f.b), 50);
  EXPECT_GE(f.b.changed_s - first_change, 1.0);
}

TEST(CosmosFrameBudget, RecoversStepByStepWhenPaintsGetQuick) {
  // Under load it went to the last step; then the load goes away (the cosmos costs 12 ms at
  // full size).
  Feeder f;
  f.feed_load(6000, 0, 2);
  ASSERT_EQ(cosmos_scale_percent(f.b), 12);
  std::vector<int> seen = {12};
  double last_change = f.b.changed_s;
  for (int i = 0; i < 4000 && f.b.step > 0; ++i) {
    const double k = cosmos_scale(f.b);
    f.feed(12 * k * k, 1);  // frames at 60 a second
    if (cosmos_scale_percent(f.b) != seen.back()) {
      EXPECT_GE(f.b.changed_s - last_change, 2.0);  // a quick run of 2 s before each step up
      last_change = f.b.changed_s;
      seen.push_back(cosmos_scale_percent(f.b));
    }
  }
  EXPECT_EQ(seen, (std::vector<int>{12, 18, 25, 35, 50, 71, 100}));
}

TEST(CosmosFrameBudget, DoesNotStepUpIntoASlowStep) {
  // At 50 % the cosmos takes 14 ms: at 71 % it would take about 28 ms, within the budget but
  // not within 60 % of it, so 50 % stays.
  Feeder f;
  f.feed_load(56 * 1.6, 0, 2);
  ASSERT_EQ(cosmos_scale_percent(f.b), 50);
  f.feed(14, 3000);
  EXPECT_EQ(cosmos_scale_percent(f.b), 50);
  EXPECT_EQ(f.changes, 1);
}

TEST(CosmosFrameBudget, NeverFlipsFrameByFrame) {
  // Samples that swing between far too slow and very quick, in every pattern of a short table:
  // whatever the budget does, two changes are never closer than the hold (1 s).
  const std::vector<std::vector<double>> patterns = {
      {200, 1}, {200, 200, 1}, {200, 200, 1, 1, 1}, {45, 45, 3}, {1000, 1000, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}};
  for (const auto& pattern : patterns) {
    Feeder f;
    double last = -1e9;
    double closest = std::numeric_limits<double>::infinity();
    for (int i = 0; i < 6000; ++i) {
      f.t += 1.0 / 60;
      const double ms = pattern[static_cast<size_t>(i) % pattern.size()];
      if (feed_cosmos_time(f.b, f.t, ms, f.b.step)) {
        closest = std::min(closest, f.t - last);
        last = f.t;
        ++f.changes;
      }
    }
    EXPECT_GE(closest, 1.0) << pattern.size();
  }
  // A load that a step down cures and a step up brings back settles instead of bouncing.
  Feeder g;
  g.feed_load(40, 0, 6000);
  EXPECT_EQ(cosmos_scale_percent(g.b), 71);
  EXPECT_EQ(g.changes, 1);
}

TEST(CosmosFrameBudget, SamplesOfAnotherStepAreIgnored) {
  // Timer results still in flight when the step changed belong to the old step.
  Feeder f;
  f.feed_load(380, 0, 2);
  ASSERT_EQ(cosmos_scale_percent(f.b), 25);
  for (int i = 0; i < 600; ++i) {
    f.t += 0.02;
    EXPECT_FALSE(feed_cosmos_time(f.b, f.t, 1.0, 0));    // quick, but measured at full size
    EXPECT_FALSE(feed_cosmos_time(f.b, f.t, 900.0, 2));  // slow, but measured at 50 %
  }
  EXPECT_EQ(cosmos_scale_percent(f.b), 25);
}

TEST(CosmosFrameBudget, LongPauseRestartsTheQuickRun) {
  // At 25 % with quick paints, the window is hidden for ten minutes after nine quick samples:
  // the quick run starts again after the pause, so the step up waits for a fresh 2 s of quick
  // frames; the one huge gap is not taken for a slow frame either.
  Feeder f;
  f.feed_load(380, 0, 2);
  ASSERT_EQ(f.b.step, 4);
  f.t += 5.0;  // past the hold
  f.feed(2, 9, 0.25);
  f.t += 600;
  f.feed(2, 1);
  EXPECT_EQ(f.b.step, 4);
  f.feed(2, 100, 0.015);  // 1.5 s of quick frames: not yet
  EXPECT_EQ(f.b.step, 4);
  f.feed(2, 60, 0.015);
  EXPECT_EQ(f.b.step, 3);

  // A paused window at full size: one sample spanning the pause, then quick ones.
  Feeder g;
  g.feed(5, 100);
  g.t += 600;
  g.feed(600000, 1, 0);
  g.feed(5, 100);
  EXPECT_EQ(g.b.step, 0);
  EXPECT_EQ(g.changes, 0);
}

TEST(CosmosFrameBudget, BadSamplesAreIgnored) {
  Feeder f;
  for (const double ms : {std::nan(""), std::numeric_limits<double>::infinity(), 0.0, -5.0}) {
    for (int i = 0; i < 10; ++i) {
      f.t += 0.1;
      EXPECT_FALSE(feed_cosmos_time(f.b, f.t, ms, 0));
    }
  }
  EXPECT_FALSE(f.b.fed);
  EXPECT_EQ(f.b.step, 0);
}

TEST(CosmosFrameBudget, ScaledSides) {
  EXPECT_EQ(scaled_side(1920, 1.0f), 1920);
  EXPECT_EQ(scaled_side(1920, 0.71f), 1363);
  EXPECT_EQ(scaled_side(1080, 0.25f), 270);
  EXPECT_EQ(scaled_side(3, 0.25f), 1);  // never below one pixel
  EXPECT_EQ(scaled_side(0, 0.5f), 0);
  EXPECT_EQ(COSMOS_SCALE_STEPS.front(), 100);
}

}  // namespace
}  // namespace lingban
