// The settings reader on hostile inputs of growing size (family, size in bytes): the reader is
// linear when bytes_per_second stays flat as the size grows within each family.
#include <benchmark/benchmark.h>

#include <string>

#include "settings/settings_file.h"

namespace {

std::string repeat(const std::string& piece, int64_t n) {
  std::string out;
  out.reserve(piece.size() * static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) out += piece;
  return out;
}

std::string make_input(int family, int64_t n) {
  switch (family) {
    case 0:  // one enormous decimal
      return "gap=" + repeat("1", n) + ".5e-" + repeat("9", 8) + "\n";
    case 1:  // many circle lines
      return repeat("circle=1|0.5|0.5|20|是\n", n / 24 + 1);
    case 2:  // one circle line with a great many parts
      return "circle=" + repeat("|", n) + "\n";
    case 3:  // a key behind many byte-order marks
      return repeat("\xEF\xBB\xBF", n / 3 + 1) + "gap=1.5\n";
    case 4:  // a value wrapped in ideographic spaces
      return "center=" + repeat("\u3000", n / 6 + 1) + "靈" + repeat("\u3000", n / 6 + 1) + "\n";
    case 5:  // a per-profile list with many parts
      return "center_mm=" + repeat("30,", n / 3 + 1) + "\n";
    default:  // many short unknown lines
      return repeat("x=1\n", n / 4 + 1);
  }
}

void BM_ReadSettings(benchmark::State& state) {
  const std::string text = make_input(static_cast<int>(state.range(0)), state.range(1));
  for (auto _ : state) {
    benchmark::DoNotOptimize(lingban::read_settings_text(text));
  }
  state.SetComplexityN(state.range(1));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void families(benchmark::internal::Benchmark* b) {
  for (int family = 0; family <= 6; ++family) {
    for (int64_t n = 1 << 12; n <= 1 << 20; n <<= 2) b->Args({family, n});
  }
}

}  // namespace

BENCHMARK(BM_ReadSettings)->Apply(families)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
