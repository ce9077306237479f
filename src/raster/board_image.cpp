#include "raster/board_image.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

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

const GlyphPaths::Path* GlyphPaths::find(uint32_t code_point) const {
  const auto it = paths_.find(code_point);
  return it == paths_.end() ? nullptr : it->second.get();
}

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

uint32_t band_rows(uint32_t height) {
  return std::min(MAX_TILE, std::max<uint32_t>(256, uint32_t((uint64_t{height} + 7) / 8)));
}

void draw_tiles(const ArgbCanvas& canvas, const std::function<void(cairo_t*, const TileRect&)>& draw, unsigned threads,
                const std::function<void(const TileRect&)>& after) {
  if (canvas.width == 0 || canvas.height == 0) return;
  // Tiles: horizontal bands (band_rows), no wider than the rasterizer allows. The cut depends on
  // the picture's size only, so the picture is the same whatever the number of threads or strips.
  const uint32_t step_x = canvas.width <= MAX_SURFACE_SIDE ? canvas.width : MAX_TILE;
  const uint32_t step_y = band_rows(canvas.height);
  if (canvas.first_row % step_y != 0 || (canvas.rows_end() != canvas.height && canvas.rows_end() % step_y != 0)) {
    std::fprintf(stderr, "draw_tiles: strip %u..%u is not cut at bands of %u rows\n", canvas.first_row,
                 canvas.rows_end(), step_y);
    std::abort();
  }
  threads = std::max(threads, 1u);
  std::vector<TileRect> tiles;
  for (uint32_t y0 = canvas.first_row; y0 < canvas.rows_end(); y0 += step_y) {
    for (uint32_t x0 = 0; x0 < canvas.width; x0 += step_x) {
      tiles.push_back({double(x0), double(y0), double(std::min(step_x, canvas.width - x0)),
                       double(std::min(step_y, canvas.height - y0))});
    }
  }
  auto run = [&](const TileRect& tile) {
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
    base_matrix(cr, tile);
    draw(cr, tile);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    if (after) after(tile);
  };
  const size_t workers = std::min<size_t>(threads, tiles.size());
  if (workers <= 1) {
    for (const TileRect& t : tiles) run(t);
    return;
  }
  std::atomic<size_t> next{0};
  auto worker = [&] {
    for (size_t i = next.fetch_add(1); i < tiles.size(); i = next.fetch_add(1)) run(tiles[i]);
  };
  std::vector<std::thread> helpers;
  for (size_t t = 1; t < workers; ++t) helpers.emplace_back(worker);
  worker();
  for (std::thread& t : helpers) t.join();
}

namespace {

// Curves are flattened here, in device pixels, to straight segments no farther than this from the
// curve; the glyph rasterizer below then works on polygons.
constexpr double FLATTEN_TOLERANCE_PX = 0.2;
constexpr int MAX_CURVE_SEGMENTS = 256;

// A glyph transformed to canvas pixels and flattened: contours of points.
struct GlyphShape {
  struct Contour {
    size_t first = 0, count = 0;
    bool closed = false;
  };
  std::vector<double> xy;  // x0, y0, x1, y1, ...
  std::vector<Contour> contours;
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;

  size_t points() const { return xy.size() / 2; }
  double x(size_t i) const { return xy[2 * i]; }
  double y(size_t i) const { return xy[2 * i + 1]; }
};

// Transforms the em-space path by (x, y) + [a −b; b a] · p and flattens its curves.
void shape_glyph(const std::vector<cairo_path_data_t>& in, double x, double y, double a, double b, GlyphShape& out) {
  out.xy.clear();
  out.contours.clear();
  double cx = x, cy = y;
  // Points repeating the one before (and a closing point repeating the first) are dropped:
  // every edge has a length and every corner a direction.
  auto add = [&](double px, double py) {
    cx = px;
    cy = py;
    if (!out.contours.empty() && out.points() > out.contours.back().first && out.xy[out.xy.size() - 2] == px &&
        out.xy.back() == py) {
      return;
    }
    out.xy.push_back(px);
    out.xy.push_back(py);
  };
  bool open = false;  // the last contour still takes points
  auto start_contour = [&] {
    out.contours.push_back({out.points(), 0, false});
    open = true;
  };
  auto end_contour = [&](bool closed) {
    if (out.contours.empty() || !open) return;
    open = false;
    GlyphShape::Contour& c = out.contours.back();
    c.count = out.points() - c.first;
    if (closed && c.count > 1 && out.x(c.first) == out.x(c.first + c.count - 1) &&
        out.y(c.first) == out.y(c.first + c.count - 1)) {
      out.xy.resize(out.xy.size() - 2);
      --c.count;
    }
    c.closed = closed;
  };
  for (size_t i = 0; i < in.size(); i += size_t(in[i].header.length)) {
    const cairo_path_data_t* d = &in[i];
    switch (d->header.type) {
      case CAIRO_PATH_MOVE_TO:
        end_contour(false);
        start_contour();
        add(x + a * d[1].point.x - b * d[1].point.y, y + b * d[1].point.x + a * d[1].point.y);
        break;
      case CAIRO_PATH_LINE_TO:
        add(x + a * d[1].point.x - b * d[1].point.y, y + b * d[1].point.x + a * d[1].point.y);
        break;
      case CAIRO_PATH_CURVE_TO: {
        const double x0 = cx, y0 = cy;
        const double x1 = x + a * d[1].point.x - b * d[1].point.y, y1 = y + b * d[1].point.x + a * d[1].point.y;
        const double x2 = x + a * d[2].point.x - b * d[2].point.y, y2 = y + b * d[2].point.x + a * d[2].point.y;
        const double x3 = x + a * d[3].point.x - b * d[3].point.y, y3 = y + b * d[3].point.x + a * d[3].point.y;
        // Wang's bound: n segments keep a cubic within the tolerance of its chords when
        // n ≥ sqrt(3/4 · max |second difference| / tolerance).
        const double ax = x0 - 2 * x1 + x2, ay = y0 - 2 * y1 + y2;
        const double bx = x1 - 2 * x2 + x3, by = y1 - 2 * y2 + y3;
        const double m = std::sqrt(std::max(ax * ax + ay * ay, bx * bx + by * by));
        const int n = std::clamp(int(std::ceil(std::sqrt(0.75 * m / FLATTEN_TOLERANCE_PX))), 1, MAX_CURVE_SEGMENTS);
        for (int j = 1; j < n; ++j) {
          const double t = double(j) / n, u = 1 - t;
          const double c0 = u * u * u, c1 = 3 * u * u * t, c2 = 3 * u * t * t, c3 = t * t * t;
          add(c0 * x0 + c1 * x1 + c2 * x2 + c3 * x3, c0 * y0 + c1 * y1 + c2 * y2 + c3 * y3);
        }
        add(x3, y3);
        break;
      }
      case CAIRO_PATH_CLOSE_PATH:
        end_contour(true);
        if (!out.contours.empty()) {
          const GlyphShape::Contour& c = out.contours.back();
          cx = out.x(c.first);
          cy = out.y(c.first);
        }
        break;
    }
  }
  end_contour(false);
  // Contours of fewer than two points draw nothing.
  out.contours.erase(std::remove_if(out.contours.begin(), out.contours.end(),
                                    [](const GlyphShape::Contour& c) { return c.count < 2; }),
                     out.contours.end());
  const size_t n = out.points();
  if (n == 0) return;
  out.min_x = out.max_x = out.x(0);
  out.min_y = out.max_y = out.y(0);
  for (size_t i = 1; i < n; ++i) {
    out.min_x = std::min(out.min_x, out.x(i));
    out.max_x = std::max(out.max_x, out.x(i));
    out.min_y = std::min(out.min_y, out.y(i));
    out.max_y = std::max(out.max_y, out.y(i));
  }
}

// Anti-aliasing by exact area: every polygon edge adds its signed area to the cells it crosses,
// and a running sum along each row gives the winding-weighted coverage of every pixel, clamped
// to 1 (so overlapping parts of one shape do not count twice, and holes cancel). The window is a
// rectangle of whole pixels; edges left of it count at its left border, edges right of it and
// above or below it do not matter.
class Coverage {
 public:
  // Starts a shape in the window [x0, x1) × [y0, y1) of tile pixels, with one or two layers
  // (two shapes of one colour composited as if one after the other). False when it is empty.
  bool begin(int x0, int y0, int x1, int y1, int layers = 1) {
    if (x1 <= x0 || y1 <= y0) return false;
    x0_ = x0;
    y0_ = y0;
    w_ = x1 - x0;
    h_ = y1 - y0;
    stride_ = size_t(w_) + 2;
    layers_ = layers;
    // Every cell is back to 0 after composite(), so the buffer only has to be large enough.
    const size_t need = stride_ * size_t(h_) * size_t(layers);
    if (acc_.size() < need) acc_.resize(need, 0.0f);
    layer_ = acc_.data();
    return true;
  }
  // Edges that follow go to layer `i`.
  void layer(int i) { layer_ = acc_.data() + stride_ * size_t(h_) * size_t(i); }

  // One edge, in tile pixels.
  void line(double ax, double ay, double bx, double by) {
    ax -= x0_, bx -= x0_, ay -= y0_, by -= y0_;
    if (ay == by) return;
    if ((ay <= 0 && by <= 0) || (ay >= h_ && by >= h_)) return;
    if (ax >= w_ && bx >= w_) return;
    // Split where the edge crosses the left and right borders of the window.
    const double w = w_;
    if ((ax < 0) != (bx < 0)) {
      const double t = (0 - ax) / (bx - ax);
      const double my = ay + (by - ay) * t;
      line_in(ax, ay, 0, my);
      line_in(0, my, bx, by);
      return;
    }
    if ((ax > w) != (bx > w)) {
      const double t = (w - ax) / (bx - ax);
      const double my = ay + (by - ay) * t;
      line_in(ax, ay, w, my);
      line_in(w, my, bx, by);
      return;
    }
    line_in(ax, ay, bx, by);
  }

  // Composites `colour` at `alpha` times the coverage, source-over, onto premultiplied ARGB32
  // words of the tile (data at the tile's pixel (0, 0)); with two layers the coverage is
  // 1 − (1 − c1)(1 − c2), as if each were composited in turn. Leaves the buffer cleared.
  // `positive_only`: only winding of one sense counts as ink — that of polygons whose ink lies
  // to the left of their edges (along (−dy, dx)); the other sense counts as nothing.
  void composite(uint8_t* data, size_t stride, Rgb colour, double alpha, bool positive_only = false) {
    const uint32_t alpha8 = uint32_t(std::lround(std::clamp(alpha, 0.0, 1.0) * 255.0));
    const uint32_t opaque = 0xFF000000u | (uint32_t(colour.r) << 16) | (uint32_t(colour.g) << 8) | colour.b;
    const size_t plane = stride_ * size_t(h_);
    for (int row = 0; row < h_; ++row) {
      float* acc = acc_.data() + size_t(row) * stride_;
      float* acc2 = layers_ > 1 ? acc + plane : nullptr;
      auto* dst = reinterpret_cast<uint32_t*>(data + size_t(y0_ + row) * stride) + x0_;
      float sum = 0, sum2 = 0;
      for (int x = 0; x < w_; ++x) {
        sum += acc[x];
        acc[x] = 0;
        float cov = positive_only ? std::clamp(-sum, 0.0f, 1.0f) : std::min(std::abs(sum), 1.0f);
        if (acc2) {
          sum2 += acc2[x];
          acc2[x] = 0;
          const float c2 = std::min(std::abs(sum2), 1.0f);
          cov = 1.0f - (1.0f - cov) * (1.0f - c2);
        }
        uint32_t a = uint32_t(cov * 255.0f + 0.5f);
        if (a == 0) continue;
        if (alpha8 != 255) a = (a * alpha8 + 127) / 255;
        if (a >= 255) {
          dst[x] = opaque;
          continue;
        }
        if (a == 0) continue;
        const uint32_t d = dst[x];
        const uint32_t ia = 255 - a;
        auto mix = [&](uint32_t src, uint32_t dch) {
          const uint32_t v = src * a + dch * ia + 128;
          return (v + (v >> 8)) >> 8;
        };
        dst[x] = (mix(255, d >> 24) << 24) | (mix(colour.r, (d >> 16) & 0xFF) << 16) |
                 (mix(colour.g, (d >> 8) & 0xFF) << 8) | mix(colour.b, d & 0xFF);
      }
      acc[w_] = acc[w_ + 1] = 0;
      if (acc2) acc2[w_] = acc2[w_ + 1] = 0;
    }
  }

 private:
  // An edge inside the window horizontally (0 ≤ x ≤ w, up to rounding).
  void line_in(double ax, double ay, double bx, double by) {
    if (ay == by) return;
    const double w = w_;
    ax = std::clamp(ax, 0.0, w);
    bx = std::clamp(bx, 0.0, w);
    double dir = 1;
    if (ay > by) {
      std::swap(ax, bx);
      std::swap(ay, by);
      dir = -1;
    }
    if (by <= 0 || ay >= h_) return;
    const double dxdy = (bx - ax) / (by - ay);
    double x = ax;
    double top = ay;
    if (top < 0) {
      x -= top * dxdy;
      top = 0;
    }
    const double bottom = std::min(by, double(h_));
    for (int y = int(top); y < h_ && double(y) < bottom; ++y) {
      const double dy = std::min(double(y + 1), bottom) - std::max(double(y), top);
      const double xnext = std::clamp(x + dxdy * dy, 0.0, w);
      const float d = float(dy * dir);
      const double x0 = std::min(x, xnext), x1 = std::max(x, xnext);
      float* row = layer_ + size_t(y) * stride_;
      // x0, x1 ≥ 0: truncation is the floor.
      const int x0i = int(x0);
      const double x0floor = double(x0i);
      int x1i = int(x1);
      if (double(x1i) < x1) ++x1i;
      const double x1ceil = double(x1i);
      if (x1i <= x0i + 1) {
        const float xmf = float(0.5 * (x0 + x1) - x0floor);
        row[x0i] += d - d * xmf;
        row[x0i + 1] += d * xmf;
      } else {
        const double s = 1.0 / (x1 - x0);
        const double x0f = x0 - x0floor;
        const double a0 = 0.5 * s * (1 - x0f) * (1 - x0f);
        const double x1f = x1 - x1ceil + 1;
        const double am = 0.5 * s * x1f * x1f;
        row[x0i] += float(d * a0);
        if (x1i == x0i + 2) {
          row[x0i + 1] += float(d * (1 - a0 - am));
        } else {
          const double a1 = s * (1.5 - x0f);
          row[x0i + 1] += float(d * (a1 - a0));
          const float ds = float(d * s);
          for (int xi = x0i + 2; xi < x1i - 1; ++xi) row[xi] += ds;
          const double a2 = a1 + double(x1i - x0i - 3) * s;
          row[x1i - 1] += float(d * (1 - a2 - am));
        }
        row[x1i] += float(d * am);
      }
      x = xnext;
    }
  }

  int x0_ = 0, y0_ = 0, w_ = 0, h_ = 0, layers_ = 1;
  size_t stride_ = 0;
  std::vector<float> acc_;
  float* layer_ = nullptr;
};

// The window of a shape grown by `grow` pixels, within the tile.
bool shape_window(Coverage& cov, const GlyphShape& shape, double grow, const TileRect& tile, int layers = 1) {
  const int x0 = int(std::floor(std::max(shape.min_x - grow, 0.0)));
  const int y0 = int(std::floor(std::max(shape.min_y - grow, 0.0)));
  const int x1 = int(std::ceil(std::min(shape.max_x + grow, tile.w)));
  const int y1 = int(std::ceil(std::min(shape.max_y + grow, tile.h)));
  return cov.begin(x0, y0, x1, y1, layers);
}

// Non-zero fill of the contours (each closed implicitly).
void cover_fill(Coverage& cov, const GlyphShape& shape) {
  for (const GlyphShape::Contour& c : shape.contours) {
    if (c.count < 2) continue;
    for (size_t i = 0; i < c.count; ++i) {
      const size_t a = c.first + i, b = c.first + (i + 1) % c.count;
      cov.line(shape.x(a), shape.y(a), shape.x(b), shape.y(b));
    }
  }
}

// A stroke of width 2 × hw with butt caps and round joins: the union of one rectangle per
// segment, the wedge between the rectangles of two segments at each joint (a bevel), and a
// disc there where the bevel would differ visibly from the round join. Every piece turns the
// same way, so that where pieces overlap they add up instead of cancelling.
void cover_stroke(Coverage& cov, const GlyphShape& shape, double hw) {
  if (!(hw > 0)) return;
  const double cos_limit = 1.0 - FLATTEN_TOLERANCE_PX / hw;  // cos of half the turn that shows
  const int disc_sides =
      std::clamp(int(std::ceil(3.14159265358979 / std::acos(std::clamp(cos_limit, -1.0, 1.0)))), 6, 64);
  // Rectangle A+n, B+n, B−n, A−n with n the left normal: negative shoelace area in these
  // coordinates, whatever the direction of AB.
  auto rect = [&](double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay, len = std::sqrt(dx * dx + dy * dy);
    if (!(len > 0)) return;
    const double nx = -dy / len * hw, ny = dx / len * hw;
    cov.line(ax + nx, ay + ny, bx + nx, by + ny);
    cov.line(bx + nx, by + ny, bx - nx, by - ny);
    cov.line(bx - nx, by - ny, ax - nx, ay - ny);
    cov.line(ax - nx, ay - ny, ax + nx, ay + ny);
  };
  auto triangle = [&](double x0, double y0, double x1, double y1, double x2, double y2) {
    if ((x1 - x0) * (y2 - y0) - (y1 - y0) * (x2 - x0) > 0) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    cov.line(x0, y0, x1, y1);
    cov.line(x1, y1, x2, y2);
    cov.line(x2, y2, x0, y0);
  };
  double unit[65][2];
  for (int k = 0; k <= disc_sides; ++k) {
    const double t = 6.28318530717958647692 * k / disc_sides;
    unit[k][0] = hw * std::cos(t);
    unit[k][1] = hw * std::sin(t);
  }
  auto disc = [&](double cx, double cy) {  // decreasing angle: negative area, like the rectangles
    for (int k = disc_sides; k > 0; --k) {
      cov.line(cx + unit[k][0], cy + unit[k][1], cx + unit[k - 1][0], cy + unit[k - 1][1]);
    }
  };
  for (const GlyphShape::Contour& c : shape.contours) {
    if (c.count < 2) continue;
    const size_t segments = c.closed ? c.count : c.count - 1;
    for (size_t i = 0; i < segments; ++i) {
      const size_t a = c.first + i, b = c.first + (i + 1) % c.count;
      rect(shape.x(a), shape.y(a), shape.x(b), shape.y(b));
    }
    // Joins: at every inner point, and at the first point of a closed contour.
    for (size_t i = c.closed ? 0 : 1; i < (c.closed ? c.count : c.count - 1); ++i) {
      const size_t prev = c.first + (i + c.count - 1) % c.count, at = c.first + i, next = c.first + (i + 1) % c.count;
      const double bx = shape.x(at), by = shape.y(at);
      const double ux = bx - shape.x(prev), uy = by - shape.y(prev);
      const double vx = shape.x(next) - bx, vy = shape.y(next) - by;
      const double lu = std::sqrt(ux * ux + uy * uy), lv = std::sqrt(vx * vx + vy * vy);
      if (!(lu > 0) || !(lv > 0)) {
        disc(bx, by);
        continue;
      }
      const double cos_turn = std::clamp((ux * vx + uy * vy) / (lu * lv), -1.0, 1.0);
      // The gap between the two rectangles is a sector of the turn's angle and radius hw: left
      // out while it is a sliver thinner than a twentieth of a pixel.
      const double turn = std::sqrt(2.0 * (1.0 - cos_turn));  // ≈ the angle, for small turns
      if (hw * turn < 0.05) continue;
      const double nux = -uy / lu * hw, nuy = ux / lu * hw;
      const double nvx = -vy / lv * hw, nvy = vx / lv * hw;
      triangle(bx, by, bx + nux, by + nuy, bx + nvx, by + nvy);
      triangle(bx, by, bx - nux, by - nuy, bx - nvx, by - nvy);
      // A bevel lies inside the round join by hw (1 − cos(turn / 2)).
      const double cos_half = std::sqrt((1.0 + cos_turn) / 2.0);
      if (cos_half < cos_limit) disc(bx, by);
    }
  }
}

// Strokes no wider than this (in pixels) are drawn, together with the fill they belong to, as
// one dilated outline: every point moved outward by half the stroke. The difference from the
// exact stroke stays below a tenth of a pixel.
constexpr double THIN_STROKE_HW = 0.5;
// The halo lies under the opaque fill, which hides whatever the grown outline does inside the
// ink, so it may be grown this far.
constexpr double THIN_HALO_HW = 1.25;

// For each contour, whether its ink lies to the left of its edges (along (−dy, dx)). Fonts turn
// all outer contours one way and holes the other, so the ink lies on the same side of every edge:
// the side where the largest contour (an outer one) has its inside. False for a glyph without
// area, which the caller then draws with the exact stroke. (A font breaking the rule would see a
// stray contour thinned by the stroke instead of thickened: at most half a pixel.)
bool ink_sides(const GlyphShape& shape, std::vector<char>& left) {
  double largest = 0;
  for (const GlyphShape::Contour& c : shape.contours) {
    double a = 0;
    for (size_t i = 0; i < c.count; ++i) {
      const size_t p = c.first + i, q = c.first + (i + 1) % c.count;
      a += shape.x(p) * shape.y(q) - shape.x(q) * shape.y(p);
    }
    if (std::abs(a) > std::abs(largest)) largest = a;
  }
  left.assign(shape.contours.size(), largest > 0 ? 1 : 0);
  return largest != 0;
}

// The fill of the outline grown outward by hw: each point moves along the bisector of its two
// edges' outward normals (two points, a bevel, where a convex corner is sharp). Every contour is
// walked with its ink on the left (`left[c]` says whether it already is), so that the grown
// outline's ink is exactly where its winding is positive: the loops that form where a concave
// curve is tighter than hw wind the other way and add nothing (composite with positive_only).
void cover_dilated(Coverage& cov, const GlyphShape& shape, double hw, const std::vector<char>& left) {
  for (size_t ci = 0; ci < shape.contours.size(); ++ci) {
    const GlyphShape::Contour& c = shape.contours[ci];
    if (c.count < 2) continue;
    const bool forward = left[ci] != 0;
    auto idx = [&](size_t i) { return c.first + (forward ? i : c.count - 1 - i) % c.count; };
    bool have_first = false;
    double fx = 0, fy = 0, px = 0, py = 0;
    auto emit = [&](double x, double y) {
      if (!have_first) {
        fx = x, fy = y, have_first = true;
      } else {
        cov.line(px, py, x, y);
      }
      px = x, py = y;
    };
    for (size_t i = 0; i < c.count; ++i) {
      const size_t prev = idx((i + c.count - 1) % c.count), at = idx(i), next = idx((i + 1) % c.count);
      const double bx = shape.x(at), by = shape.y(at);
      double ux = bx - shape.x(prev), uy = by - shape.y(prev);
      double vx = shape.x(next) - bx, vy = shape.y(next) - by;
      const double lu = std::sqrt(ux * ux + uy * uy), lv = std::sqrt(vx * vx + vy * vy);
      if (!(lu > 0) || !(lv > 0)) continue;  // a repeated point adds nothing
      ux /= lu, uy /= lu, vx /= lv, vy /= lv;
      // Ink on the left: the outward normal is (dy, −dx).
      const double nux = uy, nuy = -ux, nvx = vy, nvy = -vx;
      const double mx = nux + nvx, my = nuy + nvy;
      const double ml = std::sqrt(mx * mx + my * my);
      const double cos_half = ml / 2;  // cos of half the turn
      // Turning right (away from the ink) the offset edges part: a round join, as points on the
      // circle of radius hw around the corner, or the miter point where it lies within the
      // tolerance of that circle. Turning left they cross, at the miter point.
      const bool convex = ux * vy - uy * vx < 0;
      if (convex && hw * (1.0 / std::max(cos_half, 1e-9) - 1.0) > FLATTEN_TOLERANCE_PX) {
        const double a0 = std::atan2(nuy, nux);
        double sweep = std::atan2(nvy, nvx) - a0;  // clockwise on the page: negative
        if (sweep > 0) sweep -= 6.28318530717958647692;
        // Segments short enough to stay within the tolerance of the arc.
        const double step = 2 * std::acos(std::clamp(1.0 - FLATTEN_TOLERANCE_PX / hw, -1.0, 1.0));
        const int n = std::clamp(int(std::ceil(-sweep / std::max(step, 1e-3))), 1, 64);
        for (int k = 0; k <= n; ++k) {
          const double t = a0 + sweep * k / n;
          emit(bx + hw * std::cos(t), by + hw * std::sin(t));
        }
      } else if (ml > 1e-9) {
        const double d = std::min(hw / cos_half, 4 * hw) / ml;
        emit(bx + mx * d, by + my * d);
      }
    }
    if (have_first) cov.line(px, py, fx, fy);
  }
}

// Everything drawn for one glyph, in tile pixels.
struct GlyphPaint {
  Rgb colour;
  double stroke_hw = 0;  // half the bold stroke, 0 for none
  Rgb halo;
  double halo_alpha = 0;
  double halo_hw = 0;  // half the halo stroke, 0 for none
};

// Draws one glyph onto the tile's pixels (the cairo surface must be flushed around this).
void paint_glyph(uint8_t* data, size_t stride, const TileRect& tile, const GlyphPaths::Path& path, double x,
                 double y, double size, double rotation, const GlyphPaint& paint) {
  if (!finite_point(x, y) || !std::isfinite(size) || !std::isfinite(rotation) || size <= 0 ||
      size > MAX_GLYPH_PX) {
    return;
  }
  if (x - size > tile.x + tile.w || y - size > tile.y + tile.h || x + size < tile.x || y + size < tile.y) return;
  thread_local GlyphShape shape;
  thread_local Coverage cov;
  const double k = size / GLYPH_EM;
  shape_glyph(path.data, x - tile.x, y - tile.y, k * std::cos(rotation), k * std::sin(rotation), shape);
  if (shape.contours.empty()) return;
  // Thin strokes go with the fill as one grown outline when every contour's ink side is clear.
  thread_local std::vector<char> left;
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
      cover_stroke(cov, shape, paint.halo_hw);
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
        cover_stroke(cov, shape, paint.stroke_hw);
      }
    }
    cov.composite(data, stride, paint.colour, 1.0, thin);
  }
}

// The tile's pixels, for drawing around the cairo context.
struct TilePixels {
  uint8_t* data;
  size_t stride;
};
TilePixels begin_direct(cairo_t* cr) {
  cairo_surface_t* target = cairo_get_target(cr);
  cairo_surface_flush(target);
  return {cairo_image_surface_get_data(target), size_t(cairo_image_surface_get_stride(target))};
}
void end_direct(cairo_t* cr) { cairo_surface_mark_dirty(cairo_get_target(cr)); }

}  // namespace

void fill_glyph(cairo_t* cr, const TileRect& tile, const GlyphPaths::Path& path, double x, double y, double size,
                double rotation, Rgb colour, double stroke_px) {
  const TilePixels px = begin_direct(cr);
  GlyphPaint paint;
  paint.colour = colour;
  paint.stroke_hw = stroke_px > 0 ? stroke_px / 2 : 0;
  paint_glyph(px.data, px.stride, tile, path, x, y, size, rotation, paint);
  end_direct(cr);
}

// ---- the board ----

void paint_board(const ArgbCanvas& canvas, const Board& board, GlyphPaths& paths, const BoardStyle& style,
                 float origin_x, float origin_y, float scale, unsigned threads,
                 const std::function<void(const TileRect&)>& after,
                 const std::function<void(cairo_t*, const TileRect&)>& overlay) {
  const float strength = std::isfinite(style.paper_strength) ? style.paper_strength : 1.0f;
  const double s = std::clamp(double(strength), 0.0, 1.0);
  const double q = 1.0 - s;

  // 1. Paper at alpha round(s × 255), premultiplied (filled tile by tile, below).
  const uint32_t paper_alpha = uint32_t(std::lround(s * 255.0));
  auto pm = [paper_alpha](uint8_t c) { return uint32_t((c * paper_alpha + 127) / 255); };
  const uint32_t paper_word =
      (paper_alpha << 24) | (pm(style.paper.r) << 16) | (pm(style.paper.g) << 8) | pm(style.paper.b);
  auto fill_paper = [&](const TileRect& tile) {
    for (uint32_t y = uint32_t(tile.y); y < uint32_t(tile.y + tile.h); ++y) {
      auto* row = reinterpret_cast<uint32_t*>(canvas.row(y)) + uint32_t(tile.x);
      std::fill(row, row + uint32_t(tile.w), paper_word);
    }
  };
  const bool drawable = std::isfinite(scale) && scale > 0 && std::isfinite(origin_x) && std::isfinite(origin_y);
  if (!drawable) {
    draw_tiles(
        canvas,
        [&](cairo_t* cr, const TileRect& tile) {
          begin_direct(cr);
          fill_paper(tile);
          end_direct(cr);
          if (overlay) overlay(cr, tile);
        },
        threads, after);
    return;
  }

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
    begin_direct(cr);
    fill_paper(tile);
    end_direct(cr);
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
    // 6. Characters in placement order, drawn straight onto the pixels.
    const TilePixels pixels = begin_direct(cr);
    for (const Placement& p : board.placements) {
      const double size = double(p.size) * k;
      const double x = px(p.x), y = py(p.y);
      if (!finite_point(x, y) || !std::isfinite(size) || size <= 0) continue;
      if (x - size > tile.x + tile.w || y - size > tile.y + tile.h || x + size < tile.x || y + size < tile.y) {
        continue;
      }
      const GlyphPaths::Path* path = paths.find(p.code_point);
      if (!path) continue;
      GlyphPaint paint;
      paint.colour = p.kind == KIND_CENTRE ? style.centre_ink : p.kind == KIND_CIRCLE ? black : ink;
      paint.stroke_hw = bold > 0 ? 0.035 * bold * size / 2 : 0;
      if (q > 0 && p.kind == KIND_BOARD) {
        paint.halo = halo;
        paint.halo_alpha = halo_alpha;
        paint.halo_hw = (0.035 * bold + 0.07) * size / 2;
      }
      paint_glyph(pixels.data, pixels.stride, tile, *path, x, y, size, p.rotation, paint);
    }
    end_direct(cr);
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
    if (overlay) overlay(cr, tile);
  }, threads, after);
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
