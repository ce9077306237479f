// Board building and word-link speed.
#include <benchmark/benchmark.h>

#include "gen/word_library.h"
#include "layout/placement.h"
#include "layout/word_links.h"

namespace lingban {
namespace {

const WordLibrary& library() {
  static const WordLibrary lib = builtin_word_sources();
  return lib;
}

bool cjk_glyph(uint32_t cp) { return is_cjk(cp); }

BoardSettings screen_settings(uint32_t side) {
  BoardSettings s(12345);
  s.mode = LayoutMode::Screen;
  s.screen_grid = true;
  s.screen_w = side;
  s.screen_h = side;
  s.screen_px = 24;
  return s;
}

// A4 poster disc with default settings: layout, text and placement.
void BM_PosterBoard(benchmark::State& state) {
  BoardSettings s(12345);
  size_t count = 0;
  for (auto _ : state) {
    const Board board = place_board(s, LayoutMode::Poster, library(), cjk_glyph, 1);
    count = board.board_count;
    benchmark::DoNotOptimize(board.placements.data());
  }
  state.counters["chars"] = static_cast<double>(count);
}
BENCHMARK(BM_PosterBoard)->Unit(benchmark::kMillisecond);

// Full-screen grid of side × side pixels at a 24 px cell: the complete board.
void BM_ScreenBoard(benchmark::State& state) {
  const BoardSettings s = screen_settings(static_cast<uint32_t>(state.range(0)));
  const size_t slots = plan_board(build_layout_params(s, LayoutMode::Screen, 1), cjk_glyph).slots.size();
  for (auto _ : state) {
    const Board board = place_board(s, LayoutMode::Screen, library(), cjk_glyph, 1);
    benchmark::DoNotOptimize(board.placements.data());
  }
  state.counters["slots"] = static_cast<double>(slots);
  state.counters["per_slot"] =
      benchmark::Counter(static_cast<double>(slots), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScreenBoard)->Arg(2048)->Arg(4096)->Arg(8192)->Unit(benchmark::kMillisecond);

// Only the placement half (furniture and slots) of the same boards.
void BM_ScreenPlan(benchmark::State& state) {
  const LayoutParams p = build_layout_params(screen_settings(static_cast<uint32_t>(state.range(0))), LayoutMode::Screen, 1);
  size_t slots = 0;
  for (auto _ : state) {
    const BoardPlan plan = plan_board(p, cjk_glyph);
    slots = plan.slots.size();
    benchmark::DoNotOptimize(plan.slots.data());
  }
  state.counters["slots"] = static_cast<double>(slots);
  state.counters["per_slot"] =
      benchmark::Counter(static_cast<double>(slots), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScreenPlan)->Arg(2048)->Arg(4096)->Arg(8192)->Unit(benchmark::kMillisecond);

// Link queries on the largest board, hovering one placement after another across the board.
void BM_FindLinks(benchmark::State& state) {
  const Board board = place_board(screen_settings(8192), LayoutMode::Screen, library(), cjk_glyph, 1);
  const std::vector<Word> words = collect_link_words(library());
  size_t hovered = 0, found = 0, queries = 0;
  for (auto _ : state) {
    hovered = (hovered + 7919) % board.placements.size();
    const LinkResult r = find_links(board.placements, hovered, words);
    found += r.words.size();
    ++queries;
    benchmark::DoNotOptimize(r.indices.data());
  }
  state.counters["placements"] = static_cast<double>(board.placements.size());
  state.counters["words_per_query"] = static_cast<double>(found) / static_cast<double>(queries);
}
// The worst case: a character with words whose other characters are missing scans every placement.
void BM_FindLinksFullScan(benchmark::State& state) {
  Board board = place_board(screen_settings(8192), LayoutMode::Screen, library(), cjk_glyph, 1);
  std::vector<Word> words = collect_link_words(library());
  const uint32_t c = board.placements.back().code_point;
  words.push_back({c, 0x4E00 - 1});  // a character no board holds
  const size_t hovered = board.placements.size() - 1;
  for (auto _ : state) {
    const LinkResult r = find_links(board.placements, hovered, words);
    benchmark::DoNotOptimize(r.indices.data());
  }
}
BENCHMARK(BM_FindLinksFullScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindLinks)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lingban
