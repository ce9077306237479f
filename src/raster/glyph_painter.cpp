#include "raster/glyph_painter.h"

#include <cmath>
#include <vector>

#include "raster/coverage_rasterizer.h"

namespace lingban {

void paint_glyph(uint8_t* data, size_t stride, const TileRect& tile, const GlyphPaths::Path& path, double x,
                 double y, double size, double rotation, const GlyphPaint& paint, GlyphScratch& scratch) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(size) || !std::isfinite(rotation) || size <= 0 ||
      size > MAX_GLYPH_PX) {
    return;
  }
  if (x - size > tile.x + tile.w || y - size > tile.y + tile.h || x + size < tile.x || y + size < tile.y) return;
  GlyphShape& shape = scratch.shape;
  Coverage& cov = scratch.cov;
  const double k = size / GLYPH_EM;
  shape_glyph(path, x - tile.x, y - tile.y, k * std::cos(rotation), k * std::sin(rotation), shape);
  if (shape.contours.empty()) return;
  // Thin strokes go with the fill as one grown outline when every contour's ink side is clear.
  std::vector<char>& left = scratch.left;
  const bool thin_ok = (paint.halo_hw > 0 && paint.halo_hw <= THIN_HALO_HW) ||
                               (paint.stroke_hw > 0 && paint.stroke_hw <= THIN_STROKE_HW)
                           ? ink_sides(shape, left)
                           : false;
  if (paint.halo_hw > 0 && paint.halo_alpha > 0 && shape_window(cov, shape, paint.halo_hw + 1, tile)) {
    // Under the opaque fill only the outer half of the halo shows.
    if (thin_ok && paint.halo_hw <= THIN_HALO_HW) {
      cover_dilated(cov, shape, paint.halo_hw, left);
      cov.composite(data, stride, paint.halo, paint.halo_alpha, true);
    } else {
      cover_stroke(cov, shape, paint.halo_hw, scratch.segments);
      cov.composite(data, stride, paint.halo, paint.halo_alpha);
    }
  }
  // The fill and the bold stroke share a colour: one pass over the pixels; a thin stroke and
  // the fill as one dilated outline, a wider one as a second layer.
  const bool stroke = paint.stroke_hw > 0;
  const bool thin = stroke && thin_ok && paint.stroke_hw <= THIN_STROKE_HW;
  const int layers = stroke && !thin ? 2 : 1;
  if (shape_window(cov, shape, (stroke ? paint.stroke_hw : 0) + 1, tile, layers)) {
    if (thin) {
      cover_dilated(cov, shape, paint.stroke_hw, left);
    } else {
      cover_fill(cov, shape);
      if (stroke) {
        cov.layer(1);
        cover_stroke(cov, shape, paint.stroke_hw, scratch.segments);
      }
    }
    cov.composite(data, stride, paint.colour, 1.0, thin);
  }
}

}  // namespace lingban
