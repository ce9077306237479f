#include "raster/cairo_canvas.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/parallel_for.h"
#include "raster/glyph_painter.h"

namespace lingban {

namespace {

// Draws one tile: a Cairo surface over the tile's pixels of the canvas, a context translated to
// canvas pixels, `draw`, then the pixels flushed back; then `after`.
void draw_tile(const ArgbCanvas& canvas, const TileRect& tile,
               const std::function<void(cairo_t*, const TileRect&)>& draw,
               const std::function<void(const TileRect&)>& after) {
  const uint32_t x0 = uint32_t(tile.x), y0 = uint32_t(tile.y), w = uint32_t(tile.w), h = uint32_t(tile.h);
  uint8_t* origin = canvas.row(y0) + size_t{x0} * 4;
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(origin, CAIRO_FORMAT_ARGB32, int(w), int(h), int(canvas.stride));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "draw_tiles: cannot wrap a %u x %u tile: %s\n", w, h,
                 cairo_status_to_string(cairo_surface_status(surface)));
    std::abort();
  }
  cairo_t* cr = cairo_create(surface);
  cairo_set_miter_limit(cr, 4.0);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, -tile.x, -tile.y);
  cairo_set_matrix(cr, &m);
  draw(cr, tile);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  if (after) after(tile);
}

}  // namespace

void draw_tiles(const ArgbCanvas& canvas, const std::function<void(cairo_t*, const TileRect&)>& draw, unsigned threads,
                const std::function<void(const TileRect&)>& after) {
  // The cut depends on the picture's size only, so the picture is the same whatever the number
  // of threads or strips.
  const std::vector<TileRect> tiles = canvas_tiles(canvas);
  parallel_for(tiles.size(), threads, [&](size_t i, unsigned) { draw_tile(canvas, tiles[i], draw, after); });
}

TilePixels begin_direct(cairo_t* cr) {
  cairo_surface_t* target = cairo_get_target(cr);
  cairo_surface_flush(target);
  return {cairo_image_surface_get_data(target), size_t(cairo_image_surface_get_stride(target))};
}

void end_direct(cairo_t* cr) { cairo_surface_mark_dirty(cairo_get_target(cr)); }

void fill_glyph(cairo_t* cr, const TileRect& tile, const GlyphPaths::Path& path, double x, double y, double size,
                double rotation, Rgb colour, double stroke_px) {
  const TilePixels px = begin_direct(cr);
  GlyphPaint paint;
  paint.colour = colour;
  paint.stroke_hw = stroke_px > 0 ? stroke_px / 2 : 0;
  GlyphScratch scratch;
  paint_glyph(px.data, px.stride, tile, path, x, y, size, rotation, paint, scratch);
  end_direct(cr);
}

}  // namespace lingban
