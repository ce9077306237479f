// Vector PDF export: the A4 poster's four pages and the A3 poster on one A1 page, timed from the
// placed board to the finished bytes (outlines fetched, paths written, streams compressed), with
// the file size as a counter. Goals: four A4 pages under 0.3 s and 1.5 MB; one A1 page under
// 0.5 s and 2 MB (Release build). The raster one-page A2 poster at 300 dpi is timed beside them.
#include <benchmark/benchmark.h>

#include <vector>

#include "gen/word_library.h"
#include "layout/placement.h"
#include "pdf/poster_page_pdf.h"
#include "pdf/vector_pdf.h"
#include "raster/glyph_rasterizer.h"

namespace lingban {
namespace {

const LoadedFont& font() {
  static const LoadedFont f = load_font("標楷體");
  return f;
}

Board poster_board(bool a3) {
  BoardSettings s(42);
  s.mode = LayoutMode::Poster;
  s.a3 = a3;
  return place_board(s, LayoutMode::Poster, builtin_word_sources(), has_glyph_query(*font().rasterizer), 1.0f);
}

void vector_pdf(benchmark::State& state, bool a3, bool one_page) {
  const Board board = poster_board(a3);
  const std::vector<SheetSpec> pages = pdf_page_specs(a3, false, one_page, 300);
  size_t bytes = 0;
  for (auto _ : state) {
    const std::vector<uint8_t> pdf = render_vector_pdf(board, 0.35f, pages, *font().rasterizer);
    bytes = pdf.size();
    benchmark::DoNotOptimize(pdf.data());
  }
  state.counters["characters"] = double(board.placements.size());
  state.counters["MB"] = double(bytes) / 1e6;
}

void BM_VectorPosterA4FourPages(benchmark::State& state) { vector_pdf(state, false, false); }
BENCHMARK(BM_VectorPosterA4FourPages)->Unit(benchmark::kMillisecond);

void BM_VectorPosterA1OnePage(benchmark::State& state) { vector_pdf(state, true, true); }
BENCHMARK(BM_VectorPosterA1OnePage)->Unit(benchmark::kMillisecond);

void BM_RasterPosterA2OnePage(benchmark::State& state) {
  const Board board = poster_board(false);
  size_t bytes = 0;
  for (auto _ : state) {
    const std::vector<uint8_t> pdf = render_poster_page_pdf(board, 0.35f, false, outline_source(*font().rasterizer), 300);
    bytes = pdf.size();
    benchmark::DoNotOptimize(pdf.data());
  }
  state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_RasterPosterA2OnePage)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace lingban
