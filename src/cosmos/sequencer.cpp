/*
 * Runs the cosmos show as a small state machine. Each frame step_cosmos copies the settings into
 * the sequencer, then either checks whether scene A must give way or moves a running cross-fade
 * forward; cosmos_shader_values turns the result into shader inputs. The sign of fade tells the
 * two states apart. Random scene choices and seeds draw on the same random state, so adding or
 * dropping a draw changes everything that follows.
 */
#include "cosmos/sequencer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "cosmos/scenes.h"

namespace lingban {

namespace {

// The top 24 bits of the state as a fraction in [0, 1).
double top24(uint64_t x) { return static_cast<double>(x >> 40) * (1.0 / 16777216.0); }

// Compares in 64 bits before narrowing, so a huge n cannot wrap into a negative or wrong index.
int clamp_scene(uint64_t n) { return static_cast<int>(std::min<uint64_t>(n, COSMOS_LAST_SCENE)); }

bool contains(const std::vector<int>& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

}  // namespace

uint64_t xorshift_step(uint64_t& x) {
  x ^= x << 13;
  x ^= x >> 7;
  x ^= x << 17;
  return x;
}

CosmosSequencer make_cosmos_sequencer(int64_t nanos_since_epoch) {
  CosmosSequencer seq;
  // Xorshift maps zero to zero for ever; adding 1 keeps a reading of 0 from starting there.
  uint64_t x = nanos_since_epoch < 0 ? 7 : static_cast<uint64_t>(nanos_since_epoch) + 1;
  xorshift_step(x);
  seq.rng = x;
  seq.seed_a = static_cast<float>(top24(x) * 100.0);
  return seq;
}

CosmosSequencer make_cosmos_sequencer() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return make_cosmos_sequencer(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count());
}

void force_cosmos_scene(CosmosSequencer& seq, BoardSettings& settings, uint64_t n) {
  const int scene = clamp_scene(n);
  // The settings must change too, because step_cosmos copies mode and fixed from them every frame.
  settings.cosmos_on = true;
  settings.cosmos_mode = COSMOS_FIXED;
  settings.cosmos_fixed = static_cast<uint32_t>(scene);
  seq.mode = COSMOS_FIXED;
  seq.fixed = static_cast<uint32_t>(scene);
  seq.scene_a = scene;
  seq.scene_b = scene;
  seq.clock = 20.0;
  seq.seed_a = 3.0f;
  seq.seed_b = 0.0f;
  seq.fade = -1.0f;
}

std::vector<int> eligible_scenes(const CosmosSequencer& seq) {
  if (seq.mode == COSMOS_FIXED) return {clamp_scene(seq.fixed)};
  // Bits above the ten categories enable nothing.
  const uint32_t mask = seq.cats & COSMOS_ALL_CATEGORIES;
  if (mask == 0) return {0};
  std::vector<int> list;
  for (int i = 1; i < COSMOS_SCENE_COUNT; ++i) {
    if (mask & (1u << SCENES[static_cast<size_t>(i)].category)) list.push_back(i);
  }
  return list;
}

int next_scene(CosmosSequencer& seq) {
  const std::vector<int> list = eligible_scenes(seq);
  if (list.size() == 1) return list[0];
  if (seq.mode == COSMOS_RANDOM) {
    const double n = static_cast<double>(list.size());
    // The list holds at least two different scenes here, so some draw differs from scene A and
    // ends the loop.
    for (;;) {
      const uint64_t x = xorshift_step(seq.rng);
      const size_t i = static_cast<size_t>(std::floor(top24(x) * n)) % list.size();
      if (list[i] != seq.scene_a) return list[i];
    }
  }
  // The list ascends, so the first larger index is the successor: with {3, 9, 14}, 9 leads to 14,
  // and 14 wraps to 3.
  for (int s : list) {
    if (s > seq.scene_a) return s;
  }
  return list[0];
}

void start_crossfade(CosmosSequencer& seq, int b) {
  seq.scene_b = b;
  const uint64_t x = xorshift_step(seq.rng);
  seq.seed_b = static_cast<float>(top24(x) * 100.0);
  seq.fade = 0.0f;
}

void step_cosmos(CosmosSequencer& seq, const BoardSettings& settings, double now, bool can_be_seen,
                 bool screenshot_run) {
  const double dt = now - seq.prev_time;
  // Updated even while paused, so the time spent hidden is not added to the clock on return.
  seq.prev_time = now;
  seq.mode = settings.cosmos_mode;
  seq.fixed = settings.cosmos_fixed;
  seq.cats = settings.cosmos_cats;
  seq.duration = settings.cosmos_secs;
  if (!can_be_seen || !settings.cosmos_on || screenshot_run) return;

  const double step = std::min(std::max(dt, 0.0), COSMOS_MAX_STEP);
  seq.clock += step;
  if (seq.fade < 0) {
    const std::vector<int> list = eligible_scenes(seq);
    // A scene the settings no longer allow is replaced at once, without waiting for its duration.
    if (!contains(list, seq.scene_a)) {
      start_crossfade(seq, next_scene(seq));
    } else if (seq.mode != COSMOS_FIXED && seq.clock >= seq.duration) {
      const int b = next_scene(seq);
      seq.scene_b = b;
      if (b != seq.scene_a) start_crossfade(seq, b);
    }
  } else {
    seq.fade += static_cast<float>(step / COSMOS_FADE_SECS);
    if (seq.fade >= 1.0f) {
      seq.scene_a = seq.scene_b;
      seq.seed_a = seq.seed_b;
      // Scene B has already played through the fade, so its clock carries on from 5 s, where
      // time_b ended, instead of jumping back to 0.
      seq.clock = COSMOS_FADE_SECS;
      seq.fade = -1.0f;
    }
  }
}

bool press_next_scene(CosmosSequencer& seq) {
  if (cosmos_fading(seq)) return false;
  start_crossfade(seq, next_scene(seq));
  return true;
}

CosmosShaderValues cosmos_shader_values(const CosmosSequencer& seq, double now, float brightness) {
  CosmosShaderValues v;
  v.time = static_cast<float>(now);
  v.scene_a = seq.scene_a;
  v.scene_b = seq.scene_b;
  v.seed_a = seq.seed_a;
  v.seed_b = seq.seed_b;
  v.time_a = static_cast<float>(seq.clock);
  if (cosmos_fading(seq)) {
    v.time_b = static_cast<float>(COSMOS_FADE_SECS) * seq.fade;
    v.mix = std::min(1.0f, seq.fade);
  }
  v.brightness = brightness;
  return v;
}

}  // namespace lingban
