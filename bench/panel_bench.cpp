// One step of dragging a settings-panel slider on a paper product, as the window pays for it:
// the board is rebuilt for the new value and drawn once into the preview texture (a 1280 × 860
// window shows an A4-shaped page at about 571 × 808 pixels). One step must fit in a 60 Hz frame.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "gen/word_library.h"
#include "layout/placement.h"
#include "raster/board_image.h"
#include "raster/glyph_rasterizer.h"

namespace lingban {
namespace {

const WordLibrary& library() {
  static const WordLibrary lib = builtin_word_sources();
  return lib;
}
const FontHandle& font() {
  static const FontHandle f = load_font("標楷體").rasterizer;
  return f;
}

constexpr uint32_t PREVIEW_W = 571, PREVIEW_H = 808;

// The slider's setting: 0 character size, 1 stroke weight, 2 spacing, 3 centre diameter.
void change(BoardSettings& s, int which, bool flip) {
  switch (which) {
    case 0:
      (s.mode == LayoutMode::Poster ? s.poster_mm : s.single_mm) = flip ? 11.5f : 11.0f;
      break;
    case 1: s.bold = flip ? 0.40f : 0.35f; break;
    case 2: s.gap = flip ? 1.14f : 1.12f; break;
    default: current_center_mm(s) = flip ? 58.0f : 57.0f; break;
  }
}

void BM_SliderStep(benchmark::State& state) {
  BoardSettings s(2024);
  s.mode = state.range(0) == 0 ? LayoutMode::Poster : LayoutMode::Single;
  const int which = static_cast<int>(state.range(1));
  const HasGlyph has = has_glyph_query(font());
  bool flip = false;
  size_t chars = 0;
  for (auto _ : state) {
    flip = !flip;
    change(s, which, flip);
    const Board board = place_board(s, s.mode, library(), has, 1);
    const float scale = std::min(PREVIEW_W / board.page_w, PREVIEW_H / board.page_h);
    const Image img = render_board(board, *font(), paper_style(s.bold), 0, 0, scale, PREVIEW_W, PREVIEW_H);
    chars = board.board_count;
    benchmark::DoNotOptimize(img.pixels.data());
  }
  state.counters["chars"] = static_cast<double>(chars);
}
// Poster (0) and single sheet (1); character size, stroke weight, spacing, centre diameter.
BENCHMARK(BM_SliderStep)->ArgsProduct({{0, 1}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lingban

namespace lingban {
namespace {

// The two halves of a step on the poster: the rebuild alone and the preview drawing alone.
void BM_PosterRebuildOnly(benchmark::State& state) {
  BoardSettings s(2024);
  const HasGlyph has = has_glyph_query(font());
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    change(s, 0, flip);
    const Board board = place_board(s, s.mode, library(), has, 1);
    benchmark::DoNotOptimize(board.placements.data());
  }
}
BENCHMARK(BM_PosterRebuildOnly)->Unit(benchmark::kMillisecond);

void BM_PosterPreviewDrawOnly(benchmark::State& state) {
  const BoardSettings s(2024);
  const Board board = place_board(s, s.mode, library(), has_glyph_query(font()), 1);
  const float scale = std::min(PREVIEW_W / board.page_w, PREVIEW_H / board.page_h);
  for (auto _ : state) {
    const Image img = render_board(board, *font(), paper_style(s.bold), 0, 0, scale, PREVIEW_W, PREVIEW_H);
    benchmark::DoNotOptimize(img.pixels.data());
  }
}
BENCHMARK(BM_PosterPreviewDrawOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lingban
