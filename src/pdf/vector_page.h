// One sheet of a paper board as a PDF content stream of vector shapes: the same board, margins,
// cut lines and label as the sheet image (page_images.h), drawn with the widths and colours of
// board_strokes.h, and every character also written to the invisible text layer (pdf_font.h).
// Units: the stream sets up millimetres from the sheet's top-left corner, y downward; minimum
// line widths are those of the raster drawing at the sheet's resolution (SheetSpec::scale).
// Nothing here fails: shapes with non-finite or absurd geometry are left out, as in the raster.
#pragma once

#include <string>

#include "layout/board.h"
#include "pdf/glyph_ink.h"
#include "pdf/pdf_font.h"
#include "raster/page_images.h"

namespace lingban {

// What a vector page needs besides the board: where glyph paths and text codes come from.
struct VectorPageTools {
  GlyphInk& ink;
  TextLayerFonts& fonts;
};

// The content stream of `sheet` (its size in points from mm_to_points) for the board in the paper
// style with `bold`: the bold stroke has the same share of every character's em. Characters wholly under the margins are left out; a character's text goes
// on the page that shows its centre.
std::string vector_page_content(const Board& board, float bold, const SheetSpec& sheet, VectorPageTools& tools);

}  // namespace lingban
