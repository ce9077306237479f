// coverage_rasterizer — the anti-aliased polygon filler that draws every character.
//
// WHAT IT COMPUTES
//   A glyph path (em units, see glyph_paths.h) is placed on a tile, flattened into polygons
//   (GlyphShape), and its edges are accumulated into a Coverage window. Coverage is exact-area
//   anti-aliasing: every edge adds the signed area it sweeps to the cells it crosses, and a running
//   sum along each row gives every pixel the winding-weighted area of it that the polygons cover.
//   The fill rule is non-zero: a pixel's coverage is |sum| clamped to 1, so parts of one shape that
//   overlap do not count twice and a hole wound the other way cancels its outer contour. Coverage
//   then composites one opaque colour, source-over, onto premultiplied ARGB32 pixels (tiles.h),
//   the alpha byte being round(coverage × 255) (times an overall alpha) and every channel mixed
//   with rounding; full coverage writes the colour as it is.
//
//   Three ways to turn a shape into edges:
//     cover_fill     the shape itself;
//     cover_stroke   a stroke of width 2·hw along every contour: butt caps, round joins;
//     cover_dilated  the fill grown outward by hw, for thin strokes drawn with their fill in
//                    one pass (composite with positive_only = true).
//
// TOLERANCES (against the exact shapes, and as measured against Cairo)
//   - Curves are flattened in device pixels to chords no farther than FLATTEN_TOLERANCE_PX (0.2 px)
//     from the curve (Wang's bound), at most MAX_CURVE_SEGMENTS (256) chords per cubic.
//   - Strokes: the round join is a bevel wedge plus a polygonal disc; the wedge is left out while
//     the gap it fills is thinner than 0.05 px, the disc while the bevel lies within 0.2 px of the
//     round join, and the disc has as many sides as keep it within 0.2 px of the circle (6 to 64).
//   - cover_dilated moves every point along the bisector of its edges' outward normals. Where
//     the walk turns away from the ink's side (cross product of the edges < 0) and the miter
//     point would lie beyond 0.2 px of the circle of radius hw, it puts points on that circle;
//     elsewhere it takes the miter point, at most 4·hw from the corner. So the corners it rounds
//     are the concave ones, and convex corners get their miter point: a 4 × 4 square grown by
//     0.5 px comes out 5 × 5 with square corners (25.02 px² of coverage where the round-cornered
//     outline has 24.79), and at a sharp convex corner the grown outline reaches up to 4·hw from
//     the corner where the exact one reaches hw. It stands in for fill + stroke only up to
//     THIN_STROKE_HW (0.5 px); the code's own estimate of its difference from the exact stroke is
//     below a tenth of a pixel, which sharp convex corners exceed (see above). A halo lies under its
//     opaque fill, which hides what the grown outline does inside the ink, so it may be grown up
//     to THIN_HALO_HW (1.25 px).
//   - Where parts of one shape overlap inside a pixel, the clamp applies to the sum of their areas,
//     not to the area of their union, so such pixels come out darker than exact: the pieces of a
//     1 px stroke around a 4 × 4 square drawn off the pixel grid sum to 16.46 px² of coverage
//     where the stroke covers 15.5 (both figures from raster_test_coverage's shapes).
//   - Accumulation is in float; the sub-pixel area of an edge is exact up to that rounding.
//   - Measured once against Cairo 1.16's cairo_fill (default antialias, tolerance 0.1) of the
//     same cubic paths, non-zero rule, white on transparent: 105 common characters of AR PL UKai
//     TW at 12, 24, 48, 96 and 200 px per em, centred off the pixel grid. Over the pixels either
//     inked, the alpha bytes differ by 1.5 (200 px) to 3.8 (24 px) levels of 255 on average and
//     by at most 57, at single edge pixels; 13 % (200 px) to 37 % (24 px) of them by more than 2.
//     Part of it is the flattening: chords here lie up to 0.2 px from the curve, Cairo's up to
//     0.1 px. No figure of it is relied on: characters are never filled by Cairo.
//
// HOW TO CALL IT
//   GlyphShape shape;                  // reuse both between glyphs: they keep their memory
//   Coverage cov;
//   const double k = size_px / GLYPH_EM;
//   shape_glyph(path, cx - tile.x, cy - tile.y, k * std::cos(rot), k * std::sin(rot), shape);
//   if (shape_window(cov, shape, 1.0, tile)) {   // false: nothing of it on the tile
//     cover_fill(cov, shape);
//     cov.composite(tile_pixels, stride, Rgb{0, 0, 0}, 1.0);   // also clears the window
//   }
//
// Nothing here fails or allocates per pixel; non-finite input is the caller's to keep out
// (glyph_painter.h does). A Coverage and a GlyphShape belong to one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "raster/board_style.h"
#include "raster/glyph_paths.h"
#include "raster/tiles.h"

namespace lingban {

// Largest distance of a flattened curve from the true one, in pixels.
inline constexpr double FLATTEN_TOLERANCE_PX = 0.2;
// Most chords one cubic is cut into.
inline constexpr int MAX_CURVE_SEGMENTS = 256;
// Strokes of at most this half-width (pixels) are drawn with their fill as one dilated outline.
inline constexpr double THIN_STROKE_HW = 0.5;
// Halos of at most this half-width (pixels) are drawn as a dilated outline.
inline constexpr double THIN_HALO_HW = 1.25;

// A glyph transformed to tile pixels and flattened: contours of points. Points repeating the one
// before (and a closing point repeating the first) are dropped, so every edge has a length;
// contours of fewer than two points are dropped too.
struct GlyphShape {
  struct Contour {
    size_t first = 0;     // index of its first point
    size_t count = 0;     // number of its points
    bool closed = false;  // ended by Close (a fill closes every contour anyway)
  };
  std::vector<double> xy;  // x0, y0, x1, y1, ...
  std::vector<Contour> contours;
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;  // bounding box of the points

  size_t points() const { return xy.size() / 2; }
  double x(size_t i) const { return xy[2 * i]; }
  double y(size_t i) const { return xy[2 * i + 1]; }
};

// Transforms the em-space path by p ↦ (x, y) + [a −b; b a] · p (a scale and rotation, then the
// placement in tile pixels) and flattens its curves into `out`.
void shape_glyph(const GlyphPaths::Path& path, double x, double y, double a, double b, GlyphShape& out);

// The coverage accumulator: one or two layers of float cells over a window of whole tile pixels.
// Edges left of the window count at its left border; edges right of it and above or below it do
// not matter.
class Coverage {
 public:
  // Starts a shape in the window [x0, x1) × [y0, y1) of tile pixels, with one or two layers
  // (two shapes of one colour composited as if one after the other). False when it is empty.
  bool begin(int x0, int y0, int x1, int y1, int layers = 1);
  // Edges that follow go to layer `i`.
  void layer(int i) { layer_ = acc_.data() + plane_ * size_t(i); }

  // One edge, in tile pixels. Its direction gives the sign of the winding it adds.
  void line(double ax, double ay, double bx, double by);

  // Composites `colour` at `alpha` times the coverage, source-over, onto premultiplied ARGB32
  // words of the tile (data at the tile's pixel (0, 0)); with two layers the coverage is
  // 1 − (1 − c1)(1 − c2), as if each were composited in turn. Leaves the buffer cleared.
  // `positive_only`: only winding of one sense counts as ink — that of polygons whose ink lies
  // to the left of their edges (along (−dy, dx)); the other sense counts as nothing.
  void composite(uint8_t* data, size_t stride, Rgb colour, double alpha, bool positive_only = false);

 private:
  // Cells are kept in groups of GROUP rows, column by column: the GROUP cells of one column lie
  // side by side, so that composite() runs the sums of GROUP rows at once, each row's sum added
  // in the same order as one row alone would.
  static constexpr int GROUP = 8;

  // An edge inside the window horizontally (0 ≤ x ≤ w, up to rounding).
  void line_in(double ax, double ay, double bx, double by);
  // Cell (0, y) of the current layer; cell (x, y) is GROUP × x further.
  float* cell_row(int y) const {
    return layer_ + size_t(y / GROUP) * stride_ * GROUP + size_t(y % GROUP);
  }

  int x0_ = 0, y0_ = 0;  // the window's top-left pixel in the tile
  int w_ = 0, h_ = 0;    // the window's width and height
  int layers_ = 1;
  size_t stride_ = 0;  // cells per row: the width and two cells the rightmost edges spill into
  size_t plane_ = 0;   // cells per layer: whole groups of rows
  std::vector<float> acc_;
  float* layer_ = nullptr;     // the layer edges go to
  std::vector<uint8_t> alpha_;  // composite()'s alpha bytes of one group of rows
};

// Begins the window of a shape grown by `grow` pixels, within the tile. False when it is empty.
bool shape_window(Coverage& cov, const GlyphShape& shape, double grow, const TileRect& tile, int layers = 1);

// Non-zero fill of the contours (each closed implicitly).
void cover_fill(Coverage& cov, const GlyphShape& shape);

// A stroke of width 2 × hw with butt caps and round joins: the union of one rectangle per
// segment, the wedge between the rectangles of two segments at each joint (a bevel), and a
// disc there where the bevel would differ visibly from the round join. Every piece turns the
// same way, so that where pieces overlap they add up instead of cancelling. Nothing for hw ≤ 0.
void cover_stroke(Coverage& cov, const GlyphShape& shape, double hw);
// The same with the caller's buffer for the segments' lengths and normals (kept between calls,
// so that it is not allocated for every glyph).
struct StrokeSegment {
  double dx, dy, len, nx, ny;
};
void cover_stroke(Coverage& cov, const GlyphShape& shape, double hw, std::vector<StrokeSegment>& segments);

// For each contour, whether its ink lies to the left of its edges (along (−dy, dx)). Fonts turn
// all outer contours one way and holes the other, so the ink lies on the same side of every edge:
// the side where the largest contour (an outer one) has its inside. False for a glyph without
// area, which the caller then draws with the exact stroke. (A font breaking the rule would see a
// stray contour thinned by the stroke instead of thickened: at most half a pixel.)
bool ink_sides(const GlyphShape& shape, std::vector<char>& left);

// The fill of the outline grown outward by hw: each point moves along the bisector of its two
// edges' outward normals (see TOLERANCES above for the corners). Every contour is
// walked with its ink on the left (`left[c]` from ink_sides says whether it already is), so that
// the grown outline's ink is exactly where its winding is positive: the loops that form where a
// concave curve is tighter than hw wind the other way and add nothing (composite with
// positive_only).
void cover_dilated(Coverage& cov, const GlyphShape& shape, double hw, const std::vector<char>& left);

}  // namespace lingban
