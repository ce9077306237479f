// Which cosmos scene is shown, when it changes, and the values the shader gets each frame.
#pragma once

#include <cstdint>
#include <vector>

#include "settings/board_settings.h"

namespace lingban {

// Playing modes of cosmos_mode.
inline constexpr uint32_t COSMOS_ORDERED = 0;
inline constexpr uint32_t COSMOS_RANDOM = 1;
inline constexpr uint32_t COSMOS_FIXED = 2;

// Seconds a cross-fade between two scenes lasts.
inline constexpr double COSMOS_FADE_SECS = 5.0;
// Longest step of the scene clock in one frame, so a stalled window does not skip scenes.
inline constexpr double COSMOS_MAX_STEP = 0.25;

struct CosmosSequencer {
  uint32_t mode = COSMOS_ORDERED;  // copied from cosmos_mode every frame
  uint32_t fixed = 20;             // copied from cosmos_fixed every frame
  int scene_a = 1;                 // scene shown
  int scene_b = 1;                 // scene faded in while a cross-fade runs
  double clock = 0;                // seconds since scene A started
  float seed_a = 0;                // per-appearance variation of A, 0..100
  float seed_b = 0;                // per-appearance variation of B, 0..100
  uint64_t rng = 1;                // xorshift64 state
  uint32_t cats = 1023;            // copied from cosmos_cats every frame
  float duration = 45;             // copied from cosmos_secs every frame
  float fade = -1;                 // cross-fade progress 0..1, or -1 when none runs
  double prev_time = 0;            // input clock of the previous frame
};

// One xorshift64 step (x ^= x << 13; x ^= x >> 7; x ^= x << 17); returns the new state.
uint64_t xorshift_step(uint64_t& x);

// The start-up state for a clock reading in nanoseconds since 1970-01-01 UTC (negative before):
// the random state is that reading plus 1 (7 before 1970) after one xorshift step, and seed A
// is drawn from it.
CosmosSequencer make_cosmos_sequencer(int64_t nanos_since_epoch);
// The same with the system clock.
CosmosSequencer make_cosmos_sequencer();

// A scene asked for on the command line: turns the cosmos on in fixed mode on scene
// min(n, 25) and starts the sequencer there with clock 20 s and seed 3.
void force_cosmos_scene(CosmosSequencer& seq, BoardSettings& settings, uint64_t n);

// Allowed scene indices: the fixed scene in fixed mode; otherwise scenes 1..25 whose category
// is enabled, in index order, or only the starfield (0) when no category is enabled.
std::vector<int> eligible_scenes(const CosmosSequencer& seq);

// The scene to change to; random mode advances the random state and never repeats scene A
// unless it is the only one allowed.
int next_scene(CosmosSequencer& seq);

// Starts a cross-fade to scene b with a fresh seed for it.
void start_crossfade(CosmosSequencer& seq, int b);

// The per-frame step. `now` is the window's input clock in seconds; `can_be_seen` is true when
// the full-screen view is active or the current product is the full-screen board, and
// `screenshot_run` is true in a run started to take a screenshot. The scene clock and scene
// changes advance only when the cosmos is on, can be seen and this is not a screenshot run.
void step_cosmos(CosmosSequencer& seq, const BoardSettings& settings, double now, bool can_be_seen,
                 bool screenshot_run);

// The "下一個景色" button: cross-fades to the next scene (re-rolling the seed even when it is
// the same scene). Does nothing during a cross-fade. Returns whether a cross-fade started.
bool press_next_scene(CosmosSequencer& seq);

// Whether a cross-fade runs.
inline bool cosmos_fading(const CosmosSequencer& seq) { return seq.fade >= 0; }

// The values handed to the shader in one frame.
struct CosmosShaderValues {
  float time = 0;        // running time, seconds
  int32_t scene_a = 0;
  int32_t scene_b = 0;
  float seed_a = 0;
  float seed_b = 0;
  float time_a = 0;      // seconds scene A has been shown
  float time_b = 0;      // seconds scene B has been shown (during a cross-fade)
  float mix = 0;         // 0 only A, 1 only B
  float brightness = 0;  // cosmos_bright
};

CosmosShaderValues cosmos_shader_values(const CosmosSequencer& seq, double now, float brightness);

}  // namespace lingban
