// Board rendering and export: preview-sized renders, 300 dpi sheets, grey compression and the
// whole poster PDF, with zlib level 6 alone on the same grey samples for comparison.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <vector>

#include "gen/word_library.h"
#include "layout/placement.h"
#include "pdf/pdf_export.h"
#include "pdf/pdf_writer.h"
#include "raster/board_image.h"
#include "raster/glyph_rasterizer.h"
#include "raster/page_images.h"
#include "raster/png_writer.h"

namespace lingban {
namespace {

const LoadedFont& font() {
  static const LoadedFont f = load_font("標楷體");
  return f;
}

const Board& poster_board() {
  static const Board b = [] {
    BoardSettings s(42);
    s.mode = LayoutMode::Poster;
    return place_board(s, LayoutMode::Poster, builtin_word_sources(), has_glyph_query(*font().rasterizer), 1.0f);
  }();
  return b;
}

// The poster's four 300 dpi sheets reduced to grey, computed once.
const std::vector<std::vector<uint8_t>>& poster_greys() {
  static const std::vector<std::vector<uint8_t>> greys = [] {
    std::vector<std::vector<uint8_t>> out;
    for (const PageImage& p : render_pages(poster_board(), 0.35f, false, false, *font().rasterizer, 300)) {
      out.push_back(grey_samples(p));
    }
    return out;
  }();
  return greys;
}

// The preview: the poster board (669 characters) fitted to 1000 px wide, about 1000 × 1450.
void BM_PreviewRender(benchmark::State& state) {
  const Board& b = poster_board();
  const float scale = 1000.0f / b.page_w;
  const uint32_t h = uint32_t(b.page_h * scale);
  size_t chars = 0;
  for (auto _ : state) {
    Image im = render_board(b, *font().rasterizer, paper_style(float(state.range(0)) / 100), 0, 0, scale, 1000, h);
    benchmark::DoNotOptimize(im.pixels.data());
    chars = b.placements.size();
  }
  state.counters["characters"] = double(chars);
  state.counters["height"] = double(h);
}
BENCHMARK(BM_PreviewRender)->Arg(35)->Arg(0)->Unit(benchmark::kMillisecond);

// The same preview on a faded screen style: halo strokes on every character.
void BM_PreviewRenderFaded(benchmark::State& state) {
  const Board& b = poster_board();
  const float scale = 1000.0f / b.page_w;
  const uint32_t h = uint32_t(b.page_h * scale);
  for (auto _ : state) {
    Image im = render_board(b, *font().rasterizer, screen_style(0, 0.35f, 0.4f), 0, 0, scale, 1000, h);
    benchmark::DoNotOptimize(im.pixels.data());
  }
}
BENCHMARK(BM_PreviewRenderFaded)->Unit(benchmark::kMillisecond);

// One 300 dpi A4 poster sheet drawn into its buffer (no conversion).
void BM_PosterSheetPaint(benchmark::State& state) {
  const SheetSpec geom = sheet_spec(false, false, 300, size_t(state.range(0)));
  std::vector<uint8_t> px(size_t{geom.width_px} * geom.height_px * 4);
  for (auto _ : state) {
    GlyphPaths paths(outline_source(*font().rasterizer));
    paint_sheet(ArgbCanvas{px.data(), geom.width_px, geom.height_px, size_t{geom.width_px} * 4}, poster_board(),
                0.35f, geom, paths);
    benchmark::DoNotOptimize(px.data());
  }
}
BENCHMARK(BM_PosterSheetPaint)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_GreyExtract(benchmark::State& state) {
  const SheetSpec geom = sheet_spec(false, false, 300, 0);
  const size_t n = size_t{geom.width_px} * geom.height_px;
  std::vector<uint8_t> px(n * 4, 255), grey(n);
  for (auto _ : state) {
    argb_green(px.data(), n, grey.data());
    benchmark::DoNotOptimize(grey.data());
  }
}
BENCHMARK(BM_GreyExtract)->Unit(benchmark::kMillisecond);

// The four grey pages compressed one after the other as the export does it (page_samples_stream:
// pieces, runs only), the pieces of each page on 1 or 2 threads.
void BM_PosterCompressOurs(benchmark::State& state) {
  const auto& greys = poster_greys();
  const unsigned threads = unsigned(state.range(0));
  PieceStream stream(piece_method(PieceContent::GreyPage));
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const auto& g : greys) bytes += page_samples_stream(g, threads, stream).size();
  }
  state.counters["compressed_kB"] = double(bytes) / 1024;
}
BENCHMARK(BM_PosterCompressOurs)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// As the export compressed them before: each page whole, in one pass, with libdeflate level 6.
void BM_PosterCompressWholeLibdeflate6(benchmark::State& state) {
  const auto& greys = poster_greys();
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const auto& g : greys) bytes += zlib_compress(g).size();
  }
  state.counters["compressed_kB"] = double(bytes) / 1024;
}
BENCHMARK(BM_PosterCompressWholeLibdeflate6)->Unit(benchmark::kMillisecond);

// zlib itself at level 6 on the same samples: the reference the export is measured against.
void BM_PosterCompressZlib6(benchmark::State& state) {
  const auto& greys = poster_greys();
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const auto& g : greys) {
      uLongf n = compressBound(uLong(g.size()));
      std::vector<uint8_t> out(n);
      compress2(out.data(), &n, g.data(), uLong(g.size()), 6);
      bytes += n;
    }
  }
  state.counters["compressed_kB"] = double(bytes) / 1024;
}
BENCHMARK(BM_PosterCompressZlib6)->Unit(benchmark::kMillisecond);

// The PNG encoder alone (straight alpha, as a screen board: rows filtered for runs, ISA-L pieces)
// on the poster board drawn 3840 px wide (about 3840 × 5570), on 1 or 2 threads.
void BM_PngEncode(benchmark::State& state) {
  static const Image im = [] {
    const Board& b = poster_board();
    const float scale = 3840.0f / b.page_w;
    return render_board(b, *font().rasterizer, paper_style(0.35f), 0, 0, scale, 3840, uint32_t(b.page_h * scale));
  }();
  PngOptions options;
  options.threads = unsigned(state.range(0));
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    const ErrorText err = encode_png(im, options, [&](std::span<const uint8_t> b) {
      bytes += b.size();
      return true;
    });
    if (!err.empty()) state.SkipWithError(err.c_str());
  }
  state.counters["file_kB"] = double(bytes) / 1024;
  state.counters["raw_MB"] = double(im.pixels.size()) / 1e6;
}
BENCHMARK(BM_PngEncode)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole poster PDF in memory: four 300 dpi sheets drawn, reduced and compressed in
// parallel, then laid out.
void BM_PosterPdf(benchmark::State& state) {
  const unsigned threads = unsigned(state.range(0));
  size_t bytes = 0;
  for (auto _ : state) bytes = render_pdf(poster_board(), 0.35f, false, false, *font().rasterizer, 300, threads).size();
  state.counters["file_kB"] = double(bytes) / 1024;
}
BENCHMARK(BM_PosterPdf)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sequential path: render_pages then write_pdf.
void BM_PosterPdfSequential(benchmark::State& state) {
  for (auto _ : state) {
    auto pdf = write_pdf(render_pages(poster_board(), 0.35f, false, false, *font().rasterizer, 300));
    benchmark::DoNotOptimize(pdf.data());
  }
}
BENCHMARK(BM_PosterPdfSequential)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace lingban
