// One cosmos frame at 1280 x 720 on the software renderer (Mesa llvmpipe through headless EGL),
// for every scene and for a cross-fade. Target: under one second per frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "cosmos/gl_program.h"
#include "cosmos/offscreen/egl_offscreen.h"
#include "cosmos/scenes.h"

namespace lingban {
namespace {

// Times the painting of single cosmos frames into one offscreen target. The headless context, the
// shader program and the target are built together on first use, in that order since the GL calls
// need an open context, and all benchmarks then share them. Each benchmark chooses two scenes and
// a mix, and the painter's own time is what gets reported.
struct Gl {
  HeadlessGl gl;
  CosmosProgram prog;
  OffscreenTarget target;
  Gl() {
    if (!open_headless_gl(gl)) {
      std::fprintf(stderr, "headless GL: %s\n", gl.error.c_str());
      std::abort();
    }
    prog = create_cosmos_program();
    if (!prog.ready()) {
      std::fprintf(stderr, "%s\n", prog.error.c_str());
      std::abort();
    }
    make_offscreen_target(target, 1280, 720);
  }
};

Gl& gl() {
  static Gl g;
  return g;
}

void frame(benchmark::State& state, int scene_a, int scene_b, float mix) {
  Gl& g = gl();
  CosmosShaderValues v;
  v.time = 20.0f;
  v.scene_a = scene_a;
  v.scene_b = scene_b;
  v.seed_a = 3.0f;
  v.seed_b = 61.0f;
  v.time_a = 20.0f;
  v.time_b = 2.5f;
  v.mix = mix;
  v.brightness = 0.85f;
  const CosmosPaint paint = make_cosmos_paint(g.prog, v);
  // Under UseManualTime this returned value, taken as seconds, is the measurement, so the loop's
  // own overhead stays out.
  for (auto _ : state) state.SetIterationTime(paint_offscreen(g.target, paint));
  state.SetLabel(SCENES[static_cast<size_t>(scene_a)].en);
}

void BM_CosmosScene(benchmark::State& state) {
  const int s = static_cast<int>(state.range(0));
  frame(state, s, s, 0.0f);
}
// DenseRange includes both ends, so COSMOS_LAST_SCENE itself is measured.
BENCHMARK(BM_CosmosScene)->DenseRange(0, COSMOS_LAST_SCENE)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CosmosCrossFade(benchmark::State& state) { frame(state, 4, 25, 0.5f); }
BENCHMARK(BM_CosmosCrossFade)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace lingban
