// One cosmos frame at 1280 x 720 on the software renderer (Mesa llvmpipe through headless EGL),
// for every scene and for a cross-fade. Target: under one second per frame.
//
// BM_CosmosReduced: one frame at 1920 x 1080 through paint_cosmos_scaled at a step of the frame
// budget (percent of each side in the name), as the full-screen view paints it, for the heaviest
// scene (the Earth), the starfield and a cross-fade. Target: the 12 % step within the budget's
// 30 ms on a machine whose llvmpipe reaches 35 frames a second in the window.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cosmos/frame_budget.h"
#include "cosmos/gl_functions.h"
#include "cosmos/gl_program.h"
#include "cosmos/gl_scaled_paint.h"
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

// The shader values every benchmark frame uses: fixed times and seeds, the two scenes and their mix.
CosmosShaderValues bench_values(int scene_a, int scene_b, float mix) {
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
  return v;
}

void frame(benchmark::State& state, int scene_a, int scene_b, float mix) {
  Gl& g = gl();
  const CosmosPaint paint = make_cosmos_paint(g.prog, bench_values(scene_a, scene_b, mix));
  for (auto _ : state) state.SetIterationTime(paint_offscreen(g.target, paint));
  state.SetLabel(SCENES[static_cast<size_t>(scene_a)].en);
}

// Wall time of one paint_cosmos_scaled into a 1920 x 1080 target, the driver waited for.
void reduced(benchmark::State& state, int scene_a, int scene_b, float mix) {
  Gl& g = gl();
  static OffscreenTarget big;
  if (big.framebuffer == 0) make_offscreen_target(big, 1920, 1080);
  const int step = static_cast<int>(state.range(0));
  const float factor = static_cast<float>(COSMOS_SCALE_STEPS[static_cast<size_t>(step)]) / 100.0f;
  const CosmosPaint paint = make_cosmos_paint(g.prog, bench_values(scene_a, scene_b, mix));
  const CosmosRect rect{0, 0, 1920, 1080};
  CosmosGpu gpu;
  glBindFramebuffer(GL_FRAMEBUFFER, big.framebuffer);
  glViewport(0, 0, 1920, 1080);
  paint_cosmos_scaled(gpu, paint, rect, rect, factor, step);  // allocates the picture
  glFinish();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    paint_cosmos_scaled(gpu, paint, rect, rect, factor, step);
    glFinish();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    (void)take_cosmos_timings(gpu);
  }
  free_cosmos_gpu(gpu);
  state.SetLabel(std::string(SCENES[static_cast<size_t>(scene_a)].en) + " at " +
                 std::to_string(COSMOS_SCALE_STEPS[static_cast<size_t>(step)]) + " %");
}

void BM_CosmosReducedEarth(benchmark::State& state) { reduced(state, 4, 4, 0.0f); }
BENCHMARK(BM_CosmosReducedEarth)->Arg(6)->Arg(5)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
void BM_CosmosReducedStarfield(benchmark::State& state) { reduced(state, 0, 0, 0.0f); }
BENCHMARK(BM_CosmosReducedStarfield)->Arg(6)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
void BM_CosmosReducedCrossFade(benchmark::State& state) { reduced(state, 4, 25, 0.5f); }
BENCHMARK(BM_CosmosReducedCrossFade)->Arg(6)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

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
