/*
 * Turns a stream of paint times into a step on the resolution ladder, with all state in the
 * caller's FrameBudget. A sample over budget extends the slow run and ends the quick run; any
 * other accepted sample ends the slow run. Both directions predict the cost at the target before
 * change_step moves there.
 */
#include "cosmos/frame_budget.h"

#include <algorithm>
#include <cmath>

namespace lingban {

namespace {

constexpr int LAST_STEP = static_cast<int>(COSMOS_SCALE_STEPS.size()) - 1;

double factor_of(int step) { return COSMOS_SCALE_STEPS[static_cast<size_t>(std::clamp(step, 0, LAST_STEP))] / 100.0; }

// The cost of a paint measured at step `from` predicted at step `to`: it grows with the pixels.
double predicted_ms(double ms, int from, int to) {
  // The factor applies to both sides, hence the square: 40 ms at 100 % predicts about 20.2 ms at
  // 71 %.
  const double r = factor_of(to) / factor_of(from);
  return ms * r * r;
}

void restart_runs(FrameBudget& b, double now_s) {
  b.slow_run = 0;
  b.slow_least_ms = 0;
  b.quick_run = 0;
  b.quick_since_s = now_s;
}

void change_step(FrameBudget& b, int step, double now_s) {
  b.step = step;
  b.changed = true;
  b.changed_s = now_s;
  ++b.changes;
  // Samples from the old step say nothing about the new one.
  restart_runs(b, now_s);
}

}  // namespace

bool feed_cosmos_time(FrameBudget& b, double now_s, double ms, int measured_step, const FrameBudgetRules& r) {
  if (!std::isfinite(ms) || !(ms > 0) || !std::isfinite(now_s) || measured_step != b.step) return false;
  // A gap restarts only the quick run; a slow run survives it.
  if (!b.fed || now_s - b.last_fed_s > r.gap_s) {
    b.quick_run = 0;
    b.quick_since_s = now_s;
  }
  b.fed = true;
  b.last_fed_s = now_s;
  const bool held = b.changed && now_s - b.changed_s < r.hold_s;

  if (ms > r.budget_ms) {
    b.quick_run = 0;
    // The first sample seeds the minimum, because the reset value 0 would win every comparison.
    b.slow_least_ms = b.slow_run == 0 ? ms : std::min(b.slow_least_ms, ms);
    ++b.slow_run;
    if (b.slow_run < r.slow_samples || held || b.step == LAST_STEP) return false;
    // Straight to the first step that fits, judged by the quickest sample of the run.
    int to = b.step + 1;
    while (to < LAST_STEP && predicted_ms(b.slow_least_ms, b.step, to) > r.fit_fraction * r.budget_ms) ++to;
    // With a quickest sample of 90 ms at step 0, 71 % predicts 45.4 ms and 50 % predicts 22.5 ms,
    // within the default 24, so the step becomes 2.
    change_step(b, to, now_s);
    return true;
  }
  b.slow_run = 0;
  if (b.step == 0 || predicted_ms(ms, b.step, b.step - 1) > r.raise_fraction * r.budget_ms) {
    b.quick_run = 0;
    b.quick_since_s = now_s;
    return false;
  }
  if (b.quick_run == 0) b.quick_since_s = now_s;
  ++b.quick_run;
  if (b.quick_run < r.quick_samples || now_s - b.quick_since_s < r.quick_s || held) return false;
  change_step(b, b.step - 1, now_s);
  return true;
}

float cosmos_scale(const FrameBudget& b) { return static_cast<float>(factor_of(b.step)); }

int cosmos_scale_percent(const FrameBudget& b) {
  return COSMOS_SCALE_STEPS[static_cast<size_t>(std::clamp(b.step, 0, LAST_STEP))];
}

int scaled_side(float side, float factor) {
  // The negated test also turns NaN into 0.
  if (!(side >= 0.5f)) return 0;
  const float s = std::round(side * factor);
  return s < 1.0f ? 1 : static_cast<int>(s);
}

}  // namespace lingban
