#include "pdf/pdf_export.h"

#include <algorithm>
#include <memory>

#include "pdf/pdf_writer.h"
#include "platform/page_buffer.h"
#include "platform/parallel_for.h"
#include "raster/glyph_rasterizer.h"
#include "raster/page_images.h"

namespace lingban {

namespace {

ThreadSplit pdf_split(bool single, unsigned threads) {
  return split_threads(sheet_count(single), threads == 0 ? drawing_threads() : threads);
}

// What one worker keeps from sheet to sheet: its outline cache, its compressor, one strip of
// pixels and one grey page, drawn over by its next sheet. Both are left uncleared (every byte is
// drawn over before it is read) and in large pages, so that they cost few page faults.
struct SheetBuffers {
  std::unique_ptr<GlyphPaths> paths;
  PieceStream stream{piece_method(PieceContent::GreyPage)};
  PageBuffer strip;
  PageBuffer grey;
};

// One sheet as a compressed grey page: drawn strip by strip (`per_sheet` bands at a time, so
// that many threads share a strip), every band reduced to grey by the thread that drew it as
// soon as it is finished, and the grey page compressed in pieces by the same `per_sheet` threads.
PdfPage grey_page(const Board& board, float bold, const SheetSpec& geom, unsigned per_sheet, SheetBuffers& buf) {
  const uint32_t w = std::max<uint32_t>(geom.width_px, 1), h = std::max<uint32_t>(geom.height_px, 1);
  const uint32_t rows = std::min<uint64_t>(uint64_t{band_rows(h)} * per_sheet, h);
  uint8_t* strip = buf.strip.at_least(size_t{w} * rows * 4);
  uint8_t* grey = buf.grey.at_least(size_t{w} * h);
  for (uint32_t y0 = 0; y0 < h; y0 += rows) {
    const uint32_t y1 = std::min(h, y0 + rows);
    const ArgbCanvas canvas{strip, w, h, size_t{w} * 4, y0, y1};
    paint_sheet(canvas, board, bold, geom, *buf.paths, per_sheet, [&](const TileRect& tile) {
      const auto x = uint32_t(tile.x), tw = uint32_t(tile.w);
      for (auto y = uint32_t(tile.y); y < uint32_t(tile.y + tile.h); ++y) {
        argb_green(canvas.row(y) + size_t{x} * 4, tw, grey + size_t{w} * y + x);
      }
    });
  }
  PdfPage page;
  page.width_px = w;
  page.height_px = h;
  page.width_mm = geom.width_mm;
  page.height_mm = geom.height_mm;
  page.zlib_samples = page_samples_stream(std::span<const uint8_t>(grey, size_t{w} * h), per_sheet, buf.stream);
  return page;
}

}  // namespace

unsigned pdf_sheets_at_once(bool single, unsigned threads) { return pdf_split(single, threads).at_once; }

std::vector<uint8_t> render_pdf(const Board& board, float bold, bool a3, bool single, const OutlineSource& outlines,
                                float dpi, unsigned threads) {
  const size_t count = sheet_count(single);
  // Fewer sheets than threads (a single sheet): the rest draw bands of the sheets.
  const ThreadSplit split = pdf_split(single, threads);
  std::vector<PdfPage> pages(count);
  std::vector<SheetBuffers> buffers(split.at_once);
  parallel_for(count, split.at_once, [&](size_t i, unsigned worker) {
    SheetBuffers& buf = buffers[worker];
    if (!buf.paths) buf.paths = std::make_unique<GlyphPaths>(outlines);
    pages[i] = grey_page(board, bold, sheet_spec(a3, single, dpi, i), split.per_item, buf);
  });
  return write_pdf(pages);
}

std::vector<uint8_t> render_pdf(const Board& board, float bold, bool a3, bool single, const GlyphRasterizer& font,
                                float dpi, unsigned threads) {
  return render_pdf(board, bold, a3, single, outline_source(font), dpi, threads);
}

}  // namespace lingban
