// How finely the cosmos is painted. The cosmos is the costliest thing on screen: on a software
// OpenGL renderer one full-screen frame of it can take most of a second, and the pointer then
// waits for it. The frame budget watches how long each cosmos paint took (in milliseconds; the
// window measures it, see app/cosmos_layer.h) and chooses a resolution factor from a ladder: the
// cosmos is then painted into an off-screen picture of (factor × width) × (factor × height)
// pixels and stretched over its rectangle. A graphics card that paints the cosmos within the
// budget keeps the factor at 1 and nothing changes.
//
// Units: times in milliseconds (samples) and seconds (the clock `now_s`, any monotonic origin);
// factors are fractions of each side of the rectangle (0.71 of each side is about half the
// pixels), percentages are the same factor × 100.
//
// Below 1 the stars are still drawn at full resolution over the stretched picture
// (gl_scaled_paint.h), a cost that does not change with the factor: the prediction from the pixel
// ratio is then too low going down (a further step follows after two more slow samples) and too
// high going up (a step up is taken only with room to spare).
//
// Behaviour, for the default rules:
//   - down: two slow samples in a row (each above the budget) at the current step move down
//     to the first step whose predicted cost (the quickest of those samples scaled by the pixel
//     ratio) fits in 80 % of the budget, at least one step, at most to the last;
//   - up: one step at a time, once the cost predicted for the step above stays within 60 % of
//     the budget for 2 s and 10 samples in a row (so a step is never left for one that would be
//     slow again at once);
//   - no change comes sooner than 1 s after the previous one, so the factor never flips frame by
//     frame; samples measured at another step than the current one (still in flight when the
//     step changed) are ignored;
//   - one slow frame (the first paint, which may include the driver's compile, or a board
//     rebuilt in the same frame) changes nothing; a gap of more than 1 s between samples (a
//     hidden, minimised or idle window) starts the quick run again.
// Nothing here can fail; samples that are not finite or not above 0 are ignored.
#pragma once

#include <array>
#include <cstdint>

namespace lingban {

// The ladder of steps, in percent of each side: 100 is painting at full resolution; each step
// halves the pixels. The two lowest are for software renderers, where the heaviest scenes cost
// over a CPU-second a frame at full size on a 1920 × 1080 screen.
inline constexpr std::array<int, 7> COSMOS_SCALE_STEPS = {100, 71, 50, 35, 25, 18, 12};

struct FrameBudgetRules {
  double budget_ms = 30;        // a cosmos paint taking longer is slow
  double fit_fraction = 0.8;    // a step down aims below this fraction of the budget
  double raise_fraction = 0.6;  // the step above must be predicted below this fraction of it
  int slow_samples = 2;         // slow samples in a row before stepping down
  int quick_samples = 10;       // quick samples in a row before stepping up ...
  double quick_s = 2.0;         // ... lasting at least this long
  double hold_s = 1.0;          // shortest time between two changes
  double gap_s = 1.0;           // a longer gap between samples restarts the quick run
};

struct FrameBudget {
  int step = 0;              // index into COSMOS_SCALE_STEPS
  int slow_run = 0;          // slow samples in a row at this step
  double slow_least_ms = 0;  // the quickest sample of the slow run
  int quick_run = 0;         // quick samples in a row at this step
  double quick_since_s = 0;  // clock at the first sample of the quick run
  double changed_s = 0;      // clock at the last change
  bool changed = false;      // whether the step ever changed
  bool fed = false;          // whether any sample was taken
  double last_fed_s = 0;     // clock at the last sample taken
  uint64_t changes = 0;      // steps taken up or down since the start
};

// Takes one sample: the cosmos paint measured at step `measured_step` took `ms` milliseconds,
// read at clock `now_s`. Returns true when the step changed.
bool feed_cosmos_time(FrameBudget& b, double now_s, double ms, int measured_step, const FrameBudgetRules& rules = {});

// The factor in use: a fraction of each side, 0.12 .. 1.
float cosmos_scale(const FrameBudget& b);
// The same in whole percent, 12 .. 100.
int cosmos_scale_percent(const FrameBudget& b);

// Pixel size of the off-screen picture for a rectangle of `side` pixels at a factor: the side
// times the factor, rounded, at least 1 (0 for an empty side).
int scaled_side(float side, float factor);

}  // namespace lingban
