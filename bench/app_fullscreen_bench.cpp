// The full-screen pointer view on a 1920 × 1080 grid board at 96 dpi: entering (link words, board
// copy and the first render of the "full" texture at one pixel per layout unit) within 100 ms; a
// regeneration by Space (new seed, rebuilt board, copy, texture rendered again) under 50 ms; and
// the per-frame CPU work of the view's logic (hover step over a character with its result, word
// bar text, caption, letterbox, banner) under 2 ms. The GL upload and the drawing are not timed.
#include <benchmark/benchmark.h>

#include "app/app.h"
#include "app/fullscreen_logic.h"
#include "app/preview.h"
#include "gen/word_library.h"
#include "platform/display.h"
#include "raster/board_image.h"

namespace lingban {
namespace {

App& screen_app() {
  static App a;
  if (!a.font) {
    set_display_metrics(508, 1920);  // 1920 pixels over 508 mm: 96 dpi
    LoadedFont f = load_font("標楷體");
    a.font = f.rasterizer;
    a.face_in_use = f.display_name;
    a.words = builtin_word_sources();
    a.settings = BoardSettings(20240601);
    a.settings.mode = LayoutMode::Screen;
    a.settings.screen_grid = true;
    a.settings.screen_w = 1920;
    a.settings.screen_h = 1080;
    ensure_board(a);
  }
  return a;
}

Image render_full(const App& a) {
  const Board& b = a.fullscreen->board;
  return render_board(b, *a.font, view_style(a.settings), 0, 0, 1.0f, static_cast<uint32_t>(b.page_w),
                      static_cast<uint32_t>(b.page_h));
}

void BM_EnterFullscreen(benchmark::State& state) {
  App& a = screen_app();
  for (auto _ : state) {
    enter_fullscreen(a, 0);
    Image img = render_full(a);
    benchmark::DoNotOptimize(img.pixels.data());
    leave_fullscreen(a);
  }
  state.counters["link_words"] = static_cast<double>(collect_link_words(a.words, a.settings.fixed).size());
}
BENCHMARK(BM_EnterFullscreen)->Unit(benchmark::kMillisecond);

void BM_Regeneration(benchmark::State& state) {
  App& a = screen_app();
  enter_fullscreen(a, 0);
  uint64_t nanos = 1'700'000'000'000'000'000ULL;
  const uint64_t before = a.board_builds;
  for (auto _ : state) {
    (void)apply_fullscreen_keys(a.settings, {false, true, false, false}, ++nanos);
    regenerate_fullscreen(a);
    Image img = render_full(a);
    benchmark::DoNotOptimize(img.pixels.data());
  }
  state.counters["builds_per_iter"] =
      static_cast<double>(a.board_builds - before) / static_cast<double>(state.iterations());
  leave_fullscreen(a);
}
BENCHMARK(BM_Regeneration)->Unit(benchmark::kMillisecond);

void BM_FrameLogic(benchmark::State& state) {
  App& a = screen_app();
  enter_fullscreen(a, 0);
  FullscreenState& fs = *a.fullscreen;
  const Placement& p = fs.board.placements.at(fs.board.placements.size() / 3);
  const Vec2 on{p.x, p.y};
  (void)step_hover(fs, true, on, 0, 0.8);
  (void)step_hover(fs, true, on, 1, 0.8);  // the dwell is reached: the result stays
  const ViewRect S{0, 0, 1920, 1080};
  double now = 2;
  for (auto _ : state) {
    now += 1.0 / 60;
    benchmark::DoNotOptimize(step_hover(fs, true, on, now, 0.8));
    std::string bar = fs.links ? word_bar_text(*fs.links, fs.board.placements) : std::string();
    benchmark::DoNotOptimize(bar.data());
    benchmark::DoNotOptimize(scene_caption(a.cosmos));
    benchmark::DoNotOptimize(letterbox_bands(S, fit_page(S, fs.board.page_w, fs.board.page_h, 1)->page, 1).size());
    benchmark::DoNotOptimize(help_banner(now, fs.entered, true));
  }
  state.counters["words"] = fs.links ? static_cast<double>(fs.links->words.size()) : 0;
  leave_fullscreen(a);
}
BENCHMARK(BM_FrameLogic)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lingban
