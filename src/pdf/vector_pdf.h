// Paper boards as vector PDF: the same pages, sizes, margins, cut lines and labels as the raster
// PDF (pdf_export.h), the board drawn as shapes (vector_page.h) with an invisible text layer, and
// the whole poster on one page of its full size. The file's bytes depend only on the board, the
// bold, the product and the font's outlines: no date, no random identifier. Nothing here fails;
// a character without an outline is left out.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/board.h"
#include "raster/glyph_paths.h"
#include "raster/page_images.h"

namespace lingban {

class GlyphRasterizer;

// The pages of a PDF of a paper board: the sheets (sheet_spec), or for `one_page` on the poster
// the whole poster on one page (poster_page_spec). The single sheet is one page already:
// `one_page` changes nothing there.
std::vector<SheetSpec> pdf_page_specs(bool a3, bool single, bool one_page, float dpi);

// The vector PDF of those pages. Each page's resolution (SheetSpec::scale) is the raster
// drawing's: its minimum line widths are kept so that both look alike at that resolution.
std::vector<uint8_t> render_vector_pdf(const Board& board, float bold, const std::vector<SheetSpec>& pages,
                                       const OutlineSource& outlines);
std::vector<uint8_t> render_vector_pdf(const Board& board, float bold, const std::vector<SheetSpec>& pages,
                                       const GlyphRasterizer& font);

}  // namespace lingban
