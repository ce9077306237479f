// Sections:
//   1. Circles through Cairo: culling, huge radii, fill and stroke
//   2. The steps of paint_board, one function each (numbered as they are drawn)
//   3. paint_board and render_board
#include "raster/board_image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "raster/board_strokes.h"
#include "raster/cairo_canvas.h"
#include "raster/glyph_painter.h"
#include "raster/glyph_rasterizer.h"

namespace lingban {

namespace {

// ---- 1. Circles through Cairo ----

// Cairo's fixed-point coordinates reach about ±8.3 million pixels. A circle larger than this is
// replaced, near the tile, by one of this radius with the same edge; lines are no wider.
constexpr double MAX_CIRCLE_PX = 2097152.0;

constexpr Rgb WHITE{255, 255, 255}, BLACK{0, 0, 0};

double luminance(Rgb c) { return (0.299 * c.r + 0.587 * c.g + 0.114 * c.b) / 255.0; }

bool finite_point(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

enum class CircleFit { Outside, CoversTile, Path };

// Puts the circle (canvas pixels) on the context's path when it comes within `reach` pixels of
// the tile. CoversTile: the whole tile lies inside the circle, `reach` inside its edge.
CircleFit circle_path(cairo_t* cr, const TileRect& t, double cx, double cy, double r, double reach) {
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r) || r <= 0) return CircleFit::Outside;
  const double x1 = t.x + t.w, y1 = t.y + t.h;
  const double ndx = std::max({t.x - cx, 0.0, cx - x1});
  const double ndy = std::max({t.y - cy, 0.0, cy - y1});
  if (std::hypot(ndx, ndy) > r + reach) return CircleFit::Outside;
  const double fdx = std::max(std::abs(cx - t.x), std::abs(cx - x1));
  const double fdy = std::max(std::abs(cy - t.y), std::abs(cy - y1));
  if (std::hypot(fdx, fdy) < r - reach) return CircleFit::CoversTile;
  if (r > MAX_CIRCLE_PX) {
    // Keep the edge where it crosses the tile: move the centre toward the tile by the radius lost.
    const double tx = t.x + t.w / 2, ty = t.y + t.h / 2;
    const double vx = tx - cx, vy = ty - cy;
    const double d = std::hypot(vx, vy);
    if (!(d > 0) || !std::isfinite(d)) return CircleFit::Outside;
    const double shift = r - MAX_CIRCLE_PX;
    cx += vx / d * shift;
    cy += vy / d * shift;
    r = MAX_CIRCLE_PX;
  }
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * std::numbers::pi);
  return CircleFit::Path;
}

// Fills a circle opaque in `colour`.
void fill_circle(cairo_t* cr, const TileRect& t, double cx, double cy, double r, Rgb colour) {
  const CircleFit fit = circle_path(cr, t, cx, cy, r, 1.0);
  if (fit == CircleFit::Outside) return;
  cairo_set_source_rgb(cr, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0);
  if (fit == CircleFit::CoversTile) {
    cairo_new_path(cr);
    cairo_rectangle(cr, t.x, t.y, t.w, t.h);
  }
  cairo_fill(cr);
}

// Strokes a circle's edge with `width` pixels, in `colour` at `alpha`.
void stroke_circle(cairo_t* cr, const TileRect& t, double cx, double cy, double r, double width, Rgb colour,
                   double alpha) {
  if (circle_path(cr, t, cx, cy, r, width / 2 + 1.0) != CircleFit::Path) {
    cairo_new_path(cr);
    return;
  }
  cairo_set_source_rgba(cr, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0, alpha);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_stroke(cr);
}

// ---- 2. The steps of paint_board ----

// Where the board lands: board point (x, y) ↦ canvas pixel ((x − origin_x) × scale, ...).
struct BoardFrame {
  double origin_x = 0, origin_y = 0;  // the board point at pixel (0, 0)
  double scale = 1;                   // pixels per board unit
  double x(float board_x) const { return (double(board_x) - origin_x) * scale; }
  double y(float board_y) const { return (double(board_y) - origin_y) * scale; }
};

// The colours that follow from the paper's strength.
struct BoardInks {
  double fade = 0;          // 1 − paper strength: how far the paper is gone
  Rgb ink;                  // board characters and outer rings
  Rgb halo;                 // under board characters and outer rings when the paper is faded
  double halo_alpha = 0;
  double bold = 0;          // extra stroke weight, 0 to 1.5
};

// 1. Paper: the style's colour at alpha round(strength × 255), premultiplied, as one ARGB word.
uint32_t paper_word(const BoardStyle& style, double strength) {
  const uint32_t paper_alpha = uint32_t(std::lround(strength * 255.0));
  auto pm = [paper_alpha](uint8_t c) { return uint32_t((c * paper_alpha + 127) / 255); };
  return (paper_alpha << 24) | (pm(style.paper.r) << 16) | (pm(style.paper.g) << 8) | pm(style.paper.b);
}

// 1. Paper over the whole tile.
void fill_paper(cairo_t* cr, const ArgbCanvas& canvas, const TileRect& tile, uint32_t word) {
  begin_direct(cr);
  for (uint32_t y = uint32_t(tile.y); y < uint32_t(tile.y + tile.h); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(canvas.row(y)) + uint32_t(tile.x);
    std::fill(row, row + uint32_t(tile.w), word);
  }
  end_direct(cr);
}

// 2. Centre discs in the style's accent.
void draw_centre_discs(cairo_t* cr, const TileRect& tile, const Board& board, const BoardFrame& f,
                       const BoardStyle& style) {
  for (const CentreDisc& d : board.centre_discs) {
    fill_circle(cr, tile, f.x(d.x), f.y(d.y), d.r * f.scale, style.accent);
  }
}

// 3. Custom-circle outlines: white disc, edge in the style's ink.
void draw_circle_outlines(cairo_t* cr, const TileRect& tile, const Board& board, const BoardFrame& f,
                          const BoardStyle& style) {
  for (const CircleOutline& c : board.circle_outlines) {
    const double r = c.r * f.scale;
    fill_circle(cr, tile, f.x(c.x), f.y(c.y), r, WHITE);
    stroke_circle(cr, tile, f.x(c.x), f.y(c.y), r, circle_outline_px(c.line_width, f.scale), style.ink, 1.0);
  }
}

// 4. Fade: a dark ink turns light when the paper is mostly gone; the halo contrasts with it.
BoardInks fade_inks(const BoardStyle& style, double strength) {
  BoardInks inks;
  inks.fade = 1.0 - strength;
  inks.ink = style.ink;
  if (inks.fade > 0.5 && luminance(inks.ink) < 0.5) inks.ink = {240, 240, 240};
  inks.halo = luminance(inks.ink) < 0.5 ? WHITE : BLACK;
  inks.halo_alpha = std::trunc(std::clamp(0.85 * inks.fade * 255.0, 0.0, 255.0)) / 255.0;
  inks.bold = bold_weight(style.bold);
  return inks;
}

// 5. Outer rings, with a halo underneath when the paper is faded.
void draw_outer_rings(cairo_t* cr, const TileRect& tile, const Board& board, const BoardFrame& f,
                      const BoardInks& inks) {
  for (const OuterRing& o : board.outer_rings) {
    const double t = outer_ring_px(o.line_width, f.scale);
    if (inks.fade > 0) {
      stroke_circle(cr, tile, f.x(o.x), f.y(o.y), o.r * f.scale, std::min(2.6 * t, MAX_LINE_PX), inks.halo,
                    inks.halo_alpha);
    }
    stroke_circle(cr, tile, f.x(o.x), f.y(o.y), o.r * f.scale, t, inks.ink, 1.0);
  }
}

// Before any tile: every outline that can show is fetched (so tiles only read the map);
// characters wholly outside the canvas are culled before any outline work.
void fetch_outlines(const ArgbCanvas& canvas, const Board& board, const BoardFrame& f, GlyphPaths& paths) {
  for (const Placement& p : board.placements) {
    const double size = double(p.size) * f.scale;
    const double x = f.x(p.x), y = f.y(p.y);
    if (!finite_point(x, y) || !std::isfinite(size) || size <= 0 || size > MAX_GLYPH_PX) continue;
    if (x - size > canvas.width || y - size > canvas.height || x + size < 0 || y + size < 0) continue;
    paths.get(p.code_point);
  }
}

// 6. Characters in placement order, drawn straight onto the pixels.
void draw_characters(cairo_t* cr, const TileRect& tile, const Board& board, const GlyphPaths& paths,
                     const BoardFrame& f, const BoardStyle& style, const BoardInks& inks) {
  const TilePixels pixels = begin_direct(cr);
  GlyphScratch scratch;
  for (const Placement& p : board.placements) {
    const double size = double(p.size) * f.scale;
    const double x = f.x(p.x), y = f.y(p.y);
    if (!finite_point(x, y) || !std::isfinite(size) || size <= 0) continue;
    if (x - size > tile.x + tile.w || y - size > tile.y + tile.h || x + size < tile.x || y + size < tile.y) {
      continue;
    }
    const GlyphPaths::Path* path = paths.find(p.code_point);
    if (!path) continue;
    GlyphPaint paint;
    paint.colour = glyph_colour(p.kind, style, inks.ink);
    paint.stroke_hw = glyph_stroke_hw(inks.bold, size);
    if (inks.fade > 0 && p.kind == KIND_BOARD) {
      paint.halo = inks.halo;
      paint.halo_alpha = inks.halo_alpha;
      paint.halo_hw = (0.035 * inks.bold + 0.07) * size / 2;
    }
    paint_glyph(pixels.data, pixels.stride, tile, *path, x, y, size, p.rotation, paint, scratch);
  }
  end_direct(cr);
}

// 7. Centre circles over everything: white disc, ring in the style's own ink, black dot.
void draw_centre_circles(cairo_t* cr, const TileRect& tile, const Board& board, const BoardFrame& f,
                         const BoardStyle& style) {
  for (const CentreCircle& c : board.centre_circles) {
    const double cx = f.x(c.x), cy = f.y(c.y);
    if (!finite_point(cx, cy)) continue;
    const double r = std::isfinite(c.r) ? std::max(double(c.r), 0.0) * f.scale : 0.0;
    fill_circle(cr, tile, cx, cy, r, WHITE);
    stroke_circle(cr, tile, cx, cy, r, centre_ring_px(c.dot_radius, f.scale), style.ink, 1.0);
    const double dot = centre_dot_px(c.dot_radius, f.scale);
    fill_circle(cr, tile, cx, cy, std::min(dot, MAX_CIRCLE_PX * 4), BLACK);
  }
}

}  // namespace

// ---- 3. paint_board and render_board ----

void paint_board(const ArgbCanvas& canvas, const Board& board, GlyphPaths& paths, const BoardStyle& style,
                 float origin_x, float origin_y, float scale, unsigned threads,
                 const std::function<void(const TileRect&)>& after,
                 const std::function<void(cairo_t*, const TileRect&)>& overlay) {
  const float paper_strength = std::isfinite(style.paper_strength) ? style.paper_strength : 1.0f;
  const double strength = std::clamp(double(paper_strength), 0.0, 1.0);
  const uint32_t paper = paper_word(style, strength);
  const bool drawable = std::isfinite(scale) && scale > 0 && std::isfinite(origin_x) && std::isfinite(origin_y);
  if (!drawable) {  // paper only
    draw_tiles(
        canvas,
        [&](cairo_t* cr, const TileRect& tile) {
          fill_paper(cr, canvas, tile, paper);
          if (overlay) overlay(cr, tile);
        },
        threads, after);
    return;
  }
  const BoardFrame frame{origin_x, origin_y, scale};
  const BoardInks inks = fade_inks(style, strength);
  fetch_outlines(canvas, board, frame, paths);
  draw_tiles(
      canvas,
      [&](cairo_t* cr, const TileRect& tile) {
        fill_paper(cr, canvas, tile, paper);
        draw_centre_discs(cr, tile, board, frame, style);
        draw_circle_outlines(cr, tile, board, frame, style);
        draw_outer_rings(cr, tile, board, frame, inks);
        draw_characters(cr, tile, board, paths, frame, style, inks);
        draw_centre_circles(cr, tile, board, frame, style);
        if (overlay) overlay(cr, tile);
      },
      threads, after);
}

void paint_board(const ArgbCanvas& canvas, const Board& board, GlyphPaths& paths, const BoardStyle& style,
                 float origin_x, float origin_y, float scale, unsigned threads,
                 const std::function<void(const TileRect&)>& after) {
  paint_board(canvas, board, paths, style, origin_x, origin_y, scale, threads, after, {});
}

Image render_board(const Board& board, const OutlineSource& outlines, const BoardStyle& style, float origin_x,
                   float origin_y, float scale, uint32_t width, uint32_t height) {
  Image image;
  image.width = std::max<uint32_t>(width, 1);
  image.height = std::max<uint32_t>(height, 1);
  image.pixels.resize(size_t{image.width} * image.height * 4);
  GlyphPaths paths(outlines);
  const ArgbCanvas canvas{image.pixels.data(), image.width, image.height, image.row_bytes()};
  // Small images are not worth a thread.
  const unsigned threads = size_t{image.width} * image.height >= (size_t{1} << 18) ? drawing_threads() : 1;
  paint_board(canvas, board, paths, style, origin_x, origin_y, scale, threads, [&](const TileRect& tile) {
    for (uint32_t y = uint32_t(tile.y); y < uint32_t(tile.y + tile.h); ++y) {
      argb_to_rgba(image.pixel(uint32_t(tile.x), y), size_t(tile.w));
    }
  });
  return image;
}

Image render_board(const Board& board, const GlyphRasterizer& font, const BoardStyle& style, float origin_x,
                   float origin_y, float scale, uint32_t width, uint32_t height) {
  return render_board(board, outline_source(font), style, origin_x, origin_y, scale, width, height);
}

}  // namespace lingban
