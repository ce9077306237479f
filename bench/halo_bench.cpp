// Building the centre halo for one frame: the soft light mesh, 24 rays, 3 rings and 32 dots of
// one centre circle, into buffers reused from frame to frame as the window does. The window asks
// for well under 50 µs per frame so that the halo costs nothing next to painting.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/halo_mesh.h"

namespace lingban {
namespace {

void build_one_circle(benchmark::State& state, uint32_t mode) {
  const std::vector<CentreCircle> circles{{960, 540, 60, 4}};
  const HaloPlace place{{0, 0}, 1, 1};
  const HaloSettings h{mode, 0.7f, 3};
  HaloFrame frame;
  float t = 0;
  for (auto _ : state) {
    build_halo(frame, circles, place, t, h);
    benchmark::DoNotOptimize(frame.circles.data());
    benchmark::ClobberMemory();
    t += 1.0f / 60.0f;
  }
}

void BM_HaloGold(benchmark::State& state) { build_one_circle(state, 1); }
void BM_HaloRainbow(benchmark::State& state) { build_one_circle(state, 2); }
BENCHMARK(BM_HaloGold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HaloRainbow)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lingban
