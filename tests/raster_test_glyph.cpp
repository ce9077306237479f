#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "platform/font_match.h"
#include "raster/glyph_rasterizer.h"

namespace lingban {
namespace {

constexpr uint32_t LING = 0x9748;  // 靈
constexpr uint32_t DE = 0x7684;    // 的

// Every verb has its points, every contour starts with a move and ends with exactly one close.
void expect_well_formed(const GlyphOutline& o) {
  size_t points = 0;
  bool in_contour = false;
  for (PathVerb v : o.verbs) {
    switch (v) {
      case PathVerb::Move:
        EXPECT_FALSE(in_contour) << "contour left open";
        in_contour = true;
        points += 1;
        break;
      case PathVerb::Line: points += 1; ASSERT_TRUE(in_contour); break;
      case PathVerb::Quad: points += 2; ASSERT_TRUE(in_contour); break;
      case PathVerb::Cubic: points += 3; ASSERT_TRUE(in_contour); break;
      case PathVerb::Close:
        EXPECT_TRUE(in_contour) << "close without a contour (doubled?)";
        in_contour = false;
        break;
    }
  }
  EXPECT_FALSE(in_contour);
  EXPECT_EQ(points, o.points.size());
}

TEST(FontMatch, SubstitutionIsVisibleAndTheInterfaceFaceIsFound) {
  const std::optional<FontMatch> kai = match_font_family("AR PL UKai TW", FONT_WEIGHT_NORMAL);
  ASSERT_TRUE(kai);
  EXPECT_EQ(kai->families.at(0), "AR PL UKai TW");
  EXPECT_EQ(kai->index, 2);
  // A family that is not installed still yields some face, under another name.
  const std::optional<FontMatch> missing = match_font_family("DFKai-SB", FONT_WEIGHT_NORMAL);
  ASSERT_TRUE(missing);
  EXPECT_EQ(std::count(missing->families.begin(), missing->families.end(), "DFKai-SB"), 0);
  const std::optional<FontMatch> ui = find_interface_font();
  ASSERT_TRUE(ui);
  EXPECT_EQ(ui->families.at(0), "Noto Sans CJK TC");
  EXPECT_EQ(ui->index, 3);
}

TEST(GlyphRasterizer, KaiLoadsWithoutFallback) {
  const LoadedFont f = load_font("標楷體");
  ASSERT_TRUE(f.rasterizer);
  EXPECT_EQ(f.fallback_reason, "");
  EXPECT_EQ(f.display_name, "標楷體");
  EXPECT_EQ(f.face, "AR PL UKai TW");
  EXPECT_EQ(f.rasterizer->face(), f.face);
  EXPECT_EQ(f.rasterizer->face_index(), 2);  // the TW face of the collection
  EXPECT_TRUE(f.rasterizer->has_glyph(LING));
}

TEST(GlyphRasterizer, EveryRowOfTheTableOpensItsLinuxFace) {
  struct Case {
    std::string_view name, face;
    int index;
  };
  // (Which files these faces come from is the system's business: see the POSIX font-file test.)
  const Case cases[] = {
      {"標楷體", "AR PL UKai TW", 2},
      {"微軟正黑體 粗", "Noto Sans CJK TC", 3},
      {"微軟正黑體", "Noto Sans CJK TC", 3},
      {"細明體", "AR PL UMing TW", 2},
      {"新細明體", "Noto Serif CJK TC", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    const LoadedFont f = load_font(c.name);
    EXPECT_EQ(f.fallback_reason, "");
    EXPECT_EQ(f.display_name, c.name);
    EXPECT_EQ(f.face, c.face);
    EXPECT_EQ(f.rasterizer->face_index(), c.index);
    EXPECT_FALSE(f.rasterizer->emboldened());
    // UMing carries embedded bitmaps; outlines must come from the vector data anyway.
    const std::optional<GlyphOutline> o = f.rasterizer->outline(LING);
    ASSERT_TRUE(o);
    expect_well_formed(*o);
  }
}

TEST(GlyphRasterizer, MissingFontsFallBackWithTheReason) {
  struct Case {
    std::string_view requested, reason, display, face;
  };
  const Case cases[] = {
      {"", "", "標楷體", "AR PL UKai TW"},
      {"華康楷書體W5", "這台電腦沒有安裝「華康楷書體W5」字型", "標楷體", "AR PL UKai TW"},
      {"DejaVu Sans", "字型「DejaVu Sans」沒有中文字", "標楷體", "AR PL UKai TW"},
      // Any installed family works by its own name, in any ASCII case.
      {"ar pl uming tw", "", "ar pl uming tw", "AR PL UMing TW"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.requested));
    const LoadedFont f = load_font(c.requested);
    EXPECT_EQ(f.fallback_reason, c.reason);
    EXPECT_EQ(f.display_name, c.display);
    EXPECT_EQ(f.face, c.face);
  }
}

TEST(GlyphRasterizer, CreateFaceErrors) {
  // The Windows face alone is missing here; the message names the font without " 粗".
  FaceResult r = create_face("微軟正黑體 粗", "Microsoft JhengHei", FONT_WEIGHT_BOLD);
  EXPECT_FALSE(r.font);
  EXPECT_EQ(r.error, "這台電腦沒有安裝「微軟正黑體」字型");
  // A real font without 靈 and 的.
  r = create_face("DejaVu Sans", "DejaVu Sans", FONT_WEIGHT_NORMAL);
  EXPECT_FALSE(r.font);
  EXPECT_EQ(r.error, "字型「DejaVu Sans」沒有中文字");
  // The family the system reports is accepted in any ASCII case.
  r = create_face("微軟正黑體 粗", "noto sans CJK tc", FONT_WEIGHT_BOLD);
  ASSERT_TRUE(r.font) << r.error;
  EXPECT_EQ(r.font->face(), "Noto Sans CJK TC");
}

TEST(GlyphRasterizer, MissingWeightIsThickened) {
  // UKai has no bold face: the bold request opens the regular one and thickens its outlines.
  const FaceResult bold = create_face("AR PL UKai TW 粗", "AR PL UKai TW", FONT_WEIGHT_BOLD);
  const FaceResult normal = create_face("AR PL UKai TW", "AR PL UKai TW", FONT_WEIGHT_NORMAL);
  ASSERT_TRUE(bold.font && normal.font);
  EXPECT_TRUE(bold.font->emboldened());
  EXPECT_FALSE(normal.font->emboldened());
  const GlyphOutline b = *bold.font->outline(LING), n = *normal.font->outline(LING);
  EXPECT_GT(b.bounds.right - b.bounds.left, n.bounds.right - n.bounds.left + 20);
}

TEST(GlyphRasterizer, UnloadableRowsAndTheEndOfTheChain) {
  {
    ScopedUnloadableFont no_kai("標楷體");
    const LoadedFont f = load_font("標楷體");
    EXPECT_EQ(f.fallback_reason, "這台電腦沒有安裝「標楷體」字型");
    EXPECT_EQ(f.display_name, "微軟正黑體 粗");
    EXPECT_EQ(f.face, "Noto Sans CJK TC");
  }
  EXPECT_EQ(load_font("標楷體").fallback_reason, "");  // the seam ends with its scope

  std::vector<std::unique_ptr<ScopedUnloadableFont>> none;
  for (const FontNameRow& row : FONT_NAME_TABLE)
    none.push_back(std::make_unique<ScopedUnloadableFont>(std::string(row.display_name)));
  EXPECT_FALSE(try_load_font("標楷體"));
  EXPECT_FALSE(try_load_font(""));
  // An installed face outside the table still loads.
  EXPECT_TRUE(try_load_font("AR PL UMing TW"));
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(load_font("標楷體"), testing::ExitedWithCode(1),
              "這台電腦找不到任何中文字型（標楷體、正黑體、細明體都沒有）");
}

TEST(GlyphRasterizer, AbsentGlyphsAndWideCodePoints) {
  const FontHandle font = load_font("標楷體").rasterizer;
  ASSERT_EQ(font->face(), "AR PL UKai TW");
  struct Case {
    uint32_t cp;
    bool has;              // the board font itself
    const char* drawn_by;  // "" the board font, a fallback font's name, nullptr none
    bool ink;
  };
  const Case cases[] = {
      {U' ', true, "", false},                   // a glyph without ink
      {0x0378, false, nullptr, false},           // unassigned
      {0xE000, false, nullptr, false},           // private use
      {0x282E2, true, "", true},                 // 𨋢: beyond U+FFFF, in the board font
      {0x20000, false, "全字庫正楷體", true},     // 𠀀: only in the national full-character font
      {0x2A6A5, false, "全字庫正楷體", true},     // 𪚥
      {0x31350, false, nullptr, false},          // extension H: in no installed font
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cp);
    EXPECT_EQ(font->has_glyph(c.cp), c.has);
    const std::optional<std::string> from = font->fallback_for(c.cp);
    EXPECT_EQ(from.has_value(), c.drawn_by != nullptr);
    if (from && c.drawn_by) {
      EXPECT_EQ(*from, c.drawn_by);
    }
    EXPECT_EQ(font->outline(c.cp).has_value(), c.ink);
    const uint64_t calls = font->font_calls();
    EXPECT_EQ(font->has_glyph(c.cp), c.has);
    EXPECT_EQ(font->outline(c.cp).has_value(), c.ink);
    EXPECT_EQ(font->shared_outline(c.cp) != nullptr, c.ink);
    EXPECT_EQ(font->font_calls(), calls) << "answers must be cached";
  }
  // The generator's query is the board font's own; the typed-text query takes the fallbacks.
  EXPECT_FALSE(has_glyph_query(*font)(0x2A6A5));
  EXPECT_TRUE(can_draw_query(*font)(0x2A6A5));
  EXPECT_FALSE(can_draw_query(*font)(0x31350));
}

TEST(GlyphRasterizer, FallbackOutlinesHaveTheBoardSize) {
  // A fallback glyph is scaled like the board font's own: both ink boxes are about an em.
  const FontHandle font = load_font("標楷體").rasterizer;
  const std::optional<GlyphOutline> own = font->outline(0x795E);     // 神
  const std::optional<GlyphOutline> other = font->outline(0x2A6A5);  // 𪚥 from 全字庫正楷體
  ASSERT_TRUE(own && other);
  const float own_h = own->bounds.bottom - own->bounds.top, other_h = other->bounds.bottom - other->bounds.top;
  EXPECT_GT(other_h, 0.7f * own_h);
  EXPECT_LT(other_h, 1.3f * own_h);
  // Centred like the board font's own (the bounds hold control points, so not to the unit).
  EXPECT_NEAR(other->bounds.top + other->bounds.bottom, 0.0f, 0.01f * other_h) << "centred on the ink box";
}

TEST(GlyphRasterizer, FallbackListsFollowTheStyle) {
  auto names = [](std::string_view face) {
    std::string out;
    for (const FallbackFontRow& row : fallback_fonts_for(face)) out += std::string(row.display_name) + ";";
    return out;
  };
  EXPECT_EQ(names("AR PL UKai TW"), "全字庫正楷體;AR PL UKai;Noto Serif CJK TC;");
  EXPECT_EQ(names("DFKai-SB"), "全字庫正楷體;AR PL UKai;Noto Serif CJK TC;");
  EXPECT_EQ(names("AR PL UMing TW"), "全字庫正宋體;AR PL UMing;Noto Serif CJK TC;");
  EXPECT_EQ(names("PMingLiU"), "全字庫正宋體;AR PL UMing;Noto Serif CJK TC;");
  EXPECT_EQ(names("Noto Sans CJK TC"), "Noto Sans CJK TC;全字庫正宋體;AR PL UMing;Noto Serif CJK TC;");
  EXPECT_EQ(names("Microsoft JhengHei"), "Noto Sans CJK TC;全字庫正宋體;AR PL UMing;Noto Serif CJK TC;");
}

TEST(GlyphRasterizer, FallbackNotesNameEachFontOnceAndWhatNoFontHas) {
  const FontHandle font = load_font("新細明體").rasterizer;  // Noto Serif CJK TC on Linux
  ASSERT_EQ(font->face(), "Noto Serif CJK TC");
  struct Case {
    const char* typed;
    std::vector<std::string> notes;
  };
  const Case cases[] = {
      {"關聖帝君", {}},
      {"關 𪚥\n𠀋𪚥", {"「𪚥」取自「全字庫正宋體」字型"}},  // 𠀋 is in Noto Serif CJK TC itself
      {"𱍐神𪚥𱍐", {"「𪚥」取自「全字庫正宋體」字型", "「𱍐」沒有任何字型有，已略過"}},
  };
  for (const Case& c : cases) EXPECT_EQ(fallback_notes(*font, c.typed), c.notes) << c.typed;
}

TEST(GlyphRasterizer, SecondRequestIsServedFromTheCache) {
  const FontHandle font = load_font("標楷體").rasterizer;
  const uint64_t before = font->font_calls();
  EXPECT_TRUE(font->has_glyph(DE));
  EXPECT_EQ(font->font_calls(), before + 1);  // one glyph lookup
  const std::optional<GlyphOutline> first = font->outline(DE);
  ASSERT_TRUE(first);
  EXPECT_EQ(font->font_calls(), before + 2);  // one glyph load
  const std::optional<GlyphOutline> second = font->outline(DE);
  EXPECT_TRUE(font->has_glyph(DE));
  EXPECT_EQ(font->font_calls(), before + 2);
  EXPECT_EQ(first, second);
  EXPECT_EQ(*font->shared_outline(DE), *first);
  // The query the generator takes keeps the font alive on its own.
  HasGlyph query = has_glyph_query(load_font("細明體").rasterizer);
  EXPECT_TRUE(query(LING));
  EXPECT_FALSE(query(0xE000));
}

// The ink box: the extent of the curves themselves (control points may lie outside it).
RectF ink_box(const GlyphOutline& o) {
  RectF r{1e9f, 1e9f, -1e9f, -1e9f};
  auto add = [&](float x, float y) {
    r.left = std::min(r.left, x), r.right = std::max(r.right, x);
    r.top = std::min(r.top, y), r.bottom = std::max(r.bottom, y);
  };
  size_t k = 0;
  PointF cur;
  for (PathVerb v : o.verbs) {
    const PointF* p = o.points.data() + k;
    if (v == PathVerb::Move || v == PathVerb::Line) {
      cur = p[0], k += 1;
      add(cur.x, cur.y);
    } else if (v == PathVerb::Quad || v == PathVerb::Cubic) {
      for (int i = 1; i <= 256; ++i) {
        const float t = i / 256.0f, u = 1 - t;
        if (v == PathVerb::Quad)
          add(u * u * cur.x + 2 * u * t * p[0].x + t * t * p[1].x, u * u * cur.y + 2 * u * t * p[0].y + t * t * p[1].y);
        else
          add(u * u * u * cur.x + 3 * u * u * t * p[0].x + 3 * u * t * t * p[1].x + t * t * t * p[2].x,
              u * u * u * cur.y + 3 * u * u * t * p[0].y + 3 * u * t * t * p[1].y + t * t * t * p[2].y);
      }
      const size_t n = v == PathVerb::Quad ? 2 : 3;
      cur = p[n - 1], k += n;
    }
  }
  return r;
}

// Width of the ink near the top and the bottom of an outline (y grows downward).
std::pair<float, float> top_and_bottom_width(const GlyphOutline& o) {
  const float band = 0.12f * (o.bounds.bottom - o.bounds.top);
  float tl = 1e9f, tr = -1e9f, bl = 1e9f, br = -1e9f;
  for (const PointF& p : o.points) {
    if (p.y < o.bounds.top + band) tl = std::min(tl, p.x), tr = std::max(tr, p.x);
    if (p.y > o.bounds.bottom - band) bl = std::min(bl, p.x), br = std::max(br, p.x);
  }
  return {tr - tl, br - bl};
}

TEST(GlyphRasterizer, OutlinesAreCentredOnTheInkBoxWithYDown) {
  for (std::string_view name : {"標楷體", "微軟正黑體"}) {
    SCOPED_TRACE(std::string(name));
    const FontHandle font = load_font(name).rasterizer;
    for (uint32_t cp : {LING, DE, 0x4E0Au, 0x4E0Bu, 0x570Bu}) {
      const GlyphOutline o = *font->outline(cp);
      expect_well_formed(o);
      // Straddles the origin on both axes, and the ink box is centred on it.
      EXPECT_LT(o.bounds.left, 0);
      EXPECT_GT(o.bounds.right, 0);
      EXPECT_LT(o.bounds.top, 0);
      EXPECT_GT(o.bounds.bottom, 0);
      const RectF ink = ink_box(o);
      EXPECT_NEAR(ink.left + ink.right, 0.0f, 0.2f);
      EXPECT_NEAR(ink.top + ink.bottom, 0.0f, 0.2f);
      EXPECT_LE(o.bounds.left, ink.left);
      EXPECT_GE(o.bounds.bottom, ink.bottom);
      // A full-size ideograph in a 1024-unit em.
      EXPECT_GT(o.bounds.right - o.bounds.left, 500);
      EXPECT_LT(o.bounds.right - o.bounds.left, 1100);
      EXPECT_LT(o.bounds.bottom - o.bounds.top, 1100);
    }
    // 上 stands on a long bar, 下 hangs from one: y must grow downward.
    const auto [shang_top, shang_bottom] = top_and_bottom_width(*font->outline(0x4E0A));
    EXPECT_GT(shang_bottom, 2 * shang_top);
    const auto [xia_top, xia_bottom] = top_and_bottom_width(*font->outline(0x4E0B));
    EXPECT_GT(xia_top, 2 * xia_bottom);
  }
}

TEST(GlyphRasterizer, CurvesKeepTheirOrder) {
  // UKai is TrueType (quadratic curves), Noto Sans CJK is CFF (cubic curves).
  const auto count = [](const GlyphOutline& o, PathVerb v) { return std::count(o.verbs.begin(), o.verbs.end(), v); };
  const GlyphOutline kai = *load_font("標楷體").rasterizer->outline(LING);
  EXPECT_GT(count(kai, PathVerb::Quad), 0);
  EXPECT_EQ(count(kai, PathVerb::Cubic), 0);
  const GlyphOutline hei = *load_font("微軟正黑體").rasterizer->outline(LING);
  EXPECT_GT(count(hei, PathVerb::Cubic), 0);
  EXPECT_EQ(count(hei, PathVerb::Quad), 0);
}

TEST(GlyphRasterizer, ManyThreadsShareOneFont) {
  std::vector<uint32_t> cps;
  for (uint32_t cp = 0x4E00; cp < 0x4E00 + 300; ++cp) cps.push_back(cp);
  cps.push_back(U' ');
  cps.push_back(0xE000);
  cps.push_back(0x20001);
  // Reference answers from a font nobody else touches.
  const FontHandle reference = load_font("標楷體").rasterizer;
  std::vector<std::optional<GlyphOutline>> expected;
  for (uint32_t cp : cps) expected.push_back(reference->outline(cp));

  const FontHandle shared = load_font("標楷體").rasterizer;
  constexpr int THREADS = 8;
  std::vector<int> mismatches(THREADS, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t) {
    threads.emplace_back([&, t] {
      FontHandle mine = shared;  // a job holds its own reference
      for (int round = 0; round < 2; ++round) {
        for (size_t k = 0; k < cps.size(); ++k) {
          // Each thread walks the list from a different place, half of them backwards.
          const size_t i = (t % 2 == 0) ? (k + 37 * t) % cps.size() : cps.size() - 1 - (k + 11 * t) % cps.size();
          const bool has = mine->has_glyph(cps[i]);
          const std::optional<GlyphOutline> o = mine->outline(cps[i]);
          if (has != reference->has_glyph(cps[i]) || o != expected[i]) ++mismatches[t];
        }
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < THREADS; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
  // Each code point went to the font file at most once per racing thread, not per request.
  EXPECT_LE(shared->font_calls(), 2 * cps.size() * THREADS);
  const uint64_t calls = shared->font_calls();
  for (uint32_t cp : cps) shared->outline(cp);
  EXPECT_EQ(shared->font_calls(), calls);
}

}  // namespace
}  // namespace lingban
