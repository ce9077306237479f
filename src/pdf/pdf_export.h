// Paper boards straight to PDF: the sheets are drawn, reduced to grey and compressed in parallel
// (parallel_for, the budget shared by split_threads), then laid out in page order. Nothing here
// fails: the caller checks memory first (sheets_memory_error with pdf_sheets_at_once sheets).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "layout/board.h"
#include "raster/board_image.h"

namespace lingban {

class GlyphRasterizer;

// The PDF file of the board's sheets at `dpi` (the same bytes as write_pdf of render_pages),
// drawing on a budget of `threads` (0: drawing_threads()); the bytes do not depend on it.
// `outlines` must be safe to call from several threads at once (the font's source is).
std::vector<uint8_t> render_pdf(const Board& board, float bold, bool a3, bool single, const OutlineSource& outlines,
                                float dpi, unsigned threads = 0);
std::vector<uint8_t> render_pdf(const Board& board, float bold, bool a3, bool single, const GlyphRasterizer& font,
                                float dpi, unsigned threads = 0);

// How many sheets render_pdf draws at once for this product with `threads` (0: drawing_threads()).
unsigned pdf_sheets_at_once(bool single, unsigned threads = 0);

}  // namespace lingban
