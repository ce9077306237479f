// Board images: paper strength, fading, circles, culling, strokes, and bad geometry.
//
// Index:
//   fixtures         square outlines and a counting outline source
//   paper and ink    paper strength, fading ink, themes of the centre circle and circle texts
//   outlines         one fetch per code point, clipping, bold and thin strokes, placement
//   faded paper      halos around characters
//   furniture        outer ring and discs
//   robustness       bad geometry, huge circles, tiles, threads, zero sizes, memory check
//   real glyphs      centring of a real font's characters
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

#include "layout/board.h"
#include "raster/board_image.h"
#include "raster/glyph_rasterizer.h"

namespace lingban {
namespace {

// A square of half-side `half` em units around the origin.
std::shared_ptr<const GlyphOutline> square_outline(float half = 256) {
  auto o = std::make_shared<GlyphOutline>();
  o->verbs = {PathVerb::Move, PathVerb::Line, PathVerb::Line, PathVerb::Line, PathVerb::Close};
  o->points = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
  o->bounds = {-half, -half, half, half};
  return o;
}

// A bar across the top quarter of the em square (x −512..512, y −512..−256).
std::shared_ptr<const GlyphOutline> top_bar_outline() {
  auto o = std::make_shared<GlyphOutline>();
  o->verbs = {PathVerb::Move, PathVerb::Line, PathVerb::Line, PathVerb::Line, PathVerb::Close};
  o->points = {{-512, -512}, {512, -512}, {512, -256}, {-512, -256}};
  o->bounds = {-512, -512, 512, -256};
  return o;
}

struct CountingSource {
  std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
  std::shared_ptr<const GlyphOutline> outline = square_outline();
  OutlineSource source() const {
    return [c = calls, o = outline](uint32_t) {
      ++*c;
      return o;
    };
  }
};

Placement glyph(float x, float y, float size, uint8_t kind = KIND_BOARD, float rotation = 0, uint32_t cp = 0x4E00) {
  Placement p;
  p.code_point = cp;
  p.x = x;
  p.y = y;
  p.size = size;
  p.rotation = rotation;
  p.kind = kind;
  return p;
}

const uint8_t* at(const Image& im, uint32_t x, uint32_t y) { return im.pixel(x, y); }

const GlyphRasterizer& kai() {
  static const LoadedFont font = load_font("標楷體");
  return *font.rasterizer;
}

// A 640 × 360 screen board: a grid of real characters, dark ink on white (theme 1).
Board screen_board() {
  Board b;
  b.page_w = 640;
  b.page_h = 360;
  const char32_t text[] = U"天地玄黃宇宙洪荒日月盈昃辰宿列張寒來暑往秋收冬藏閏餘成歲律呂調陽雲騰致雨露結為霜金生麗水玉出崑岡劍號巨闕";
  int i = 0;
  for (int row = 0; row < 5; ++row) {
    for (int col = 0; col < 10; ++col, ++i) b.placements.push_back(glyph(40 + col * 60.f, 60 + row * 60.f, 52, KIND_BOARD, 0, text[i]));
  }
  return b;
}

TEST(BoardImage, PaperStrengthSetsBackgroundAlpha) {
  const Board b = screen_board();
  const struct {
    float strength;
    int alpha;
  } cases[] = {{0.0f, 0}, {0.5f, 128}, {1.0f, 255}, {-3.0f, 0}, {7.0f, 255}};
  for (const auto& c : cases) {
    const Image im = render_board(b, kai(), screen_style(1, 0.35f, c.strength), 0, 0, 1, 640, 360);
    ASSERT_EQ(im.width, 640u);
    ASSERT_EQ(im.height, 360u);
    ASSERT_EQ(im.pixels.size(), 640u * 360u * 4u);
    EXPECT_NEAR(at(im, 0, 0)[3], c.alpha, 1) << "strength " << c.strength;
    // Premultiplied: white paper at alpha a stores a in every colour channel.
    EXPECT_EQ(at(im, 0, 0)[0], at(im, 0, 0)[3]);
  }
}

TEST(BoardImage, DarkInkTurnsLightWhenPaperIsGone) {
  const Board b = screen_board();
  auto count = [&](float strength, bool light) {
    const Image im = render_board(b, kai(), screen_style(1, 0.35f, strength), 0, 0, 1, 640, 360);
    int n = 0;
    for (uint32_t y = 0; y < im.height; ++y) {
      for (uint32_t x = 0; x < im.width; ++x) {
        const uint8_t* p = at(im, x, y);
        if (p[3] == 255 && (light ? p[0] > 200 : p[0] < 60)) ++n;
      }
    }
    return n;
  };
  const int light_at_0 = count(0.0f, true);
  const int dark_at_1 = count(1.0f, false);
  EXPECT_GT(light_at_0, 1000);
  EXPECT_GT(dark_at_1, 0.7 * light_at_0);
  // At strength 0 nothing opaque is dark: the ink became (240, 240, 240) over a white halo.
  EXPECT_EQ(count(0.0f, false), 0);
}

TEST(BoardImage, CentreCircleIsWhiteWithInkRingAndBlackDotOnEveryTheme) {
  Board b;
  b.page_w = 400;
  b.page_h = 400;
  b.centre_circles.push_back({200, 200, 100, 10});
  for (uint32_t theme = 0; theme < 5; ++theme) {
    const BoardStyle st = screen_style(theme, 0.35f, 1.0f);
    const Image im = render_board(b, CountingSource().source(), st, 0, 0, 1, 400, 400);
    const uint8_t* dot = at(im, 200, 200);
    EXPECT_EQ(dot[0] + dot[1] + dot[2], 0) << theme;
    const uint8_t* disc = at(im, 200, 140);
    EXPECT_EQ(disc[0], 255);
    EXPECT_EQ(disc[1], 255);
    EXPECT_EQ(disc[2], 255);
    // Ring 4.5 px wide centred on radius 100: pixel row 100 spans radius 99.5..100.5.
    const uint8_t* ring = at(im, 200, 100);
    EXPECT_NEAR(ring[0], st.ink.r, 2) << theme;
    EXPECT_NEAR(ring[1], st.ink.g, 2) << theme;
    EXPECT_NEAR(ring[2], st.ink.b, 2) << theme;
    const uint8_t* outside = at(im, 200, 20);
    EXPECT_EQ(outside[0], st.paper.r);
  }
}

TEST(BoardImage, CircleCharactersAreBlackOnWhiteInEveryTheme) {
  Board b;
  b.page_w = 300;
  b.page_h = 300;
  b.circle_outlines.push_back({150, 150, 80, 2});
  b.placements.push_back(glyph(150, 150, 80, KIND_CIRCLE));  // square of side 40 px
  for (uint32_t theme = 0; theme < 5; ++theme) {
    for (float strength : {0.0f, 1.0f}) {
      const Image im = render_board(b, CountingSource().source(), screen_style(theme, 0.35f, strength), 0, 0, 1, 300, 300);
      const uint8_t* inside_glyph = at(im, 150, 150);
      EXPECT_EQ(inside_glyph[0] + inside_glyph[1] + inside_glyph[2], 0) << theme;
      EXPECT_EQ(inside_glyph[3], 255);
      const uint8_t* fill = at(im, 150, 100);
      EXPECT_EQ(fill[0], 255) << theme;
      EXPECT_EQ(fill[2], 255) << theme;
      EXPECT_EQ(fill[3], 255) << theme;
    }
  }
}

TEST(BoardImage, OneOutlineFetchPerCodePointAndCullingBeforeFetch) {
  Board b;
  b.page_w = 200;
  b.page_h = 100;
  for (int i = 0; i < 50; ++i) b.placements.push_back(glyph(20 + float(i % 10) * 16, 50, 14, KIND_BOARD, 0, 0x4E00));
  // Squares of half-side S that lie just outside: never fetched.
  b.placements.push_back(glyph(-20.5f, 50, 20, KIND_BOARD, 0, 0x4E01));
  b.placements.push_back(glyph(221, 50, 20, KIND_BOARD, 0, 0x4E02));
  b.placements.push_back(glyph(100, 120.5f, 20, KIND_BOARD, 0, 0x4E03));
  CountingSource src;
  render_board(b, src.source(), paper_style(0), 0, 0, 1, 200, 100);
  EXPECT_EQ(src.calls->load(), 1);
}

TEST(BoardImage, StraddlingCharacterIsDrawnClipped) {
  Board b;
  b.page_w = 100;
  b.page_h = 100;
  b.placements.push_back(glyph(-10, 50, 80));  // square from −30 to 10 horizontally
  const Image im = render_board(b, CountingSource().source(), paper_style(0), 0, 0, 1, 100, 100);
  EXPECT_EQ(at(im, 0, 50)[0], 0);
  EXPECT_EQ(at(im, 8, 50)[0], 0);
  EXPECT_EQ(at(im, 12, 50)[0], 255);
}

// Width of the ink run along the middle row of a centred square of half-side S/4.
int ink_run(float bold) {
  Board b;
  b.page_w = 400;
  b.page_h = 400;
  b.placements.push_back(glyph(200, 200, 200));  // square of side 100 px
  const Image im = render_board(b, CountingSource().source(), paper_style(bold), 0, 0, 1, 400, 400);
  int dark = 0;
  for (uint32_t x = 0; x < 400; ++x) dark += at(im, x, 200)[0] < 128;
  return dark;
}

TEST(BoardImage, BoldWidensStrokesByTheStatedFraction) {
  EXPECT_EQ(ink_run(0.0f), 100);
  // Round joins: the corner (150, 150) of the square is rounded off with radius 5.25, and the
  // stroke is solid where the join and the edges' strokes overlap.
  {
    Board b;
    b.page_w = 400;
    b.page_h = 400;
    b.placements.push_back(glyph(200, 200, 200));
    const Image im = render_board(b, CountingSource().source(), paper_style(1.5f), 0, 0, 1, 400, 400);
    for (auto [x, y] : {std::pair{152u, 147u}, {147u, 152u}, {147u, 147u}, {146u, 150u}, {252u, 252u}, {200u, 146u}}) {
      EXPECT_EQ(at(im, x, y)[0], 0) << x << "," << y;
    }
    EXPECT_EQ(at(im, 145, 145)[0], 255);  // 7.1 px from the corner: outside the round join
  }
  // 1.5 adds a stroke of 0.0525 × 200 = 10.5 px centred on the edge: 5.25 px on each side.
  EXPECT_NEAR(ink_run(1.5f), 110.5, 1.0);
  EXPECT_NEAR(ink_run(0.5f), 103.5, 1.0);
}

// Ink along the middle row, in pixels (partial pixels counted by their coverage).
double ink_width(const Image& im, uint32_t row) {
  double w = 0;
  for (uint32_t x = 0; x < im.width; ++x) w += (255 - at(im, x, row)[0]) / 255.0;
  return w;
}

// Thin strokes (small characters) are drawn as the outline grown by half the stroke, whichever way
// the font turns its contours; holes shrink by the same amount.
TEST(BoardImage, ThinBoldStrokesGrowTheInkByTheStrokeWidth) {
  for (bool reversed : {false, true}) {
    auto o = std::make_shared<GlyphOutline>();
    // A square ring: outer half-side 256, hole half-side 128 turned the other way.
    std::vector<PointF> outer = {{-256, -256}, {256, -256}, {256, 256}, {-256, 256}};
    std::vector<PointF> inner = {{-128, -128}, {-128, 128}, {128, 128}, {128, -128}};
    if (reversed) {
      std::reverse(outer.begin(), outer.end());
      std::reverse(inner.begin(), inner.end());
    }
    for (const auto& ring : {outer, inner}) {
      o->verbs.insert(o->verbs.end(), {PathVerb::Move, PathVerb::Line, PathVerb::Line, PathVerb::Line, PathVerb::Close});
      o->points.insert(o->points.end(), ring.begin(), ring.end());
    }
    std::shared_ptr<const GlyphOutline> ring = o;
    Board b;
    b.page_w = 60;
    b.page_h = 60;
    b.placements.push_back(glyph(30, 30, 40));  // ring 20 px wide outside, hole 10 px
    OutlineSource src = [ring](uint32_t) { return ring; };
    const Image plain = render_board(b, src, paper_style(0), 0, 0, 1, 60, 60);
    EXPECT_NEAR(ink_width(plain, 30), 10.0, 0.05);  // 20 − 10
    // bold 0.5: stroke 0.7 px; the ring grows 0.35 px outward and the hole shrinks as much.
    const Image bold = render_board(b, src, paper_style(0.5f), 0, 0, 1, 60, 60);
    EXPECT_NEAR(ink_width(bold, 30), 10.0 + 4 * 0.35, 0.1) << reversed;
    // A wide stroke on both contours of the ring (size 200: outer 100 px, hole 50 px, stroke
    // 10.5 px): every edge of both contours is stroked, the closing ones too.
    Board big;
    big.page_w = 300;
    big.page_h = 300;
    big.placements.push_back(glyph(150, 150, 200));
    const Image wide = render_board(big, src, paper_style(1.5f), 0, 0, 1, 300, 300);
    EXPECT_NEAR(ink_width(wide, 150), (100 + 10.5) - (50 - 10.5), 0.6) << reversed;
    EXPECT_NEAR(ink_width(wide, 135), (100 + 10.5) - (50 - 10.5), 0.6) << reversed;
    EXPECT_NEAR(ink_width(wide, 120), 100 + 10.5, 0.6) << reversed;
  }
}

TEST(BoardImage, OriginScaleAndClockwiseRotation) {
  Board b;
  b.page_w = 100;
  b.page_h = 100;
  auto bar = top_bar_outline();
  OutlineSource src = [bar](uint32_t) { return bar; };
  // Board point (30, 40) at origin (10, 20), scale 2 → pixel (40, 40); size 20 → 40 px.
  b.placements.push_back(glyph(30, 40, 20, KIND_BOARD, 0));
  Image up = render_board(b, src, paper_style(0), 10, 20, 2, 100, 100);
  EXPECT_EQ(at(up, 40, 23)[0], 0);    // the bar spans y 20..30
  EXPECT_EQ(at(up, 40, 35)[0], 255);
  EXPECT_EQ(at(up, 58, 25)[0], 0);
  b.placements[0].rotation = std::numbers::pi_v<float> / 2;  // clockwise: the top bar goes to the right
  Image right = render_board(b, src, paper_style(0), 10, 20, 2, 100, 100);
  EXPECT_EQ(at(right, 57, 40)[0], 0);  // bar spans x 50..60
  EXPECT_EQ(at(right, 40, 23)[0], 255);
  EXPECT_EQ(at(right, 23, 40)[0], 255);
}

TEST(BoardImage, FadedPaperGivesHaloAndLightInk) {
  Board b;
  b.page_w = 200;
  b.page_h = 200;
  b.placements.push_back(glyph(100, 100, 100));  // square 50 px, halo stroke 7 + ... px
  const Image im = render_board(b, CountingSource().source(), screen_style(1, 0.0f, 0.0f), 0, 0, 1, 200, 200);
  const uint8_t* ink = at(im, 100, 100);
  EXPECT_EQ(ink[0], 240);
  EXPECT_EQ(ink[3], 255);
  // The light ink gets a black halo (alpha trunc(0.85 × 255) = 216) just outside the square's
  // edge at x = 125.
  const uint8_t* halo = at(im, 127, 100);
  EXPECT_NEAR(halo[3], 216, 1);
  EXPECT_EQ(halo[0], 0);
  EXPECT_EQ(at(im, 150, 100)[3], 0);
}

// A narrow halo (small characters) reaches as far as a wide one would, relative to the size.
TEST(BoardImage, NarrowHaloAroundSmallCharacters) {
  Board b;
  b.page_w = 40;
  b.page_h = 40;
  b.placements.push_back(glyph(20, 20, 20));  // square of side 10 px, halo stroke 1.4 px
  const Image im = render_board(b, CountingSource().source(), screen_style(1, 0.0f, 0.0f), 0, 0, 1, 40, 40);
  double alpha = 0;
  for (uint32_t x = 0; x < 40; ++x) alpha += at(im, x, 20)[3] / 255.0;
  EXPECT_NEAR(alpha, 10 + 1.4 * 216 / 255.0, 0.1);
  EXPECT_EQ(at(im, 20, 20)[0], 240);
}

TEST(BoardImage, OuterRingAndDiscs) {
  Board b;
  b.page_w = 300;
  b.page_h = 300;
  b.outer_rings.push_back({150, 150, 120, 4});
  b.centre_discs.push_back({150, 150, 40});
  const BoardStyle st = screen_style(0, 0, 1);
  const Image im = render_board(b, CountingSource().source(), st, 0, 0, 1, 300, 300);
  EXPECT_EQ(at(im, 150, 150)[0], st.accent.r);
  EXPECT_EQ(at(im, 150, 30)[0], st.ink.r);  // radius 120 ± 2
  EXPECT_EQ(at(im, 150, 30)[1], st.ink.g);
  EXPECT_EQ(at(im, 150, 60)[0], st.paper.r);
}

TEST(BoardImage, BadGeometryIsLeftOutAndDrawingGoesOn) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Board b;
  b.page_w = 200;
  b.page_h = 200;
  b.centre_circles.push_back({100, 100, -5, -3});  // negative radius: only the 2 px dot
  b.centre_discs.push_back({nan, 10, 5});
  b.circle_outlines.push_back({50, 50, inf, 1});
  b.circle_outlines.push_back({1e30f, 1e30f, 1e30f, 1e30f});
  b.outer_rings.push_back({100, 100, -100, nan});
  b.placements.push_back(glyph(100, 100, inf));
  b.placements.push_back(glyph(nan, 100, 20));
  b.placements.push_back(glyph(100, 100, 1e30f));
  b.placements.push_back(glyph(100, 100, 20, KIND_BOARD, inf));
  b.placements.push_back(glyph(40, 160, 40));  // an ordinary square after all of that
  const Image im = render_board(b, CountingSource().source(), paper_style(0.35f), 0, 0, 1, 200, 200);
  EXPECT_EQ(at(im, 40, 160)[0], 0);   // still drawn
  EXPECT_EQ(at(im, 100, 100)[0], 0);  // the dot
  EXPECT_EQ(at(im, 100, 95)[0], 255);
  EXPECT_EQ(at(im, 190, 10)[0], 255);
}

TEST(BoardImage, HugeCircleKeepsItsEdgeWhereItCrossesTheImage) {
  Board b;
  b.page_w = 200;
  b.page_h = 200;
  // A circle of radius 2^30 px whose edge passes through x = 128: its inside is x < 128.
  b.circle_outlines.push_back({128.0f - 1073741824.0f, 100, 1073741824.0f, 2});
  const Image im = render_board(b, CountingSource().source(), screen_style(0, 0, 1), 0, 0, 1, 200, 200);
  EXPECT_EQ(at(im, 60, 100)[0], 255);   // white fill
  EXPECT_EQ(at(im, 190, 100)[0], 0);    // black paper of theme 0
  EXPECT_EQ(at(im, 127, 100)[1], 196);  // the ink edge (232, 196, 120), 2 px wide
}

TEST(BoardImage, WideCanvasIsDrawnInTiles) {
  Board b;
  b.page_w = 40000;
  b.page_h = 4;
  b.placements.push_back(glyph(35000, 2, 16));  // 8 px square around x 35000
  b.placements.push_back(glyph(16384, 2, 16));  // across a tile seam
  const Image im = render_board(b, CountingSource().source(), paper_style(0), 0, 0, 1, 40000, 4);
  EXPECT_EQ(at(im, 35000, 2)[0], 0);
  EXPECT_EQ(at(im, 35010, 2)[0], 255);
  EXPECT_EQ(at(im, 16382, 2)[0], 0);
  EXPECT_EQ(at(im, 16385, 2)[0], 0);
  EXPECT_EQ(at(im, 16400, 2)[0], 255);
}

// Large renders are drawn in bands by several threads; the picture does not depend on how many.
TEST(BoardImage, ThreadsDoNotChangeThePicture) {
  Board b = screen_board();
  b.centre_circles.push_back({320, 180, 70, 8});
  b.outer_rings.push_back({320, 180, 150, 3});
  for (Placement& p : b.placements) p.rotation = p.x * 0.01f;
  const float scale = 2.3f;  // 1472 × 828: several bands, glyphs across their borders
  const uint32_t w = 1472, h = 828;
  const BoardStyle st = screen_style(0, 0.8f, 0.3f);
  const Image threaded = render_board(b, kai(), st, 0, 0, scale, w, h);
  for (unsigned threads : {1u, 3u}) {
    std::vector<uint8_t> px(size_t{w} * h * 4);
    GlyphPaths paths(outline_source(kai()));
    paint_board(ArgbCanvas{px.data(), w, h, size_t{w} * 4}, b, paths, st, 0, 0, scale, threads);
    argb_to_rgba(px.data(), size_t{w} * h);
    EXPECT_TRUE(px == threaded.pixels) << threads;
  }
}

TEST(BoardImage, ZeroSizeCountsAsOne) {
  const Image im = render_board(Board{}, CountingSource().source(), paper_style(0), 0, 0, 1, 0, 0);
  EXPECT_EQ(im.width, 1u);
  EXPECT_EQ(im.height, 1u);
  EXPECT_EQ(im.pixels.size(), 4u);
}

TEST(BoardImage, MemoryCheckRefusesImpossibleSizes) {
  EXPECT_EQ(image_memory_error(640, 360), "");
  const std::string e = image_memory_error(4294967295u, 4294967295u);
  EXPECT_NE(e.find("圖片太大"), std::string::npos);
  EXPECT_NE(image_memory_error(1u << 20, 1u << 20), "");
}

TEST(BoardImage, RealGlyphsAreCentredOnTheirPlacement) {
  Board b;
  b.page_w = 200;
  b.page_h = 200;
  b.placements.push_back(glyph(100, 100, 150, KIND_BOARD, 0, U'田'));
  const Image im = render_board(b, kai(), paper_style(0), 0, 0, 1, 200, 200);
  long sx = 0, sy = 0, n = 0;
  uint32_t minx = 200, maxx = 0, miny = 200, maxy = 0;
  for (uint32_t y = 0; y < 200; ++y) {
    for (uint32_t x = 0; x < 200; ++x) {
      if (at(im, x, y)[0] < 128) {
        sx += x;
        sy += y;
        ++n;
        minx = std::min(minx, x), maxx = std::max(maxx, x), miny = std::min(miny, y), maxy = std::max(maxy, y);
      }
    }
  }
  ASSERT_GT(n, 500);
  EXPECT_NEAR((minx + maxx) / 2.0, 100, 2);
  EXPECT_NEAR((miny + maxy) / 2.0, 100, 2);
}

}  // namespace
}  // namespace lingban
