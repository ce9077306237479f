// One sheet of a paper board as an image: the one place the PNG files of paper boards are drawn.
#pragma once

#include <cstddef>

#include "layout/board.h"
#include "raster/board_image.h"
#include "raster/image.h"

namespace lingban {

// Sheet `index` (see sheet_spec) of a paper board at `dpi` as a premultiplied RGBA image, drawn in
// the paper style with the given bold on up to `threads` threads. The caller checks the size with
// sheets_memory_error first; the pixels do not depend on `threads`.
Image render_sheet_image(const Board& board, float bold, bool a3, bool single, float dpi, size_t index,
                         GlyphPaths& paths, unsigned threads);

}  // namespace lingban
