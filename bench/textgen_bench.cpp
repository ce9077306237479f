// Board text speed: the word-chain generator on the built-in library, and the whole character
// assignment on very large boards with 28 must-appear words. Peak heap use per slot is reported
// to show that memory grows linearly with the slot count.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <numbers>
#include <string_view>

#include "gen/assign_characters.h"
#include "gen/split_mix.h"
#include "gen/text_chain.h"
#include "gen/word_library.h"

// Heap accounting for the peak-memory counters.
namespace {
// Both counters hold requested bytes without the headers added below. They are
// constant-initialised, so allocations made while other statics are being set up already find them
// at zero.
std::atomic<size_t> g_live{0}, g_peak{0};
}
// Each block gets a 16-byte header holding its requested size, which operator delete needs to
// lower g_live. A request for 100 bytes allocates 116, stores 100 at the front and returns the
// address 16 bytes in. Stepping by 16, not by sizeof(size_t), keeps the 16-byte alignment that
// malloc gives on common 64-bit platforms.
void* operator new(size_t n) {
  void* p = std::malloc(n + 16);
  if (!p) throw std::bad_alloc();
  *static_cast<size_t*>(p) = n;
  const size_t live = g_live += n;
  size_t peak = g_peak.load();
  // A failed exchange reloads peak, so the loop ends as soon as another thread has recorded a
  // value at least as high.
  while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
  }
  return static_cast<char*>(p) + 16;
}
void operator delete(void* p) noexcept {
  // Null has no header, so it must be turned away before stepping back 16 bytes.
  if (!p) return;
  char* base = static_cast<char*>(p) - 16;
  g_live -= *reinterpret_cast<size_t*>(base);
  std::free(base);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace lingban {
namespace {

const WordLibrary& builtin() {
  static const WordLibrary lib = builtin_word_sources();
  return lib;
}

// Works on a copy, so the shared library returned by builtin() stays as it is for the text
// benchmark.
WordLibrary with_must_words() {
  WordLibrary lib = builtin();
  for (std::u32string_view s :
       {U"土地公", U"福德正神", U"天上聖母", U"媽祖", U"關聖帝君", U"觀世音", U"玉皇大帝",
        U"城隍爺", U"太上老君", U"三太子", U"濟公", U"月下老人", U"註生娘娘", U"文昌帝君",
        U"王爺", U"菩薩", U"佛祖", U"保生大帝", U"清水祖師", U"開漳聖王", U"虎爺", U"灶君",
        U"地藏王", U"九天玄女", U"七娘媽", U"財神", U"五營兵將", U"中壇元帥"}) {
    lib.must_appear.emplace_back(s.begin(), s.end());
  }
  return lib;
}

// Accepts every code point, so the timings do not depend on an installed font.
bool every_glyph(uint32_t) { return true; }

void BM_GenerateText(benchmark::State& state) {
  TextRequest r;
  r.has_glyph = every_glyph;
  r.target = static_cast<size_t>(state.range(0));
  r.prefix = fixed_groups(1);
  r.used = {U'神', U'仙', U'聖', U'真'};
  // Builds the static library now, so that the first timed iteration does not pay for it.
  builtin();
  uint64_t seed = 0;
  for (auto _ : state) {
    // Each iteration makes a different text, yet every run starts again from seed 0 and so meets
    // the same sequence.
    SplitMix64 g = main_stream(seed++);
    benchmark::DoNotOptimize(generate_text(builtin(), r, g));
  }
}
BENCHMARK(BM_GenerateText)->Arg(900)->Arg(6000)->Unit(benchmark::kMicrosecond);

// A lattice of about n slots, in no particular order (the order does not change the work).
std::vector<Slot> big_grid(size_t n) {
  // Makes the lattice about 1.6 times as wide as it is high: 25000 slots give sqrt(40000) = 200
  // columns and 125 rows.
  const int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n) * 1.6)));
  std::vector<Slot> slots;
  for (int i = 0; slots.size() < n; ++i) {
    Slot s;
    s.on_grid = true;
    s.col = i % cols;
    s.row = i / cols;
    s.x = static_cast<float>(s.col) * 9.0f;
    s.y = static_cast<float>(s.row) * 9.0f;
    slots.push_back(s);
  }
  return slots;
}

std::vector<Slot> big_disc(size_t n) {
  std::vector<Slot> slots;
  const float pitch = 9.0f;
  float radius = 30;
  for (int ring = 0; slots.size() < n; ++ring, radius += 9.5f) {
    // As many slots as fit at the pitch: the first ring, of radius 30, has a circumference of
    // about 188.5 and takes 20.
    const int m = std::max(static_cast<int>(std::floor(2 * std::numbers::pi_v<float> * radius / pitch)), 6);
    for (int l = 0; l < m && slots.size() < n; ++l) {
      // Odd rings are turned by half a step, so their slots do not line up with those of the even
      // rings. Angle 0 lies at (0, -radius).
      const float t = 2 * std::numbers::pi_v<float> * (static_cast<float>(l) + (ring % 2 ? 0.5f : 0.0f)) /
                      static_cast<float>(m);
      Slot s;
      s.x = radius * std::sin(t);
      s.y = -radius * std::cos(t);
      s.ring = ring;
      s.ring_pos = l;
      s.ring_size = m;
      s.ring_radius = radius;
      slots.push_back(s);
    }
  }
  return slots;
}

void run_assign(benchmark::State& state, bool grid) {
  const size_t n = static_cast<size_t>(state.range(0));
  const std::vector<Slot> slots = grid ? big_grid(n) : big_disc(n);
  const WordLibrary lib = with_must_words();
  const std::set<uint32_t> used = {U'神', U'仙', U'聖', U'真'};
  AssignParams p;
  p.cell = 8;
  p.gap = 1.125f;
  p.grid = grid;
  uint64_t seed = 0;
  size_t peak = 0;
  for (auto _ : state) {
    p.seed = seed++;
    const size_t before = g_live.load();
    // Restarting the peak from the current live bytes leaves the slots and the library out of the
    // figure, which covers only what this one call adds.
    g_peak = before;
    benchmark::DoNotOptimize(assign_characters(slots, used, p, lib, every_glyph));
    peak = std::max(peak, g_peak.load() - before);
  }
  state.counters["peak_bytes_per_slot"] = static_cast<double>(peak) / static_cast<double>(n);
}
void BM_AssignGrid(benchmark::State& state) { run_assign(state, true); }
void BM_AssignDisc(benchmark::State& state) { run_assign(state, false); }
BENCHMARK(BM_AssignGrid)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssignDisc)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lingban
