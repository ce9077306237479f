// Painting one character onto a tile's pixels: its fill, the extra weight of a bold stroke in
// the same colour, and a translucent halo underneath, drawn with the coverage rasterizer
// (coverage_rasterizer.h). Positions and lengths are in canvas pixels. Nothing fails: a character
// with non-finite or absurd geometry, or wholly off the tile, is left out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "raster/board_style.h"
#include "raster/coverage_rasterizer.h"
#include "raster/glyph_paths.h"
#include "raster/tiles.h"

namespace lingban {

// Characters larger than this (em size in pixels) are not drawn at all: only a sliver of one
// could show, and the drawing's fixed-point reach (about ±8.3 million pixels) would be passed.
inline constexpr double MAX_GLYPH_PX = 2097152.0;

// Everything drawn for one glyph, in pixels.
struct GlyphPaint {
  Rgb colour;
  double stroke_hw = 0;  // half the bold stroke, 0 for none
  Rgb halo;
  double halo_alpha = 0;
  double halo_hw = 0;  // half the halo stroke, 0 for none
};

// The working memory of paint_glyph, kept by the caller from glyph to glyph (one per thread at
// a time) so that it grows to the largest glyph once instead of being allocated for each. It is
// the caller's rather than the thread's own: MinGW-w64 frees a thread_local object's storage
// before running its destructor when the thread ends, so thread_local objects that own memory
// corrupt the heap of the Windows program.
struct GlyphScratch {
  GlyphShape shape;
  Coverage cov;
  std::vector<char> left;
  std::vector<StrokeSegment> segments;
};

// Draws the glyph `path` centred at (x, y) (canvas pixels), `size` pixels per em, turned
// clockwise by `rotation` radians, onto the tile's premultiplied ARGB32 pixels (`data` at the
// tile's top-left pixel, rows of `stride` bytes): the halo first, then fill and stroke.
void paint_glyph(uint8_t* data, size_t stride, const TileRect& tile, const GlyphPaths::Path& path, double x,
                 double y, double size, double rotation, const GlyphPaint& paint, GlyphScratch& scratch);

}  // namespace lingban
