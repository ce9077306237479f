// The coverage rasterizer (see coverage_rasterizer.h for what it computes and its tolerances).
//
// Sections:
//   1. Shapes: placing and flattening a glyph path (shape_glyph)
//   2. The coverage accumulator: edges into cells, cells onto pixels (Coverage)
//   3. Fills and strokes (shape_window, cover_fill, cover_stroke)
//   4. Dilated outlines for thin strokes (ink_sides, cover_dilated)
#include "raster/coverage_rasterizer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

namespace lingban {

// ---- 1. Shapes ----

namespace {

// Adds the points of a cubic from (x0, y0) to (x3, y3), its start left out, cut into as few
// chords as keep within FLATTEN_TOLERANCE_PX of the curve.
template <class AddPoint>
void flatten_cubic(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3,
                   AddPoint& add) {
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
}

// Drops the contours of fewer than two points (they draw nothing) and sets the bounding box.
void finish_shape(GlyphShape& out) {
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

}  // namespace

void shape_glyph(const GlyphPaths::Path& path, double x, double y, double a, double b, GlyphShape& out) {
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
  // The path's points transformed: p ↦ (x, y) + [a −b; b a] · p.
  const double* pt = path.xy.data();
  auto tx = [&](int k) { return x + a * pt[2 * k] - b * pt[2 * k + 1]; };
  auto ty = [&](int k) { return y + b * pt[2 * k] + a * pt[2 * k + 1]; };
  for (PathVerb verb : path.verbs) {
    switch (verb) {
      case PathVerb::Move:
        end_contour(false);
        start_contour();
        add(tx(0), ty(0));
        pt += 2;
        break;
      case PathVerb::Line:
        add(tx(0), ty(0));
        pt += 2;
        break;
      case PathVerb::Quad:  // never in a path: raised to cubics when it was built
        break;
      case PathVerb::Cubic:
        flatten_cubic(cx, cy, tx(0), ty(0), tx(1), ty(1), tx(2), ty(2), add);
        pt += 6;
        break;
      case PathVerb::Close:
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
  finish_shape(out);
}

// ---- 2. The coverage accumulator ----

bool Coverage::begin(int x0, int y0, int x1, int y1, int layers) {
  if (x1 <= x0 || y1 <= y0) return false;
  x0_ = x0;
  y0_ = y0;
  w_ = x1 - x0;
  h_ = y1 - y0;
  stride_ = size_t(w_) + 2;
  plane_ = stride_ * GROUP * ((size_t(h_) + GROUP - 1) / GROUP);
  layers_ = layers;
  // Every cell is back to 0 after composite(), so the buffer only has to be large enough.
  const size_t need = plane_ * size_t(layers);
  if (acc_.size() < need) acc_.resize(need, 0.0f);
  if (alpha_.size() < size_t(w_) * GROUP) alpha_.resize(size_t(w_) * GROUP);
  layer_ = acc_.data();
  return true;
}

void Coverage::line(double ax, double ay, double bx, double by) {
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

namespace {

// Vectors of the compiler's own (GCC and Clang vector extensions) of 16 bytes, the width every
// x86-64 processor has (SSE2) and ARM's too (NEON); wider targets use them as they are. Lane
// arithmetic is that of the lane type, so float lanes round exactly as single floats do. (Wider
// vectors than the target's are split by the compiler, which then turns selects into scalar code.)
template <class T, int N>
using Vec [[gnu::vector_size(sizeof(T) * N)]] = T;
using Float4 = Vec<float, 4>;
using Int4 = Vec<int32_t, 4>;
using U32x4 = Vec<uint32_t, 4>;
using U16x8 = Vec<uint16_t, 8>;
using U8x4 = Vec<uint8_t, 4>;

// Unaligned loads and stores (a vector returned by value would change its ABI with the target).
template <class V>
void load(V& v, const void* p) {
  std::memcpy(&v, p, sizeof v);
}
template <class V>
void store(void* p, const V& v) {
  std::memcpy(p, &v, sizeof v);
}

// The alpha bytes of 8 rows from their cells (column by column, 8 cells a column): each row's
// running sum of its cells, |sum| (or, `positive`, −sum) clamped to [0, 1], with two layers
// 1 − (1 − c1)(1 − c2), and round(coverage × 255), into row r's bytes at out + r × w. Clears the
// cells, the two spill columns past w included. One lane per row, rows 0–3 and 4–7 in two
// vectors: every lane adds its row's cells in order, with the operations of one row alone, so
// the bytes are those of a row-by-row loop.
template <bool TWO, bool POSITIVE>
void group_alpha(float* acc, float* acc2, int w, uint8_t* out) {
  const Float4 zero = {}, one = zero + 1.0f;
  const Int4 magnitude = Int4{} + 0x7FFFFFFF;
  // |v| (the sign bit cleared) and std::min(v, 1.0f), std::max(v, 0.0f) lane by lane, NaN and −0
  // as they treat them. (Written out: a vector passed by value would change with the target.)
#define LINGBAN_ABS(v) Float4(Int4(v) & magnitude)
#define LINGBAN_MIN1(v) (one < (v) ? one : (v))
  Float4 sum[2] = {zero, zero}, sum2[2] = {zero, zero};
  for (int x = 0; x < w; ++x) {
    float* cell = acc + size_t(x) * 8;
    float* cell2 = TWO ? acc2 + size_t(x) * 8 : nullptr;
    Int4 a[2];
    for (int h = 0; h < 2; ++h) {
      Float4 cells;
      load(cells, cell + 4 * h);
      sum[h] += cells;
      store(cell + 4 * h, zero);
      Float4 cov;
      if constexpr (POSITIVE) {
        const Float4 neg = -sum[h], clamped = neg < zero ? zero : neg;
        cov = LINGBAN_MIN1(clamped);
      } else {
        const Float4 mag = LINGBAN_ABS(sum[h]);
        cov = LINGBAN_MIN1(mag);
      }
      if constexpr (TWO) {
        Float4 cells2;
        load(cells2, cell2 + 4 * h);
        sum2[h] += cells2;
        store(cell2 + 4 * h, zero);
        const Float4 mag2 = LINGBAN_ABS(sum2[h]);
        cov = one - (one - cov) * (one - LINGBAN_MIN1(mag2));
      }
      // 0 to 255.5: the truncation rounds.
      a[h] = __builtin_convertvector(cov * 255.0f + 0.5f, Int4);
    }
    for (int r = 0; r < 8; ++r) out[size_t(r) * size_t(w) + size_t(x)] = uint8_t(a[r / 4][r % 4]);
  }
#undef LINGBAN_ABS
#undef LINGBAN_MIN1
  for (int x = w; x < w + 2; ++x) {
    for (int h = 0; h < 2; ++h) {
      store(acc + size_t(x) * 8 + 4 * h, zero);
      if constexpr (TWO) store(acc2 + size_t(x) * 8 + 4 * h, zero);
    }
  }
}

// Mixes `colour` at alpha a (0 to 255) source-over onto one premultiplied word, every channel
// rounded: v = src·a + dst·(255 − a) + 128, then (v + v / 256) / 256. Alpha 0 gives the word
// as it was, 255 the opaque colour.
inline uint32_t mix_word(uint32_t d, uint32_t a, Rgb c) {
  const uint32_t ia = 255 - a;
  auto mix = [&](uint32_t src, uint32_t dch) {
    const uint32_t v = src * a + dch * ia + 128;
    return (v + (v >> 8)) >> 8;
  };
  return (mix(255, d >> 24) << 24) | (mix(c.r, (d >> 16) & 0xFF) << 16) | (mix(c.g, (d >> 8) & 0xFF) << 8) |
         mix(c.b, d & 0xFF);
}

// Alpha bytes scaled by alpha8 / 255, rounded: (a × alpha8 + 127) / 255.
inline uint32_t scaled(uint32_t a, uint32_t alpha8) { return (a * alpha8 + 127) / 255; }

// One row of alpha bytes onto its pixels, eight at a time: blocks whose bytes are all 0 are
// skipped, the others mixed as mix_word does, four pixels to a vector of 16-bit lanes (every sum
// stays below 65536: src·a + dst·(255 − a) + 128 ≤ 255² + 128). A native word B, G, R, A in
// memory (little-endian) is two lanes: B | G << 8 and R | A << 8; on big-endian targets the row
// goes pixel by pixel.
template <bool FULL_ALPHA>
void composite_row(const uint8_t* alpha, uint32_t* dst, int w, Rgb c, uint32_t alpha8) {
  int x = 0;
  if constexpr (std::endian::native == std::endian::little) {
    const U16x8 low = U16x8{} + 0xFF;
    const U16x8 src_lo = {c.b, c.r, c.b, c.r, c.b, c.r, c.b, c.r};  // B and R of each pixel
    const U16x8 src_hi = {c.g, 255, c.g, 255, c.g, 255, c.g, 255};  // G and A
    for (; x + 8 <= w; x += 8) {
      uint64_t block;
      std::memcpy(&block, alpha + x, sizeof block);
      if (block == 0) continue;
      for (int k = x; k < x + 8; k += 4) {
        U8x4 bytes;
        load(bytes, alpha + k);
        const U32x4 a32 = __builtin_convertvector(bytes, U32x4);
        U16x8 a = U16x8(a32 | (a32 << 16));  // each pixel's alpha in both its lanes
        if constexpr (!FULL_ALPHA) a = (a * uint16_t(alpha8) + 127) / 255;
        const U16x8 ia = 255 - a;
        U16x8 d;
        load(d, dst + k);
        U16x8 lo = src_lo * a + (d & low) * ia + 128;
        U16x8 hi = src_hi * a + (d >> 8) * ia + 128;
        lo = (lo + (lo >> 8)) >> 8;
        hi = (hi + (hi >> 8)) >> 8;
        store(dst + k, U16x8(lo | (hi << 8)));
      }
    }
  }
  for (; x < w; ++x) {
    uint32_t a = alpha[x];
    if (a == 0) continue;
    if constexpr (!FULL_ALPHA) a = scaled(a, alpha8);
    dst[x] = mix_word(dst[x], a, c);
  }
}

}  // namespace

void Coverage::composite(uint8_t* data, size_t stride, Rgb colour, double alpha, bool positive_only) {
  const uint32_t alpha8 = uint32_t(std::lround(std::clamp(alpha, 0.0, 1.0) * 255.0));
  const bool two = layers_ > 1;
  static_assert(GROUP == 8, "group_alpha runs eight rows at once");
  auto group_fn = two ? (positive_only ? group_alpha<true, true> : group_alpha<true, false>)
                      : (positive_only ? group_alpha<false, true> : group_alpha<false, false>);
  auto row_fn = alpha8 == 255 ? composite_row<true> : composite_row<false>;
  uint8_t* out = alpha_.data();
  for (int y = 0; y < h_; y += GROUP) {
    float* acc = acc_.data() + size_t(y / GROUP) * stride_ * GROUP;
    group_fn(acc, two ? acc + plane_ : nullptr, w_, out);
    for (int r = 0; r < GROUP && y + r < h_; ++r) {
      auto* dst = reinterpret_cast<uint32_t*>(data + size_t(y0_ + y + r) * stride) + x0_;
      row_fn(out + size_t(r) * size_t(w_), dst, w_, colour, alpha8);
    }
  }
}

void Coverage::line_in(double ax, double ay, double bx, double by) {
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
    float* row = cell_row(y);
    // x0, x1 ≥ 0: truncation is the floor.
    const int x0i = int(x0);
    const double x0floor = double(x0i);
    int x1i = int(x1);
    if (double(x1i) < x1) ++x1i;
    const double x1ceil = double(x1i);
    if (x1i <= x0i + 1) {
      const float xmf = float(0.5 * (x0 + x1) - x0floor);
      row[GROUP * x0i] += d - d * xmf;
      row[GROUP * (x0i + 1)] += d * xmf;
    } else {
      const double s = 1.0 / (x1 - x0);
      const double x0f = x0 - x0floor;
      const double a0 = 0.5 * s * (1 - x0f) * (1 - x0f);
      const double x1f = x1 - x1ceil + 1;
      const double am = 0.5 * s * x1f * x1f;
      row[GROUP * x0i] += float(d * a0);
      if (x1i == x0i + 2) {
        row[GROUP * (x0i + 1)] += float(d * (1 - a0 - am));
      } else {
        const double a1 = s * (1.5 - x0f);
        row[GROUP * (x0i + 1)] += float(d * (a1 - a0));
        const float ds = float(d * s);
        for (int xi = x0i + 2; xi < x1i - 1; ++xi) row[GROUP * xi] += ds;
        const double a2 = a1 + double(x1i - x0i - 3) * s;
        row[GROUP * (x1i - 1)] += float(d * (1 - a2 - am));
      }
      row[GROUP * x1i] += float(d * am);
    }
    x = xnext;
  }
}

// ---- 3. Fills and strokes ----

bool shape_window(Coverage& cov, const GlyphShape& shape, double grow, const TileRect& tile, int layers) {
  const int x0 = int(std::floor(std::max(shape.min_x - grow, 0.0)));
  const int y0 = int(std::floor(std::max(shape.min_y - grow, 0.0)));
  const int x1 = int(std::ceil(std::min(shape.max_x + grow, tile.w)));
  const int y1 = int(std::ceil(std::min(shape.max_y + grow, tile.h)));
  return cov.begin(x0, y0, x1, y1, layers);
}

void cover_fill(Coverage& cov, const GlyphShape& shape) {
  for (const GlyphShape::Contour& c : shape.contours) {
    if (c.count < 2) continue;
    for (size_t i = 0; i < c.count; ++i) {
      const size_t a = c.first + i, b = c.first + (i + 1) % c.count;
      cov.line(shape.x(a), shape.y(a), shape.x(b), shape.y(b));
    }
  }
}

void cover_stroke(Coverage& cov, const GlyphShape& shape, double hw) {
  std::vector<StrokeSegment> segments;
  cover_stroke(cov, shape, hw, segments);
}

void cover_stroke(Coverage& cov, const GlyphShape& shape, double hw, std::vector<StrokeSegment>& seg) {
  if (!(hw > 0)) return;
  const double cos_limit = 1.0 - FLATTEN_TOLERANCE_PX / hw;  // cos of half the turn that shows
  const int disc_sides =
      std::clamp(int(std::ceil(std::numbers::pi / std::acos(std::clamp(cos_limit, -1.0, 1.0)))), 6, 64);
  // Rectangle A+n, B+n, B−n, A−n with n the left normal: negative shoelace area in these
  // coordinates, whatever the direction of AB.
  auto rect = [&](double ax, double ay, double bx, double by, const auto& g) {
    if (!(g.len > 0)) return;
    const double nx = g.nx, ny = g.ny;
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
    const double t = 2 * std::numbers::pi * k / disc_sides;
    unit[k][0] = hw * std::cos(t);
    unit[k][1] = hw * std::sin(t);
  }
  auto disc = [&](double cx, double cy) {  // decreasing angle: negative area, like the rectangles
    for (int k = disc_sides; k > 0; --k) {
      cov.line(cx + unit[k][0], cy + unit[k][1], cx + unit[k - 1][0], cy + unit[k - 1][1]);
    }
  };
  // Every segment's length and left normal (scaled to hw), worked out once for its rectangle
  // and the joins at both its ends (the same operations on the same numbers as each of them).
  using Segment = StrokeSegment;
  for (const GlyphShape::Contour& c : shape.contours) {
    if (c.count < 2) continue;
    const size_t segments = c.closed ? c.count : c.count - 1;
    seg.resize(segments);
    for (size_t i = 0; i < segments; ++i) {
      const size_t a = c.first + i, b = c.first + (i + 1) % c.count;
      Segment& g = seg[i];
      g.dx = shape.x(b) - shape.x(a);
      g.dy = shape.y(b) - shape.y(a);
      g.len = std::sqrt(g.dx * g.dx + g.dy * g.dy);
      g.nx = g.len > 0 ? -g.dy / g.len * hw : 0;
      g.ny = g.len > 0 ? g.dx / g.len * hw : 0;
      rect(shape.x(a), shape.y(a), shape.x(b), shape.y(b), g);
    }
    // Joins: at every inner point, and at the first point of a closed contour.
    for (size_t i = c.closed ? 0 : 1; i < (c.closed ? c.count : c.count - 1); ++i) {
      const size_t at = c.first + i;
      const Segment& u = seg[(i + c.count - 1) % c.count];  // the segment ending here
      const Segment& v = seg[i];                            // the one starting here
      const double bx = shape.x(at), by = shape.y(at);
      const double lu = u.len, lv = v.len;
      if (!(lu > 0) || !(lv > 0)) {
        disc(bx, by);
        continue;
      }
      const double cos_turn = std::clamp((u.dx * v.dx + u.dy * v.dy) / (lu * lv), -1.0, 1.0);
      // The gap between the two rectangles is a sector of the turn's angle and radius hw: left
      // out while it is a sliver thinner than a twentieth of a pixel.
      const double turn = std::sqrt(2.0 * (1.0 - cos_turn));  // ≈ the angle, for small turns
      if (hw * turn < 0.05) continue;
      triangle(bx, by, bx + u.nx, by + u.ny, bx + v.nx, by + v.ny);
      triangle(bx, by, bx - u.nx, by - u.ny, bx - v.nx, by - v.ny);
      // A bevel lies inside the round join by hw (1 − cos(turn / 2)).
      const double cos_half = std::sqrt((1.0 + cos_turn) / 2.0);
      if (cos_half < cos_limit) disc(bx, by);
    }
  }
}

// ---- 4. Dilated outlines for thin strokes ----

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
      // Turning away from the ink (a concave corner), points on the circle of radius hw around
      // the corner unless the miter point lies within the tolerance of that circle; elsewhere,
      // convex corners included, the miter point, at most 4·hw out. (The exact grown outline
      // would round the convex corners instead; see coverage_rasterizer.h.)
      const bool convex = ux * vy - uy * vx < 0;
      if (convex && hw * (1.0 / std::max(cos_half, 1e-9) - 1.0) > FLATTEN_TOLERANCE_PX) {
        const double a0 = std::atan2(nuy, nux);
        double sweep = std::atan2(nvy, nvx) - a0;  // clockwise on the page: negative
        if (sweep > 0) sweep -= 2 * std::numbers::pi;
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

}  // namespace lingban
