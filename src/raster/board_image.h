// Drawing a Board into an image: paper, discs and circles, and every placed character as a
// filled vector outline, rotated and scaled. render_board makes a whole RGBA image; paint_board
// draws into an ArgbCanvas (or a strip of one) for the sheet and PDF code. Neither fails: the
// caller checks the image size with image_memory_error first, and elements with non-finite or
// absurd geometry are left out rather than drawn.
#pragma once

#include <cstdint>
#include <functional>

#include "layout/board.h"
#include "platform/parallel_for.h"  // the thread budgets paint_board takes
#include "raster/board_style.h"
#include "raster/glyph_paths.h"
#include "raster/image.h"
#include "raster/pixel_convert.h"  // for callers turning a painted canvas into file pixels
#include "raster/tiles.h"

namespace lingban {

class GlyphRasterizer;

// Draws `board` into a width × height image (0 counts as 1): board point (x, y) lands at pixel
// ((x − origin_x) × scale, (y − origin_y) × scale) and lengths are multiplied by scale. The image
// leaves premultiplied RGBA. Elements with non-finite or absurd geometry are left out rather
// than handed to the rasterizer. The caller checks the size with image_memory_error first.
Image render_board(const Board& board, const GlyphRasterizer& font, const BoardStyle& style, float origin_x,
                   float origin_y, float scale, uint32_t width, uint32_t height);
Image render_board(const Board& board, const OutlineSource& outlines, const BoardStyle& style, float origin_x,
                   float origin_y, float scale, uint32_t width, uint32_t height);

// Fills the canvas with the style's paper colour at alpha round(strength × 255), premultiplied,
// then draws the board (as render_board) with the given origin and scale, on up to `threads`
// threads. `after` (if any) runs on each finished tile (see canvas_tiles), on the thread that drew
// it, so it must then be safe to run concurrently on different tiles.
void paint_board(const ArgbCanvas& canvas, const Board& board, GlyphPaths& paths, const BoardStyle& style,
                 float origin_x, float origin_y, float scale, unsigned threads = 1,
                 const std::function<void(const TileRect& tile)>& after = {});

}  // namespace lingban
