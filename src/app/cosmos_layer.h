// The cosmos behind the full-screen board and behind the full-screen product's preview: the paint
// records handed to the toolkit's draw lists, the resolution the frame budget allows
// (cosmos/frame_budget.h), and the measurements that feed the budget.
//
// Measurements, in milliseconds, of a cosmos paint at the step it was painted at:
//   - the GPU time of the paint (a GL timer query, collected a frame or two later);
//   - the time between the starts of two consecutive rendered frames that both painted the
//     cosmos, less FRAME_ALLOWANCE_MS for the rest of the frame and a display's refresh wait
//     (a 30 Hz display's 33 ms frames are not slow). Some drivers (Mesa's software renderer)
//     leave most of the drawing out of their timer, so the frame times catch what the timer
//     misses; a frame time above 50 ms is then what counts as slow.
// Each frame feeds the budget the larger of the two that arrived for the current step.
//
// Only a benchmark uses the three environment variables read here, once, at the first frame with
// the cosmos: LINGBAN_BENCH_NO_BUDGET=1 keeps the cosmos at full resolution whatever the frame
// times; LINGBAN_BENCH_STEP=N (one digit, an index into COSMOS_SCALE_STEPS; anything else is
// ignored) keeps it at that step instead; LINGBAN_BENCH_FRAME_LOG=PATH appends one line per
// rendered frame with the cosmos,
// "<wall clock ns since 1970> <pointer x> <pointer y> <percent>" (pointer in toolkit coordinates,
// -1 -1 when unknown). A log that cannot be opened is skipped without a word.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/frame_logic.h"
#include "cosmos/frame_budget.h"
#include "cosmos/gl_program.h"
#include "cosmos/gl_scaled_paint.h"

struct ImDrawList;

namespace lingban {

struct App;
struct CosmosLayer;

// Milliseconds of every frame that are not the cosmos's (the rest of the frame, a display's wait).
inline constexpr double FRAME_ALLOWANCE_MS = 20;

// One cosmos paint in a draw list: the shader values, the target rectangle in toolkit coordinates
// (y downward), and the resolution it is painted at.
struct CosmosCall {
  CosmosPaint paint;
  float x = 0, y = 0, w = 0, h = 0;
  float factor = 1;              // fraction of each side
  int step = 0;                  // the budget step of that factor
  int frame = 0;                 // the toolkit's frame number
  CosmosLayer* layer = nullptr;  // where the paint is measured
};

// The budget and the GL objects of the cosmos, owned by App.
struct CosmosLayer {
  FrameBudget budget;
  CosmosGpu gpu;
  bool configured = false;  // the benchmark variables were read
  bool budget_on = true;    // false: always full resolution, or always the fixed step
  int fixed_step = -1;      // LINGBAN_BENCH_STEP, or -1
  std::FILE* frame_log = nullptr;
  // Start of the last rendered frame that painted the cosmos: the toolkit's frame number, the
  // steady clock in seconds, and its step; -1 before the first.
  int painted_frame = -1;
  double painted_s = 0;
  int painted_step = 0;
  std::vector<CosmosTiming> frame_times;  // measured, not yet fed
};

// The sample one frame feeds for the current `step`: the larger of the GPU times and the frame
// times less the allowance, of those measured at that step; nothing when none was.
std::optional<double> cosmos_cost_sample(const std::vector<CosmosTiming>& gpu_times,
                                         const std::vector<CosmosTiming>& frame_times, int step);

// Each frame, before the views add their paints: collects what was measured (never waiting for
// the driver) and feeds the budget at steady-clock time `now_s`. Only with the cosmos program
// built (a GL context exists).
void step_cosmos_budget(App& app, double now_s);

// Adds the cosmos background over a rectangle (toolkit coordinates) to a draw list when the
// cosmos is on and its program is built: a paint callback (blending off, it replaces what is
// below) at the factor the budget allows, and a reset of the toolkit's render state. True when
// added.
bool add_cosmos(App& app, ImDrawList* dl, const ViewRect& rect);

// The factor in use in whole percent of each side (100 with the budget off).
int cosmos_percent(const App& app);

// Frees the GL objects (with the context current) and closes the frame log.
void free_cosmos_layer(CosmosLayer& layer);

}  // namespace lingban
