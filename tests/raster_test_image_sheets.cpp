// Sheet images: sizes, where board points land, white margins, cut lines and labels.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "layout/board.h"
#include "raster/board_image.h"
#include "raster/glyph_rasterizer.h"
#include "raster/page_images.h"

namespace lingban {
namespace {

std::shared_ptr<const GlyphOutline> square_outline() {
  auto o = std::make_shared<GlyphOutline>();
  o->verbs = {PathVerb::Move, PathVerb::Line, PathVerb::Line, PathVerb::Line, PathVerb::Close};
  o->points = {{-256, -256}, {256, -256}, {256, 256}, {-256, 256}};
  o->bounds = {-256, -256, 256, 256};
  return o;
}

OutlineSource squares() {
  auto sq = square_outline();
  return [sq](uint32_t) { return sq; };
}

const GlyphRasterizer& kai() {
  static const LoadedFont font = load_font("標楷體");
  return *font.rasterizer;
}

Placement square_at(float x, float y, float size) {
  Placement p;
  p.code_point = 0x4E00;
  p.x = x;
  p.y = y;
  p.size = size;
  return p;
}

// Grey value (red channel) at a point given in millimetres on the sheet.
int grey_at_mm(const PageImage& page, double x_mm, double y_mm, double dpi) {
  const double s = dpi / 25.4;
  return page.image.pixel(uint32_t(x_mm * s), uint32_t(y_mm * s))[0];
}

TEST(Sheets, SizesAndCounts) {
  const struct {
    bool a3, single;
    float dpi;
    uint32_t w, h;
    float wmm, hmm;
  } cases[] = {
      {false, true, 300, 2480, 3508, 210, 297},  {false, false, 300, 2480, 3508, 210, 297},
      {true, false, 300, 3508, 4961, 297, 420},  {true, true, 300, 2480, 3508, 210, 297},
      {false, true, 150, 1240, 1754, 210, 297},  {false, false, -5, 0, 0, 210, 297},
  };
  for (const auto& c : cases) {
    for (size_t i = 0; i < sheet_count(c.single); ++i) {
      const SheetSpec s = sheet_spec(c.a3, c.single, c.dpi, i);
      EXPECT_EQ(s.width_px, c.w);
      EXPECT_EQ(s.height_px, c.h);
      EXPECT_EQ(s.width_mm, c.wmm);
      EXPECT_EQ(s.height_mm, c.hmm);
    }
  }
  EXPECT_EQ(render_pages(Board{}, 0.35f, false, true, squares(), 20).size(), 1u);
  const auto poster = render_pages(Board{}, 0.35f, true, false, squares(), 20);
  ASSERT_EQ(poster.size(), 4u);
  for (const PageImage& p : poster) {
    EXPECT_EQ(p.width_mm, 297.0f);
    EXPECT_EQ(p.height_mm, 420.0f);
    EXPECT_EQ(p.image.pixels.size(), size_t{p.image.width} * p.image.height * 4);
  }
}

TEST(Sheets, BoardPointLandsOnTheStatedSheetPixels) {
  // A4 poster board area 388 × 562 mm: its middle (194, 281) is the inner corner of every sheet.
  Board b;
  b.page_w = 388;
  b.page_h = 562;
  b.placements.push_back(square_at(194, 281, 8));  // a 4 mm black square around the point
  const double dpi = 100;
  const auto pages = render_pages(b, 0, false, false, squares(), float(dpi));
  ASSERT_EQ(pages.size(), 4u);
  // Top-left sheet: the point is at (202, 289) mm, where the right and bottom margins begin.
  EXPECT_EQ(grey_at_mm(pages[0], 201, 288, dpi), 0);
  EXPECT_EQ(grey_at_mm(pages[0], 203, 288, dpi), 255);
  EXPECT_EQ(grey_at_mm(pages[0], 201, 290, dpi), 255);
  // Top-right: (8, 289) mm. Bottom-left: (202, 8) mm. Bottom-right: (8, 8) mm.
  EXPECT_EQ(grey_at_mm(pages[1], 9, 288, dpi), 0);
  EXPECT_EQ(grey_at_mm(pages[1], 7, 288, dpi), 255);
  EXPECT_EQ(grey_at_mm(pages[2], 201, 9, dpi), 0);
  EXPECT_EQ(grey_at_mm(pages[2], 201, 7, dpi), 255);
  EXPECT_EQ(grey_at_mm(pages[3], 9, 9, dpi), 0);
  EXPECT_EQ(grey_at_mm(pages[3], 7, 9, dpi), 255);
  EXPECT_EQ(grey_at_mm(pages[3], 9, 7, dpi), 255);
  // Far from the point every sheet is white.
  EXPECT_EQ(grey_at_mm(pages[3], 100, 100, dpi), 255);

  // A single sheet draws board point (x, y) at (x + 8, y + 8) mm.
  Board single;
  single.page_w = 194;
  single.page_h = 281;
  single.placements.push_back(square_at(50, 60, 8));
  const auto one = render_pages(single, 0, false, true, squares(), float(dpi));
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(grey_at_mm(one[0], 58 - 1.8, 68 + 1.8, dpi), 0);
  EXPECT_EQ(grey_at_mm(one[0], 58 + 2.3, 68, dpi), 255);
}

// Every pixel whose square lies wholly inside a margin strip is pure opaque white.
void expect_white_margins(const PageImage& page, double dpi, bool left, bool top, bool right, bool bottom) {
  const double s = dpi / 25.4;
  const uint32_t m_lo = uint32_t(std::floor(8 * s));  // pixels [0, m_lo) are inside the near strips
  const uint32_t r_hi = uint32_t(std::ceil((page.width_mm - 8) * s));
  const uint32_t b_hi = uint32_t(std::ceil((page.height_mm - 8) * s));
  int bad = 0;
  for (uint32_t y = 0; y < page.image.height; ++y) {
    for (uint32_t x = 0; x < page.image.width; ++x) {
      const bool in = (left && x < m_lo) || (top && y < m_lo) || (right && x >= r_hi) || (bottom && y >= b_hi);
      if (!in) continue;
      const uint8_t* p = page.image.pixel(x, y);
      bad += !(p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 255);
    }
  }
  EXPECT_EQ(bad, 0);
}

TEST(Sheets, MarginsArePureWhiteWhateverTheBoardDraws) {
  Board b;
  b.page_w = 194;
  b.page_h = 281;
  b.centre_discs.push_back({97, 140, 1000});           // black everywhere
  b.placements.push_back(square_at(-2, 140, 30));       // reaching into the left margin
  b.outer_rings.push_back({97, 140, 150, 3});
  const double dpi = 60;
  const auto one = render_pages(b, 1.5f, false, true, squares(), float(dpi));
  ASSERT_EQ(one.size(), 1u);
  expect_white_margins(one[0], dpi, true, true, true, true);
  EXPECT_EQ(grey_at_mm(one[0], 105, 100, dpi), 0);

  Board poster;
  poster.page_w = 388;
  poster.page_h = 562;
  poster.centre_discs.push_back({194, 281, 2000});
  const auto four = render_pages(poster, 0.35f, false, false, squares(), float(dpi));
  ASSERT_EQ(four.size(), 4u);
  // Outer margins only: the inner ones carry the cut line and the label.
  expect_white_margins(four[0], dpi, true, true, false, false);
  expect_white_margins(four[1], dpi, false, true, true, false);
  expect_white_margins(four[2], dpi, true, false, false, true);
  expect_white_margins(four[3], dpi, false, false, true, true);
}

TEST(Sheets, DashedCutLinesAndLabelOnTheInnerEdges) {
  Board b;
  b.page_w = 388;
  b.page_h = 562;
  const double dpi = 300;
  const SheetSpec geom = sheet_spec(false, false, float(dpi), 0);  // top-left
  std::vector<uint8_t> px(size_t{geom.width_px} * geom.height_px * 4);
  GlyphPaths paths(outline_source(kai()));
  paint_sheet(ArgbCanvas{px.data(), geom.width_px, geom.height_px, size_t{geom.width_px} * 4}, b, 0.35f, geom, paths);
  argb_to_rgba(px.data(), size_t{geom.width_px} * geom.height_px);
  PageImage page{Image{geom.width_px, geom.height_px, std::move(px)}, geom.width_mm, geom.height_mm};

  // Vertical line at x = 202 mm from y = 8 mm: on for 2 mm, off for 1.4 mm.
  EXPECT_EQ(grey_at_mm(page, 202, 9, dpi), 150);
  EXPECT_EQ(grey_at_mm(page, 202, 10.7, dpi), 255);
  EXPECT_EQ(grey_at_mm(page, 202, 12.4, dpi), 150);
  EXPECT_EQ(grey_at_mm(page, 202, 7, dpi), 255);  // not in the outer margin
  // Horizontal line at y = 289 mm.
  EXPECT_EQ(grey_at_mm(page, 9, 289, dpi), 150);
  EXPECT_EQ(grey_at_mm(page, 10.7, 289, dpi), 255);
  // No line on the outer edges.
  EXPECT_EQ(grey_at_mm(page, 8, 100, dpi), 255);
  EXPECT_EQ(grey_at_mm(page, 100, 8, dpi), 255);

  // The label: grey ink (never darker than 110) in a band around y = 293 mm, starting at x = 10 mm.
  const double s = dpi / 25.4;
  // Pen positions: 10 mm, then 1.02 × 2.6 mm after a non-ASCII and 0.55 × 2.6 mm after an ASCII
  // character; the last glyph (」) is centred on the last pen position.
  double last_pen = 10;
  bool first = true, prev_ascii = false;
  const std::string label = sheet_label(0);
  for (size_t i = 0; i < label.size(); ++i) {
    const auto byte = uint8_t(label[i]);
    if ((byte & 0xC0) == 0x80) continue;
    if (!first) last_pen += 2.6 * (prev_ascii ? 0.55 : 1.02);
    first = false;
    prev_ascii = byte < 0x80;
  }
  int ink = 0, first_glyph = 0, darkest = 255, elsewhere = 0;
  double rightmost = 0;
  for (uint32_t y = 0; y < page.image.height; ++y) {
    for (uint32_t x = 0; x < page.image.width; ++x) {
      const int v = page.image.pixel(x, y)[0];
      const double xm = x / s, ym = y / s;
      const bool band = ym > 291 && ym < 295;
      if (v < 200 && band) {
        ++ink;
        darkest = std::min(darkest, v);
        first_glyph += xm > 8.6 && xm < 11.4;
        rightmost = std::max(rightmost, xm);
      }
      if (v < 200 && !band && (ym > 289.5 || xm > 202.5)) ++elsewhere;
    }
  }
  EXPECT_GT(ink, 2000);
  EXPECT_GT(first_glyph, 50);
  EXPECT_GE(darkest, 108);
  EXPECT_EQ(elsewhere, 0);
  EXPECT_GT(rightmost, last_pen - 1.3);
  EXPECT_LT(rightmost, last_pen + 1.3);
}

TEST(Sheets, LabelsNameTheSheet) {
  EXPECT_EQ(sheet_label(0), "第 1 張（左上）沿虛線剪掉這一側白邊，四張對齊拼成大圓盤。列印請選「實際大小」");
  EXPECT_EQ(sheet_label(3), "第 4 張（右下）沿虛線剪掉這一側白邊，四張對齊拼成大圓盤。列印請選「實際大小」");
}

}  // namespace
}  // namespace lingban
