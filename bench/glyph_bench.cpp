// Glyph source timings: opening a font, the first outline of a character (font file work) and a
// cached outline. Characters: the common-character list in data/ (about 1300 of them).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "raster/glyph_rasterizer.h"

namespace lingban {
namespace {

// CJK code points of the common-character list, in file order, comment lines ("#") skipped.
const std::vector<uint32_t>& common_chars() {
  static const std::vector<uint32_t> chars = [] {
    std::ifstream in(std::string(LINGBAN_SOURCE_DIR) + "/data/common_chars.txt", std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    std::vector<uint32_t> out;
    std::istringstream lines(all.str());
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line[0] == '#') continue;
      for (size_t i = 0; i < line.size();) {
        const auto b = static_cast<unsigned char>(line[i]);
        if (b >= 0xE0 && b < 0xF0 && i + 2 < line.size()) {  // three-byte forms hold U+4E00–U+9FFF
          const uint32_t cp = ((b & 0x0Fu) << 12) | ((static_cast<unsigned char>(line[i + 1]) & 0x3Fu) << 6) |
                              (static_cast<unsigned char>(line[i + 2]) & 0x3Fu);
          if (cp >= 0x4E00 && cp <= 0x9FFF) out.push_back(cp);
          i += 3;
        } else {
          ++i;
        }
      }
    }
    if (out.empty()) {  // the data file is missing: a fixed list of frequent characters
      for (uint32_t cp : U"的一是不了人我在有他這中大來上國個到說們為子和你地出道也時年得就那要下以生會著去之過家學對可她裡後小麼心多天而能好都然沒日於起還發成事只作當想看文無開手十用主行方又如前所本見經頭面公同三已老從動兩長")
        if (cp != 0) out.push_back(cp);
    }
    return out;
  }();
  return chars;
}

const FontNameRow& row(int64_t i) { return FONT_NAME_TABLE[static_cast<size_t>(i)]; }

// The first font a process opens also pays for loading the font service's configuration.
void BM_FirstOpenInProcess(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(load_font("標楷體"));
}
BENCHMARK(BM_FirstOpenInProcess)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OpenFont(benchmark::State& state) {
  const FontNameRow& r = row(state.range(0));
  state.SetLabel(std::string(r.display_name));
  for (auto _ : state) {
    FaceResult f = create_face(r.display_name, r.faces, r.weight);
    if (!f.font) state.SkipWithError(f.error.c_str());
    benchmark::DoNotOptimize(f.font);
  }
}
BENCHMARK(BM_OpenFont)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// Every common character once, on a freshly opened font: has-glyph lookup, glyph load, decompose.
void BM_FirstOutline(benchmark::State& state) {
  const FontNameRow& r = row(state.range(0));
  const std::vector<uint32_t>& chars = common_chars();
  state.SetLabel(std::string(r.display_name) + ", " + std::to_string(chars.size()) + " chars");
  for (auto _ : state) {
    state.PauseTiming();
    FaceResult f = create_face(r.display_name, r.faces, r.weight);
    if (!f.font) {
      state.SkipWithError(f.error.c_str());
      break;
    }
    state.ResumeTiming();
    for (uint32_t cp : chars) benchmark::DoNotOptimize(f.font->outline(cp));
    state.PauseTiming();
    f.font.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(chars.size()));
  state.counters["us_per_char"] = benchmark::Counter(
      static_cast<double>(state.iterations() * chars.size()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_FirstOutline)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CachedOutline(benchmark::State& state) {
  const FontHandle font = load_font("標楷體").rasterizer;
  const std::vector<uint32_t>& chars = common_chars();
  for (uint32_t cp : chars) font->outline(cp);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(font->outline(chars[i]));
    if (++i == chars.size()) i = 0;
  }
}
BENCHMARK(BM_CachedOutline);

void BM_CachedSharedOutline(benchmark::State& state) {
  const FontHandle font = load_font("標楷體").rasterizer;
  const std::vector<uint32_t>& chars = common_chars();
  for (uint32_t cp : chars) font->outline(cp);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(font->shared_outline(chars[i]));
    if (++i == chars.size()) i = 0;
  }
}
BENCHMARK(BM_CachedSharedOutline);

void BM_CachedHasGlyph(benchmark::State& state) {
  const FontHandle font = load_font("標楷體").rasterizer;
  const std::vector<uint32_t>& chars = common_chars();
  for (uint32_t cp : chars) font->has_glyph(cp);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(font->has_glyph(chars[i]));
    if (++i == chars.size()) i = 0;
  }
}
BENCHMARK(BM_CachedHasGlyph);

}  // namespace
}  // namespace lingban
