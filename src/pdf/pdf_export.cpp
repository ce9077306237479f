#include "pdf/pdf_export.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "pdf/pdf_writer.h"
#include "raster/glyph_rasterizer.h"
#include "raster/page_images.h"

namespace lingban {

unsigned pdf_sheets_at_once(bool single, unsigned threads) {
  if (threads == 0) threads = drawing_threads();
  return std::min<unsigned>(threads, unsigned(sheet_count(single)));
}

std::vector<uint8_t> render_pdf(const Board& board, float bold, bool a3, bool single, const OutlineSource& outlines,
                                float dpi, unsigned threads) {
  const size_t count = sheet_count(single);
  std::vector<PdfPage> pages(count);
  std::atomic<size_t> next{0};

  // Each worker owns one pixel buffer and one outline map, and takes sheets until none is left:
  // draw, keep the green channel, compress, and let the pixels be drawn over by its next sheet.
  const unsigned total = threads == 0 ? drawing_threads() : threads;
  const unsigned at_once = pdf_sheets_at_once(single, threads);
  // Fewer sheets than threads (a single sheet): the rest draw bands of the sheets.
  const unsigned per_sheet = std::max(1u, total / at_once);
  auto worker = [&] {
    GlyphPaths paths(outlines);
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> grey;
    for (size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
      const SheetSpec spec = sheet_spec(a3, single, dpi, i);
      const uint32_t w = std::max<uint32_t>(spec.width_px, 1), h = std::max<uint32_t>(spec.height_px, 1);
      const size_t n = size_t{w} * h;
      pixels.resize(n * 4);
      paint_sheet(ArgbCanvas{pixels.data(), w, h, size_t{w} * 4}, board, bold, spec, paths, per_sheet);
      grey.resize(n);
      argb_green(pixels.data(), n, grey.data());
      PdfPage& page = pages[i];
      page.width_px = w;
      page.height_px = h;
      page.width_mm = spec.width_mm;
      page.height_mm = spec.height_mm;
      page.zlib_samples = zlib_compress(grey);
    }
  };

  std::vector<std::thread> helpers;
  for (unsigned t = 1; t < at_once; ++t) helpers.emplace_back(worker);
  worker();
  for (std::thread& t : helpers) t.join();
  return write_pdf(pages);
}

std::vector<uint8_t> render_pdf(const Board& board, float bold, bool a3, bool single, const GlyphRasterizer& font,
                                float dpi, unsigned threads) {
  return render_pdf(board, bold, a3, single, outline_source(font), dpi, threads);
}

}  // namespace lingban
