#include "pdf/poster_page_pdf.h"

#include <algorithm>

#include "pdf/pdf_writer.h"
#include "platform/page_buffer.h"
#include "platform/parallel_for.h"
#include "raster/board_image.h"
#include "raster/image.h"
#include "raster/page_images.h"

namespace lingban {

std::string poster_page_memory_error(bool a3, float dpi) {
  const SheetSpec s = poster_page_spec(a3, dpi);
  return image_memory_error(s.width_px, s.height_px, 1);
}

std::vector<uint8_t> render_poster_page_pdf(const Board& board, float bold, bool a3, const OutlineSource& outlines,
                                            float dpi, unsigned threads) {
  const SheetSpec geom = poster_page_spec(a3, dpi);
  const unsigned budget = std::max(1u, threads == 0 ? drawing_threads() : threads);
  const uint32_t w = std::max<uint32_t>(geom.width_px, 1), h = std::max<uint32_t>(geom.height_px, 1);
  // One band per thread at a time: the strip holds `budget` bands.
  const uint32_t rows = uint32_t(std::min<uint64_t>(uint64_t{band_rows(h)} * budget, h));
  // Both buffers uncleared (every byte is drawn over before it is read) and in large pages;
  // every band turns grey on the thread that drew it, as soon as it is drawn.
  PageBuffer strip_buffer, grey_buffer;
  uint8_t* strip = strip_buffer.at_least(size_t{w} * rows * 4);
  uint8_t* grey = grey_buffer.at_least(size_t{w} * h);
  GlyphPaths paths(outlines);
  for (uint32_t y0 = 0; y0 < h; y0 += rows) {
    const uint32_t y1 = std::min(h, y0 + rows);
    const ArgbCanvas canvas{strip, w, h, size_t{w} * 4, y0, y1};
    paint_sheet(canvas, board, bold, geom, paths, budget, [&](const TileRect& tile) {
      const auto x = uint32_t(tile.x), tw = uint32_t(tile.w);
      for (auto y = uint32_t(tile.y); y < uint32_t(tile.y + tile.h); ++y) {
        argb_green(canvas.row(y) + size_t{x} * 4, tw, grey + size_t{w} * y + x);
      }
    });
  }
  strip_buffer = PageBuffer();
  std::vector<PdfPage> pages(1);
  pages[0].width_px = w;
  pages[0].height_px = h;
  pages[0].width_mm = geom.width_mm;
  pages[0].height_mm = geom.height_mm;
  PieceStream stream(piece_method(PieceContent::GreyPage));
  pages[0].zlib_samples = page_samples_stream(std::span<const uint8_t>(grey, size_t{w} * h), budget, stream);
  grey_buffer = PageBuffer();
  return write_pdf(pages);
}

}  // namespace lingban
