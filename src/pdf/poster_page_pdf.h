// The whole poster on one raster page of its full size (poster_page_spec: A2 for A4 sheets, A1
// for A3 sheets), a grey image like the sheets of the raster PDF. The page is drawn in strips of
// bands so that only one strip of colour pixels and the grey page are held at once (an A1 page at
// 300 dpi is 7016 × 9933 grey samples, about 70 MB). Nothing here fails: the caller checks memory
// first with poster_page_memory_error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "layout/board.h"
#include "raster/glyph_paths.h"

namespace lingban {

// Empty when the one-page poster at `dpi` fits in memory (counted as one colour image of the
// page's size, more than the grey page, a strip and the compressed copy need together).
std::string poster_page_memory_error(bool a3, float dpi);

// The PDF file of the poster on one page, drawn on a budget of `threads` (0: drawing_threads());
// the bytes do not depend on it. `outlines` must be safe to call from several threads at once.
std::vector<uint8_t> render_poster_page_pdf(const Board& board, float bold, bool a3, const OutlineSource& outlines,
                                            float dpi, unsigned threads = 0);

}  // namespace lingban
