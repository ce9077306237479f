// The preview after a board-shaping change at the default window size (1280 × 860 points at one
// pixel per point): the board rebuilt by ensure_board, then rendered at the preview's pixel size.
// Both together must fit in one 60 Hz frame (16.7 ms) for the single sheet and the poster.
#include <benchmark/benchmark.h>

#include "app/app.h"
#include "app/frame_logic.h"
#include "app/preview.h"
#include "gen/word_library.h"
#include "raster/board_image.h"

namespace lingban {
namespace {

// The preview pane of the default window: right of the 370-point panel, above a 24-point status
// bar, shrunk by 16 points on every side.
constexpr ViewRect PREVIEW_TARGET{370 + 16, 16, 1280 - 370 - 32, 860 - 24 - 32};

App& app_for(LayoutMode mode) {
  static App apps[3];
  App& a = apps[static_cast<int>(mode)];
  if (!a.font) {
    LoadedFont f = load_font("標楷體");
    a.font = f.rasterizer;
    a.face_in_use = f.display_name;
    a.words = builtin_word_sources();
    a.settings = BoardSettings(20240601);
    a.settings.mode = mode;
    a.settings.screen_w = 1920;
    a.settings.screen_h = 1080;
    ensure_board(a);
  }
  return a;
}

// One board-shaping change: the spacing toggles between two values (same characters, new key).
void change(App& a) { a.settings.gap = a.settings.gap == 1.12f ? 1.14f : 1.12f; }

Image render_preview(const App& a) {
  const PageFit fit = *fit_page(PREVIEW_TARGET, a.board.page_w, a.board.page_h, 1);
  const uint32_t w = texture_side(1, a.board.page_w, fit.scale), h = texture_side(1, a.board.page_h, fit.scale);
  return render_board(a.board, *a.font, view_style(a.settings), 0, 0, static_cast<float>(w) / a.board.page_w, w, h);
}

void BM_ChangeToPreview(benchmark::State& state) {
  App& a = app_for(static_cast<LayoutMode>(state.range(0)));
  size_t pixels = 0;
  for (auto _ : state) {
    change(a);
    ensure_board(a);
    Image img = render_preview(a);
    pixels = img.pixels.size() / 4;
    benchmark::DoNotOptimize(img.pixels.data());
  }
  state.counters["pixels"] = static_cast<double>(pixels);
  state.counters["chars"] = static_cast<double>(a.board.placements.size());
}
BENCHMARK(BM_ChangeToPreview)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"mode"})->Unit(benchmark::kMillisecond);

void BM_RebuildOnly(benchmark::State& state) {
  App& a = app_for(static_cast<LayoutMode>(state.range(0)));
  const uint64_t before = a.board_builds;
  for (auto _ : state) {
    change(a);
    ensure_board(a);
    benchmark::DoNotOptimize(a.board.placements.data());
  }
  // Every iteration must have rebuilt the board.
  state.counters["builds_per_iter"] =
      static_cast<double>(a.board_builds - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RebuildOnly)->Arg(0)->Arg(1)->ArgNames({"mode"})->Unit(benchmark::kMillisecond);

void BM_RenderOnly(benchmark::State& state) {
  App& a = app_for(static_cast<LayoutMode>(state.range(0)));
  for (auto _ : state) {
    Image img = render_preview(a);
    benchmark::DoNotOptimize(img.pixels.data());
  }
}
BENCHMARK(BM_RenderOnly)->Arg(0)->Arg(1)->ArgNames({"mode"})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lingban

// ---- The interface font atlas -------------------------------------------------------------------

#include <imgui.h>

#include "app/ui_fonts.h"

namespace lingban {
namespace {

// The atlas the window builds at start-up (every size of the start, the program's own texts) and
// rebuilds when a typed character is new to it.
void BM_InterfaceAtlas(benchmark::State& state) {
  UiFonts::install_allocator();
  ImGui::CreateContext();
  UiFonts fonts;
  fonts.init(1, 1);
  size_t glyphs = fonts.glyphs().size();
  uint32_t next = 0x4E00;
  for (auto _ : state) {
    fonts.note_code_point(next++);  // one new character each time, as when typing
    fonts.build_atlas();
    glyphs = fonts.glyphs().size();
  }
  state.counters["glyphs"] = static_cast<double>(glyphs);
  ImGui::DestroyContext();
}
BENCHMARK(BM_InterfaceAtlas)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lingban
