// The coverage rasterizer's contract: exact-area coverage, non-zero winding clamped at 1, grown
// outlines and strokes of the stated width; and the cut of a canvas into tiles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

#include "raster/coverage_rasterizer.h"
#include "raster/glyph_painter.h"
#include "raster/tiles.h"

namespace lingban {
namespace {

using Contour = std::vector<std::pair<double, double>>;

// A path of closed polygons, points in tile pixels (placed with scale 1, no turn).
GlyphPaths::Path polygons(const std::vector<Contour>& contours) {
  GlyphPaths::Path path;
  for (const Contour& c : contours) {
    for (size_t i = 0; i < c.size(); ++i) {
      path.verbs.push_back(i == 0 ? PathVerb::Move : PathVerb::Line);
      path.xy.push_back(c[i].first);
      path.xy.push_back(c[i].second);
    }
    path.verbs.push_back(PathVerb::Close);
  }
  return path;
}

Contour square(double x0, double y0, double side, bool clockwise = true) {
  Contour c = {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
  if (!clockwise) std::swap(c[1], c[3]);
  return c;
}

// A 16 × 16 tile of premultiplied ARGB32 words.
struct Tile {
  static constexpr int SIDE = 16;
  std::vector<uint32_t> px = std::vector<uint32_t>(SIDE * SIDE, 0);
  TileRect rect{0, 0, SIDE, SIDE};
  uint8_t* data() { return reinterpret_cast<uint8_t*>(px.data()); }
  uint32_t at(int x, int y) const { return px[size_t(y * SIDE + x)]; }
  uint32_t alpha(int x, int y) const { return at(x, y) >> 24; }
  double total_alpha() const {
    double sum = 0;
    for (uint32_t w : px) sum += (w >> 24) / 255.0;
    return sum;
  }
};

enum class Cover { Fill, Stroke, Dilated };

// Draws the path onto the tile in `colour` at `alpha`, the way the glyph painter does.
void draw(Tile& tile, const GlyphPaths::Path& path, Cover how = Cover::Fill, double hw = 0, double alpha = 1.0,
          Rgb colour = {255, 255, 255}) {
  GlyphShape shape;
  Coverage cov;
  shape_glyph(path, 0, 0, 1, 0, shape);
  ASSERT_TRUE(shape_window(cov, shape, hw + 1, tile.rect));
  std::vector<char> left;
  switch (how) {
    case Cover::Fill: cover_fill(cov, shape); break;
    case Cover::Stroke: cover_stroke(cov, shape, hw); break;
    case Cover::Dilated: ASSERT_TRUE(ink_sides(shape, left)); cover_dilated(cov, shape, hw, left); break;
  }
  cov.composite(tile.data(), Tile::SIDE * 4, colour, alpha, how == Cover::Dilated);
}

TEST(CoverageRasterizer, PixelsGetTheExactAreaCovered) {
  // A pixel-aligned unit square fills its pixel and nothing else.
  Tile whole;
  draw(whole, polygons({square(2, 3, 1)}));
  EXPECT_EQ(whole.at(2, 3), 0xFFFFFFFFu);
  EXPECT_EQ(whole.total_alpha(), 1.0);
  // Shifted by half a pixel it covers half of two pixels: black over opaque white gives 127.
  Tile half;
  std::fill(half.px.begin(), half.px.end(), 0xFFFFFFFFu);
  draw(half, polygons({square(2.5, 3, 1)}), Cover::Fill, 0, 1.0, {0, 0, 0});
  EXPECT_EQ(half.at(2, 3), 0xFF7F7F7Fu);
  EXPECT_EQ(half.at(3, 3), 0xFF7F7F7Fu);
  EXPECT_EQ(half.at(1, 3), 0xFFFFFFFFu);
  EXPECT_EQ(half.at(4, 3), 0xFFFFFFFFu);
  // A diagonal edge through a pixel: half of it.
  Tile triangle;
  draw(triangle, polygons({{{4, 4}, {5, 4}, {4, 5}}}));
  EXPECT_EQ(triangle.alpha(4, 4), 128u);
}

TEST(CoverageRasterizer, NonZeroWindingHolesCancelAndOverlapsClampAtOne) {
  // A hole wound the other way leaves its pixels untouched; wound the same way it is filled.
  Tile hole;
  draw(hole, polygons({square(2, 2, 8), square(4, 4, 4, false)}));
  EXPECT_EQ(hole.alpha(3, 3), 255u);
  EXPECT_EQ(hole.alpha(5, 5), 0u);
  EXPECT_EQ(hole.total_alpha(), 64.0 - 16.0);
  Tile same;
  draw(same, polygons({square(2, 2, 8), square(4, 4, 4)}));
  EXPECT_EQ(same.alpha(5, 5), 255u);
  // Two overlapping squares at half alpha: the overlap gets the same half alpha as the rest.
  Tile overlap;
  draw(overlap, polygons({square(2, 2, 6), square(4, 4, 6)}), Cover::Fill, 0, 0.5);
  EXPECT_EQ(overlap.alpha(3, 3), 128u);
  EXPECT_EQ(overlap.alpha(5, 5), 128u);
  EXPECT_EQ(overlap.alpha(9, 9), 128u);
}

// Total coverage equals the area of what is drawn, up to the rounding of each pixel to 1/255.
// A grown corner may be anything from the bevel to the miter; where pieces of one shape overlap
// inside a pixel the clamped sum lies between the area of their union and the sum of their areas.
TEST(CoverageRasterizer, TotalCoverageIsTheArea) {
  const double pi = std::numbers::pi;
  // A regular octagon around (8, 8) of apothem 3.5: its miter corners are the exact offset.
  Contour octagon;
  const double apothem = 3.5, circumradius = apothem / std::cos(pi / 8);
  for (int k = 0; k < 8; ++k) {
    const double t = pi / 8 + k * pi / 4;
    octagon.push_back({8 + circumradius * std::cos(t), 8 + circumradius * std::sin(t)});
  }
  auto octagon_area = [&](double a) { return 8 * std::tan(pi / 8) * a * a; };
  // An open segment: its stroke is one rectangle.
  GlyphPaths::Path segment;
  segment.verbs = {PathVerb::Move, PathVerb::Line};
  segment.xy = {3.2, 4.1, 11.7, 9.3};
  const double segment_length = std::hypot(11.7 - 3.2, 9.3 - 4.1);
  const double triangle = 0.5 * std::abs((13.1 - 1.3) * (12.9 - 2.7) - (4.2 - 2.7) * (6.4 - 1.3));
  struct Case {
    const char* name;
    GlyphPaths::Path path;
    Cover how;
    double hw;
    double least, most;  // the bounds of the total
  };
  const Case cases[] = {
      {"slanted triangle", polygons({{{1.3, 2.7}, {13.1, 4.2}, {6.4, 12.9}}}), Cover::Fill, 0, triangle, triangle},
      {"grown octagon", polygons({octagon}), Cover::Dilated, 0.5, octagon_area(4.0), octagon_area(4.0)},
      // 4 × 4 grown by 0.5: 24.5 with bevelled corners, 25 with mitered ones.
      {"grown square", polygons({square(5.3, 5.6, 4)}), Cover::Dilated, 0.5, 24.5, 25},
      {"grown square wound the other way", polygons({square(5.3, 5.6, 4, false)}), Cover::Dilated, 0.5, 24.5, 25},
      {"stroked segment", segment, Cover::Stroke, 0.75, 1.5 * segment_length, 1.5 * segment_length},
      // A 1 px stroke around a 4 × 4 square: four 4 × 1 rectangles and eight corner wedges of
      // 1/8 px² each; their union (bevelled outer corners) covers 24.5 − 9.
      {"stroked square", polygons({square(5.3, 5.6, 4)}), Cover::Stroke, 0.5, 24.5 - 9, 16 + 1},
  };
  for (const Case& c : cases) {
    Tile tile;
    draw(tile, c.path, c.how, c.hw);
    EXPECT_GE(tile.total_alpha(), c.least - 0.03) << c.name;
    EXPECT_LE(tile.total_alpha(), c.most + 0.03) << c.name;
  }
}

// A glyph-like path in em units: a ring of four cubics around a hole wound the other way, and a
// slanted bar of straight edges crossing it.
GlyphPaths::Path ring_and_bar() {
  GlyphPaths::Path path;
  auto circle = [&](double r, bool clockwise) {
    const double k = 0.5523 * r, s = clockwise ? 1 : -1;
    path.verbs.push_back(PathVerb::Move);
    path.xy.insert(path.xy.end(), {r, 0});
    const double quarters[4][6] = {{r, s * k, k, s * r, 0, s * r},
                                   {-k, s * r, -r, s * k, -r, 0},
                                   {-r, -s * k, -k, -s * r, 0, -s * r},
                                   {k, -s * r, r, -s * k, r, 0}};
    for (const auto& q : quarters) {
      path.verbs.push_back(PathVerb::Cubic);
      path.xy.insert(path.xy.end(), q, q + 6);
    }
    path.verbs.push_back(PathVerb::Close);
  };
  circle(400, true);
  circle(230, false);
  path.verbs.insert(path.verbs.end(), {PathVerb::Move, PathVerb::Line, PathVerb::Line, PathVerb::Line, PathVerb::Close});
  path.xy.insert(path.xy.end(), {-480, -60, 470, -190, 490, -40, -460, 110});
  return path;
}

// The exact pixels of the painter on a table of glyphs, pinned by their FNV-1a hash as this
// rasterizer drew them when the table was written: fills, thin strokes grown with the fill,
// wide strokes as a second layer, halos of both kinds at part alpha, glyphs cut by every side
// of the tile, one wholly off it, all over a background of varied premultiplied pixels. A
// faster accumulator or compositor must leave every hash as it is.
TEST(CoverageRasterizer, PainterPixelsAreExactlyThoseOfTheTable) {
  constexpr int W = 97, H = 83;
  const GlyphPaths::Path path = ring_and_bar();
  struct Case {
    const char* name;
    double x, y, size, rotation;
    GlyphPaint paint;
    uint64_t hash;
  };
  const Rgb ink{20, 30, 40}, white{255, 255, 255}, red{200, 10, 60};
  const Case cases[] = {
      {"fill", 48.3, 41.7, 70, 0, {ink}, 4736911228591157886uLL},
      {"fill turned, small", 30.6, 25.2, 13.5, 0.7, {red}, 11587050103040927313uLL},
      {"thin stroke grown with the fill", 47.1, 40.4, 44, 2.1, {ink, 0.4}, 17367716077471425741uLL},
      {"wide stroke as a second layer", 50.5, 39.9, 61, -0.4, {ink, 1.7}, 15507346373998572312uLL},
      {"thin halo under the fill", 44.2, 43.3, 52, 0.2, {ink, 0, white, 0.6, 1.1}, 4656393529455524722uLL},
      {"wide halo and stroke", 49.9, 42.1, 58, 1.0, {red, 0.9, white, 0.3, 3.2}, 4466898380595721059uLL},
      {"cut by the left and top", 4.4, 6.1, 50, 0.3, {ink, 1.2}, 5389510077286041498uLL},
      {"cut by the right and bottom", 93.7, 80.2, 47, -1.3, {white, 0.3, ink, 0.85, 0.9}, 17320245539930917984uLL},
      {"wider than the tile", 48.5, 41.5, 260, 0.05, {ink, 0.8}, 11621144641431404190uLL},
      {"off the tile", 180, 40, 30, 0, {ink, 1.0, white, 0.5, 2.0}, 8261198775260920683uLL},
  };
  GlyphScratch scratch;  // one for every case, as a tile's glyphs share one
  for (const Case& c : cases) {
    std::vector<uint32_t> px(W * H);
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        const uint32_t a = uint32_t(128 + (x * 7 + y * 3) % 128), v = uint32_t((x * 5 + y * 11) % 256) * a / 255;
        px[size_t(y * W + x)] = (a << 24) | (v << 16) | ((a - v) << 8) | (v / 2);
      }
    }
    paint_glyph(reinterpret_cast<uint8_t*>(px.data()), W * 4, TileRect{0, 0, W, H}, path, c.x, c.y, c.size, c.rotation,
                c.paint, scratch);
    uint64_t h = 1469598103934665603ull;
    for (uint32_t word : px) {
      for (int b = 0; b < 4; ++b) h = (h ^ ((word >> (8 * b)) & 0xFF)) * 1099511628211ull;
    }
    EXPECT_EQ(h, c.hash) << c.name;
  }
}

TEST(Tiles, BandsDependOnTheHeightAloneAndWideCanvasesAreCut) {
  // 1000 rows: bands of 256 (at least 256 rows), the last one shorter.
  const std::vector<TileRect> bands = canvas_tiles(ArgbCanvas{nullptr, 100, 1000, 400});
  ASSERT_EQ(bands.size(), 4u);
  EXPECT_EQ(bands[3].y, 768);
  EXPECT_EQ(bands[3].h, 232);
  EXPECT_EQ(bands[3].w, 100);
  // 40000 pixels wide: each band is cut into pieces of 16384, left to right.
  const std::vector<TileRect> wide = canvas_tiles(ArgbCanvas{nullptr, 40000, 300, 160000});
  ASSERT_EQ(wide.size(), 6u);
  EXPECT_EQ(wide[2].x, 32768);
  EXPECT_EQ(wide[2].w, 40000 - 32768);
  EXPECT_EQ(wide[3].y, 256);
  EXPECT_EQ(wide[3].h, 300 - 256);
  // A strip holding rows 256..768 of a 1000-row picture gets exactly its two bands.
  const std::vector<TileRect> strip = canvas_tiles(ArgbCanvas{nullptr, 100, 1000, 400, 256, 768});
  ASSERT_EQ(strip.size(), 2u);
  EXPECT_EQ(strip[0].y, 256);
  EXPECT_EQ(strip[1].y, 512);
  EXPECT_TRUE(canvas_tiles(ArgbCanvas{nullptr, 0, 10, 0}).empty());
  EXPECT_DEATH(canvas_tiles(ArgbCanvas{nullptr, 100, 1000, 400, 100, 768}), "not cut at bands");
}

}  // namespace
}  // namespace lingban
