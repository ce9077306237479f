#include "raster/board_image.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "raster/glyph_rasterizer.h"

namespace lingban {

namespace {

// The rasterizer's surfaces are at most 32767 pixels on a side; larger canvases are drawn in
// tiles of this size.
constexpr uint32_t MAX_TILE = 16384;
constexpr uint32_t MAX_SURFACE_SIDE = 32767;
// Its fixed-point coordinates reach about ±8.3 million pixels. A circle larger than this is
// replaced, near the tile, by one of this radius with the same edge; characters larger than
// MAX_GLYPH_PX are not drawn at all (only a sliver of one could show).
constexpr double MAX_CIRCLE_PX = 2097152.0;
constexpr double MAX_GLYPH_PX = 2097152.0;
constexpr double MAX_LINE_PX = 2097152.0;

constexpr double TWO_PI = 6.28318530717958647692;

void set_colour(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0); }

double luminance(Rgb c) { return (0.299 * c.r + 0.587 * c.g + 0.114 * c.b) / 255.0; }

// A line width in pixels: `px` when finite, at least `minimum`, never beyond MAX_LINE_PX.
double line_px(double px, double minimum) {
  if (!std::isfinite(px)) px = px > 0 ? MAX_LINE_PX : minimum;
  return std::clamp(px, minimum, MAX_LINE_PX);
}

void base_matrix(cairo_t* cr, const TileRect& tile) {
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, -tile.x, -tile.y);
  cairo_set_matrix(cr, &m);
}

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
  cairo_arc(cr, cx, cy, r, 0, TWO_PI);
  return CircleFit::Path;
}

void fill_tile(cairo_t* cr, const TileRect& t) {
  cairo_new_path(cr);
  cairo_rectangle(cr, t.x, t.y, t.w, t.h);
  cairo_fill(cr);
}

// Fills a circle opaque in `colour`.
void fill_circle(cairo_t* cr, const TileRect& t, double cx, double cy, double r, Rgb colour) {
  const CircleFit fit = circle_path(cr, t, cx, cy, r, 1.0);
  if (fit == CircleFit::Outside) return;
  set_colour(cr, colour);
  if (fit == CircleFit::CoversTile) {
    fill_tile(cr, t);
  } else {
    cairo_fill(cr);
  }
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

bool finite_point(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

}  // namespace

// ---- styles ----

BoardStyle paper_style(float bold) {
  BoardStyle s;
  s.bold = bold;
  s.paper_strength = 1;
  s.paper = {255, 255, 255};
  s.ink = {0, 0, 0};
  s.accent = {0, 0, 0};
  s.centre_ink = {255, 255, 255};
  return s;
}

BoardStyle screen_style(uint32_t theme, float bold, float paper_strength) {
  struct Theme {
    Rgb paper, ink, accent, centre_ink;
  };
  static constexpr Theme THEMES[5] = {
      {{0, 0, 0}, {232, 196, 120}, {150, 26, 26}, {255, 224, 150}},
      {{255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}},
      {{0, 0, 0}, {235, 235, 235}, {235, 235, 235}, {0, 0, 0}},
      {{10, 20, 46}, {236, 236, 246}, {205, 172, 92}, {10, 20, 46}},
      {{72, 8, 10}, {250, 212, 122}, {250, 212, 122}, {72, 8, 10}},
  };
  const Theme& t = THEMES[theme < 5 ? theme : 0];
  BoardStyle s;
  s.bold = bold;
  s.paper_strength = paper_strength;
  s.paper = t.paper;
  s.ink = t.ink;
  s.accent = t.accent;
  s.centre_ink = t.centre_ink;
  return s;
}

OutlineSource outline_source(const GlyphRasterizer& font) {
  return [&font](uint32_t cp) { return font.shared_outline(cp); };
}

// ---- glyph paths ----

struct GlyphPaths::Path {
  std::vector<cairo_path_data_t> data;
};

GlyphPaths::GlyphPaths(OutlineSource source) : source_(std::move(source)) {}
GlyphPaths::~GlyphPaths() = default;

namespace {

void push_header(std::vector<cairo_path_data_t>& d, cairo_path_data_type_t type, int length) {
  cairo_path_data_t h;
  h.header.type = type;
  h.header.length = length;
  d.push_back(h);
}
void push_point(std::vector<cairo_path_data_t>& d, double x, double y) {
  cairo_path_data_t p;
  p.point.x = x;
  p.point.y = y;
  d.push_back(p);
}

// Path data in em units from an outline; quadratic pieces are raised to cubics. Null when the
// outline is malformed (too few points for its verbs) or has nothing to fill.
std::unique_ptr<GlyphPaths::Path> build_path(const GlyphOutline& o) {
  auto path = std::make_unique<GlyphPaths::Path>();
  auto& d = path->data;
  d.reserve(o.points.size() * 2 + o.verbs.size() * 2);
  size_t i = 0;
  const size_t n = o.points.size();
  double cx = 0, cy = 0, sx = 0, sy = 0;
  bool open = false;
  auto finite = [](const PointF& p) { return std::isfinite(p.x) && std::isfinite(p.y); };
  for (PathVerb v : o.verbs) {
    switch (v) {
      case PathVerb::Move:
        if (i + 1 > n || !finite(o.points[i])) return nullptr;
        cx = sx = o.points[i].x;
        cy = sy = o.points[i].y;
        ++i;
        push_header(d, CAIRO_PATH_MOVE_TO, 2);
        push_point(d, cx, cy);
        open = true;
        break;
      case PathVerb::Line:
        if (i + 1 > n || !finite(o.points[i])) return nullptr;
        if (!open) {
          push_header(d, CAIRO_PATH_MOVE_TO, 2);
          push_point(d, cx, cy);
          open = true;
        }
        cx = o.points[i].x;
        cy = o.points[i].y;
        ++i;
        push_header(d, CAIRO_PATH_LINE_TO, 2);
        push_point(d, cx, cy);
        break;
      case PathVerb::Quad: {
        if (i + 2 > n || !finite(o.points[i]) || !finite(o.points[i + 1])) return nullptr;
        if (!open) {
          push_header(d, CAIRO_PATH_MOVE_TO, 2);
          push_point(d, cx, cy);
          open = true;
        }
        const double qx = o.points[i].x, qy = o.points[i].y;
        const double ex = o.points[i + 1].x, ey = o.points[i + 1].y;
        i += 2;
        push_header(d, CAIRO_PATH_CURVE_TO, 4);
        push_point(d, cx + 2.0 / 3.0 * (qx - cx), cy + 2.0 / 3.0 * (qy - cy));
        push_point(d, ex + 2.0 / 3.0 * (qx - ex), ey + 2.0 / 3.0 * (qy - ey));
        push_point(d, ex, ey);
        cx = ex;
        cy = ey;
        break;
      }
      case PathVerb::Cubic:
        if (i + 3 > n || !finite(o.points[i]) || !finite(o.points[i + 1]) || !finite(o.points[i + 2])) {
          return nullptr;
        }
        if (!open) {
          push_header(d, CAIRO_PATH_MOVE_TO, 2);
          push_point(d, cx, cy);
          open = true;
        }
        push_header(d, CAIRO_PATH_CURVE_TO, 4);
        for (int k = 0; k < 3; ++k) push_point(d, o.points[i + k].x, o.points[i + k].y);
        cx = o.points[i + 2].x;
        cy = o.points[i + 2].y;
        i += 3;
        break;
      case PathVerb::Close:
        if (open) {
          push_header(d, CAIRO_PATH_CLOSE_PATH, 1);
          open = false;
        }
        cx = sx;
        cy = sy;
        break;
    }
  }
  if (d.empty()) return nullptr;
  return path;
}

}  // namespace

const GlyphPaths::Path* GlyphPaths::get(uint32_t code_point) {
  auto it = paths_.find(code_point);
  if (it != paths_.end()) return it->second.get();
  std::unique_ptr<Path> built;
  if (source_) {
    ++fetched_;
    if (std::shared_ptr<const GlyphOutline> outline = source_(code_point)) built = build_path(*outline);
  }
  const Path* result = built.get();
  paths_.emplace(code_point, std::move(built));
  return result;
}

// ---- tiles and glyphs ----

void draw_tiles(const ArgbCanvas& canvas, const std::function<void(cairo_t*, const TileRect&)>& draw) {
  if (canvas.width == 0 || canvas.height == 0) return;
  const bool one = canvas.width <= MAX_SURFACE_SIDE && canvas.height <= MAX_SURFACE_SIDE;
  const uint32_t step_x = one ? canvas.width : MAX_TILE;
  const uint32_t step_y = one ? canvas.height : MAX_TILE;
  for (uint32_t y0 = 0; y0 < canvas.height; y0 += step_y) {
    for (uint32_t x0 = 0; x0 < canvas.width; x0 += step_x) {
      const uint32_t w = std::min(step_x, canvas.width - x0);
      const uint32_t h = std::min(step_y, canvas.height - y0);
      uint8_t* origin = canvas.data + size_t{y0} * canvas.stride + size_t{x0} * 4;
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
      const TileRect tile{double(x0), double(y0), double(w), double(h)};
      base_matrix(cr, tile);
      draw(cr, tile);
      cairo_destroy(cr);
      cairo_surface_flush(surface);
      cairo_surface_destroy(surface);
    }
  }
}

namespace {

// Curves are flattened here, in device pixels, to straight segments no farther than this from the
// curve (the rasterizer's own default tolerance); its fills and strokes then see only lines.
constexpr double FLATTEN_TOLERANCE_PX = 0.1;
constexpr int MAX_CURVE_SEGMENTS = 256;

// Writes the em-space path transformed by (x, y) + [a −b; b a] · p as moves, lines and closes.
void flatten_path(const std::vector<cairo_path_data_t>& in, double x, double y, double a, double b,
                  std::vector<cairo_path_data_t>& out) {
  out.clear();
  auto point = [&](double px, double py) {
    cairo_path_data_t d;
    d.point.x = x + a * px - b * py;
    d.point.y = y + b * px + a * py;
    return d;
  };
  auto push = [&](cairo_path_data_type_t type, const cairo_path_data_t* pt) {
    cairo_path_data_t h;
    h.header.type = type;
    h.header.length = pt ? 2 : 1;
    out.push_back(h);
    if (pt) out.push_back(*pt);
  };
  cairo_path_data_t cur = point(0, 0);
  for (size_t i = 0; i < in.size(); i += size_t(in[i].header.length)) {
    switch (in[i].header.type) {
      case CAIRO_PATH_MOVE_TO:
        cur = point(in[i + 1].point.x, in[i + 1].point.y);
        push(CAIRO_PATH_MOVE_TO, &cur);
        break;
      case CAIRO_PATH_LINE_TO:
        cur = point(in[i + 1].point.x, in[i + 1].point.y);
        push(CAIRO_PATH_LINE_TO, &cur);
        break;
      case CAIRO_PATH_CURVE_TO: {
        const cairo_path_data_t p1 = point(in[i + 1].point.x, in[i + 1].point.y);
        const cairo_path_data_t p2 = point(in[i + 2].point.x, in[i + 2].point.y);
        const cairo_path_data_t p3 = point(in[i + 3].point.x, in[i + 3].point.y);
        const double x0 = cur.point.x, y0 = cur.point.y, x1 = p1.point.x, y1 = p1.point.y;
        const double x2 = p2.point.x, y2 = p2.point.y, x3 = p3.point.x, y3 = p3.point.y;
        // Wang's bound: n segments keep a cubic within tol of its chords when
        // n ≥ sqrt(3/4 · max |second difference| / tol).
        const double ax = x0 - 2 * x1 + x2, ay = y0 - 2 * y1 + y2;
        const double bx = x1 - 2 * x2 + x3, by = y1 - 2 * y2 + y3;
        const double m = std::sqrt(std::max(ax * ax + ay * ay, bx * bx + by * by));
        const int n = std::clamp(int(std::ceil(std::sqrt(0.75 * m / FLATTEN_TOLERANCE_PX))), 1, MAX_CURVE_SEGMENTS);
        for (int j = 1; j < n; ++j) {
          const double t = double(j) / n, u = 1 - t;
          const double c0 = u * u * u, c1 = 3 * u * u * t, c2 = 3 * u * t * t, c3 = t * t * t;
          cairo_path_data_t d;
          d.point.x = c0 * x0 + c1 * x1 + c2 * x2 + c3 * x3;
          d.point.y = c0 * y0 + c1 * y1 + c2 * y2 + c3 * y3;
          push(CAIRO_PATH_LINE_TO, &d);
        }
        push(CAIRO_PATH_LINE_TO, &p3);
        cur = p3;
        break;
      }
      case CAIRO_PATH_CLOSE_PATH:
        push(CAIRO_PATH_CLOSE_PATH, nullptr);
        break;
    }
  }
}

// Puts a glyph on the context's path: centre (x, y) canvas pixels, em size `size` px, turned
// clockwise by `rotation`; curves flattened in device space. The context's matrix is left at
// the tile's base. False when nothing should be drawn.
bool glyph_path(cairo_t* cr, const TileRect& tile, const GlyphPaths::Path& path, double x, double y, double size,
                double rotation) {
  if (!finite_point(x, y) || !std::isfinite(size) || !std::isfinite(rotation) || size <= 0 ||
      size > MAX_GLYPH_PX) {
    return false;
  }
  if (x - size > tile.x + tile.w || y - size > tile.y + tile.h || x + size < tile.x || y + size < tile.y) {
    return false;
  }
  thread_local std::vector<cairo_path_data_t> flat;
  const double k = size / GLYPH_EM;
  flatten_path(path.data, x - tile.x, y - tile.y, k * std::cos(rotation), k * std::sin(rotation), flat);
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  cairo_path_t p{CAIRO_STATUS_SUCCESS, flat.data(), int(flat.size())};
  cairo_append_path(cr, &p);
  base_matrix(cr, tile);
  return true;
}

}  // namespace

void fill_glyph(cairo_t* cr, const TileRect& tile, const GlyphPaths::Path& path, double x, double y, double size,
                double rotation, Rgb colour, double stroke_px) {
  if (!glyph_path(cr, tile, path, x, y, size, rotation)) return;
  set_colour(cr, colour);
  if (stroke_px > 0) {
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, stroke_px);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  } else {
    cairo_fill(cr);
  }
}

// ---- the board ----

void paint_board(const ArgbCanvas& canvas, const Board& board, GlyphPaths& paths, const BoardStyle& style,
                 float origin_x, float origin_y, float scale) {
  const float strength = std::isfinite(style.paper_strength) ? style.paper_strength : 1.0f;
  const double s = std::clamp(double(strength), 0.0, 1.0);
  const double q = 1.0 - s;

  // 1. Paper at alpha round(s × 255), premultiplied.
  {
    const uint32_t a = uint32_t(std::lround(s * 255.0));
    auto pm = [a](uint8_t c) { return uint32_t((c * a + 127) / 255); };
    const uint32_t word = (a << 24) | (pm(style.paper.r) << 16) | (pm(style.paper.g) << 8) | pm(style.paper.b);
    for (uint32_t y = 0; y < canvas.height; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(canvas.data + size_t{y} * canvas.stride);
      std::fill(row, row + canvas.width, word);
    }
  }
  if (!std::isfinite(scale) || scale <= 0 || !std::isfinite(origin_x) || !std::isfinite(origin_y)) return;

  const double k = scale;
  auto px = [&](float x) { return (double(x) - origin_x) * k; };
  auto py = [&](float y) { return (double(y) - origin_y) * k; };
  const double bold = std::isfinite(style.bold) ? std::clamp(double(style.bold), 0.0, 1.5) : 0.0;

  // 4. Fade: a dark ink turns light when the paper is mostly gone; the halo contrasts with it.
  Rgb ink = style.ink;
  if (q > 0.5 && luminance(ink) < 0.5) ink = {240, 240, 240};
  const Rgb halo = luminance(ink) < 0.5 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
  const double halo_alpha = std::trunc(std::clamp(0.85 * q * 255.0, 0.0, 255.0)) / 255.0;
  const Rgb white{255, 255, 255}, black{0, 0, 0};

  // Every outline that can show is fetched before drawing starts (so tiles only read the map);
  // characters wholly outside the canvas are culled before any outline work.
  for (const Placement& p : board.placements) {
    const double size = double(p.size) * k;
    const double x = px(p.x), y = py(p.y);
    if (!finite_point(x, y) || !std::isfinite(size) || size <= 0 || size > MAX_GLYPH_PX) continue;
    if (x - size > canvas.width || y - size > canvas.height || x + size < 0 || y + size < 0) continue;
    paths.get(p.code_point);
  }

  draw_tiles(canvas, [&](cairo_t* cr, const TileRect& tile) {
    // 2. Centre discs.
    for (const CentreDisc& d : board.centre_discs) fill_circle(cr, tile, px(d.x), py(d.y), d.r * k, style.accent);
    // 3. Custom-circle outlines: white disc, edge in the style's ink.
    for (const CircleOutline& c : board.circle_outlines) {
      const double r = c.r * k;
      fill_circle(cr, tile, px(c.x), py(c.y), r, white);
      stroke_circle(cr, tile, px(c.x), py(c.y), r, line_px(c.line_width * k, 1.5), style.ink, 1.0);
    }
    // 5. Outer rings, with a halo underneath when the paper is faded.
    for (const OuterRing& o : board.outer_rings) {
      const double t = line_px(o.line_width * k, 1.2);
      if (q > 0) stroke_circle(cr, tile, px(o.x), py(o.y), o.r * k, std::min(2.6 * t, MAX_LINE_PX), halo, halo_alpha);
      stroke_circle(cr, tile, px(o.x), py(o.y), o.r * k, t, ink, 1.0);
    }
    // 6. Characters in placement order.
    for (const Placement& p : board.placements) {
      const double size = double(p.size) * k;
      const double x = px(p.x), y = py(p.y);
      if (!finite_point(x, y) || !std::isfinite(size) || size <= 0) continue;
      if (x - size > tile.x + tile.w || y - size > tile.y + tile.h || x + size < tile.x || y + size < tile.y) {
        continue;
      }
      const GlyphPaths::Path* path = paths.get(p.code_point);
      if (!path) continue;
      if (!glyph_path(cr, tile, *path, x, y, size, p.rotation)) continue;
      const Rgb colour = p.kind == KIND_CENTRE ? style.centre_ink : p.kind == KIND_CIRCLE ? black : ink;
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      if (q > 0 && p.kind == KIND_BOARD) {
        cairo_set_source_rgba(cr, halo.r / 255.0, halo.g / 255.0, halo.b / 255.0, halo_alpha);
        cairo_set_line_width(cr, (0.035 * bold + 0.07) * size);
        cairo_stroke_preserve(cr);
      }
      set_colour(cr, colour);
      if (bold > 0) {
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 0.035 * bold * size);
        cairo_stroke(cr);
      } else {
        cairo_fill(cr);
      }
    }
    // 7. Centre circles over everything: white disc, ring in the style's own ink, black dot.
    for (const CentreCircle& c : board.centre_circles) {
      const double cx = px(c.x), cy = py(c.y);
      if (!finite_point(cx, cy)) continue;
      const double r = std::isfinite(c.r) ? std::max(double(c.r), 0.0) * k : 0.0;
      fill_circle(cr, tile, cx, cy, r, white);
      stroke_circle(cr, tile, cx, cy, r, line_px(0.45 * c.dot_radius * k, 1.5), style.ink, 1.0);
      const double dot = std::isfinite(c.dot_radius) ? std::max(double(c.dot_radius) * k, 2.0) : 2.0;
      fill_circle(cr, tile, cx, cy, std::min(dot, MAX_CIRCLE_PX * 4), black);
    }
  });
}

// ---- conversions ----

void argb_to_rgba(uint8_t* data, size_t pixel_count) {
  if constexpr (std::endian::native == std::endian::little) {
    // Memory B, G, R, A → R, G, B, A: swap the first and third byte of every word.
    for (size_t i = 0; i < pixel_count; ++i) {
      uint32_t v;
      std::memcpy(&v, data + i * 4, 4);
      v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
      std::memcpy(data + i * 4, &v, 4);
    }
  } else {
    // Memory A, R, G, B → R, G, B, A.
    for (size_t i = 0; i < pixel_count; ++i) {
      uint32_t v;
      std::memcpy(&v, data + i * 4, 4);
      const uint8_t out[4] = {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), uint8_t(v >> 24)};
      std::memcpy(data + i * 4, out, 4);
    }
  }
}

void argb_green(const uint8_t* data, size_t pixel_count, uint8_t* grey) {
  constexpr size_t G = std::endian::native == std::endian::little ? 1 : 2;
  for (size_t i = 0; i < pixel_count; ++i) grey[i] = data[i * 4 + G];
}

// ---- public entry ----

Image render_board(const Board& board, const OutlineSource& outlines, const BoardStyle& style, float origin_x,
                   float origin_y, float scale, uint32_t width, uint32_t height) {
  Image image;
  image.width = std::max<uint32_t>(width, 1);
  image.height = std::max<uint32_t>(height, 1);
  image.pixels.resize(size_t{image.width} * image.height * 4);
  GlyphPaths paths(outlines);
  const ArgbCanvas canvas{image.pixels.data(), image.width, image.height, image.row_bytes()};
  paint_board(canvas, board, paths, style, origin_x, origin_y, scale);
  argb_to_rgba(image.pixels.data(), size_t{image.width} * image.height);
  return image;
}

Image render_board(const Board& board, const GlyphRasterizer& font, const BoardStyle& style, float origin_x,
                   float origin_y, float scale, uint32_t width, uint32_t height) {
  return render_board(board, outline_source(font), style, origin_x, origin_y, scale, width, height);
}

}  // namespace lingban
