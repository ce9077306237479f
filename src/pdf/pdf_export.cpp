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
  // Each worker owns one strip of pixels and one outline map, and takes sheets until none is
  // left: each sheet is drawn strip by strip (a band at a time), every strip reduced to grey at
  // once, and the grey page compressed as a whole.
  auto worker = [&] {
    GlyphPaths paths(outlines);
    std::vector<uint8_t> strip;
    std::vector<uint8_t> grey;
    for (size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
      const SheetSpec geom = sheet_spec(a3, single, dpi, i);
      const uint32_t w = std::max<uint32_t>(geom.width_px, 1), h = std::max<uint32_t>(geom.height_px, 1);
      // Strips of `per_sheet` bands, so that that many threads can share a strip.
      const uint32_t rows = std::min<uint64_t>(uint64_t{band_rows(h)} * per_sheet, h);
      strip.resize(size_t{w} * rows * 4);
      grey.resize(size_t{w} * h);
      for (uint32_t y0 = 0; y0 < h; y0 += rows) {
        const uint32_t y1 = std::min(h, y0 + rows);
        paint_sheet(ArgbCanvas{strip.data(), w, h, size_t{w} * 4, y0, y1}, board, bold, geom, paths, per_sheet);
        argb_green(strip.data(), size_t{w} * (y1 - y0), grey.data() + size_t{w} * y0);
      }
      PdfPage& page = pages[i];
      page.width_px = w;
      page.height_px = h;
      page.width_mm = geom.width_mm;
      page.height_mm = geom.height_mm;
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
