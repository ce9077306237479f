// Where Cairo meets the canvas — for raster/*.cpp only: no header outside raster/ includes this,
// so no caller outside sees a Cairo type.
//
// A canvas is drawn tile by tile (tiles.h), each tile through its own Cairo context over the
// canvas's pixels, translated so that callbacks draw in canvas pixels. Cairo draws the circles,
// rings, margins and cut lines; characters go straight onto the pixels with the coverage
// rasterizer, between begin_direct and end_direct. The calls here do not fail: a tile Cairo
// cannot wrap is a programming error, reported on stderr before the program aborts.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <functional>

#include "raster/board_style.h"
#include "raster/glyph_paths.h"
#include "raster/tiles.h"

namespace lingban {

struct Board;

// Runs `draw` on a cairo context for every tile of the canvas (canvas_tiles), translated so the
// callback draws in canvas pixels; then `after` (if any) for that tile, once its drawing is
// finished. With `threads` > 1 up to that many tiles are drawn at once (parallel_for hands them
// out in order), so the callbacks must then be safe to run concurrently on different tiles.
void draw_tiles(const ArgbCanvas& canvas, const std::function<void(cairo_t* cr, const TileRect& tile)>& draw,
                unsigned threads = 1, const std::function<void(const TileRect& tile)>& after = {});

// The pixels under a tile's context, for drawing on them directly: `data` at the tile's top-left
// pixel, rows of `stride` bytes. begin_direct flushes Cairo's drawing onto them; end_direct tells
// Cairo they changed.
struct TilePixels {
  uint8_t* data;
  size_t stride;
};
TilePixels begin_direct(cairo_t* cr);
void end_direct(cairo_t* cr);

// Fills an outline at a centre (pixels), em size (pixels) and clockwise rotation with an opaque
// colour, adding a stroke of `stroke_px` (0 = none) in the same colour; used for sheet labels.
void fill_glyph(cairo_t* cr, const TileRect& tile, const GlyphPaths::Path& path, double x, double y,
                double size, double rotation, Rgb colour, double stroke_px);

// paint_board (board_image.h) with `overlay` (if any) drawing over each finished tile, before
// `after`. Glyphs the overlay draws must have been fetched into `paths` beforehand. Defined in
// board_image.cpp.
void paint_board(const ArgbCanvas& canvas, const Board& board, GlyphPaths& paths, const BoardStyle& style,
                 float origin_x, float origin_y, float scale, unsigned threads,
                 const std::function<void(const TileRect& tile)>& after,
                 const std::function<void(cairo_t* cr, const TileRect& tile)>& overlay);

}  // namespace lingban
