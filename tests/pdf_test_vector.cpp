// Vector PDF pages and the poster on one page: what other readers make of the file (qpdf, poppler's
// pdfimages, pdftotext and pdftoppm), how closely the drawn page matches the raster sheet, the
// bytes' determinism, and the pieces (number text, the text layer's codes and CMap).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "layout/placement.h"
#include "pdf/pdf_font.h"
#include "pdf/pdf_objects.h"
#include "pdf/poster_page_pdf.h"
#include "pdf/vector_pdf.h"
#include "platform/display.h"
#include "raster/page_images.h"
#include "settings/text_syntax.h"
#include "board_test_support.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace lingban {
namespace {

using test::TempDir;

BoardSettings poster_settings(bool a3) {
  BoardSettings s(42);
  s.mode = LayoutMode::Poster;
  s.a3 = a3;
  return s;
}

// A single sheet with two custom circles (their characters are drawn black inside white discs).
BoardSettings single_with_circles() {
  BoardSettings s(7);
  s.mode = LayoutMode::Single;
  current_circles(s).push_back(Circle{0.2f, 0.2f, 20, "是"});
  current_circles(s).push_back(Circle{0.8f, 0.2f, 20, "否"});
  return s;
}

std::string write_bytes(const TempDir& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = (dir.path() / name).string();
  EXPECT_TRUE(test::write_file(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
  return path;
}

test::RunResult tool(const std::string& name, const std::vector<std::string>& args) {
  test::RunOptions options;
  options.search_path = true;
  options.err = test::RunOptions::Stderr::Merge;
  return test::run_program(name, args, options);
}

// A binary PGM written by pdftoppm -gray.
struct Grey {
  uint32_t w = 0, h = 0;
  std::string px;
  uint8_t at(uint32_t x, uint32_t y) const { return uint8_t(px[size_t(y) * w + x]); }
};

Grey read_pgm(const fs::path& p) {
  const std::string d = test::read_file(p);
  Grey g;
  std::smatch m;
  if (!std::regex_search(d, m, std::regex("^P5\\s+(\\d+)\\s+(\\d+)\\s+255\\s"))) {
    ADD_FAILURE() << "not a grey PGM: " << p;
    return g;
  }
  g.w = uint32_t(std::stoul(m[1]));
  g.h = uint32_t(std::stoul(m[2]));
  g.px = d.substr(size_t(m.length(0)));
  EXPECT_EQ(g.px.size(), size_t(g.w) * g.h);
  return g;
}

// Page `page` (from 1) of the file drawn by pdftoppm at `dpi` in grey.
Grey draw_page(const std::string& pdf, int page, const std::string& dpi) {
  const std::string base = pdf + "_page" + std::to_string(page);
  const std::string n = std::to_string(page);
  const test::RunResult r = tool("pdftoppm", {"-r", dpi, "-gray", "-f", n, "-l", n, "-singlefile", pdf, base});
  EXPECT_EQ(r.status, 0) << r.out;
  return read_pgm(base + ".pgm");
}

// The distinct characters of the board that are drawn as characters.
std::set<char32_t> board_chars(const Board& board) {
  std::set<char32_t> chars;
  for (const Placement& p : board.placements) chars.insert(char32_t(p.code_point));
  return chars;
}

// ---- Other readers ----------------------------------------------------------------------------------

TEST(VectorPdf, PosterIsCleanHasNoImagesAndEveryCharacterIsText) {
  TempDir dir;
  const Board board = test::board_for(poster_settings(false));
  const std::string path =
      write_bytes(dir, "v.pdf", render_vector_pdf(board, 0.35f, pdf_page_specs(false, false, false, 300), *test::kai_font()));
  const test::RunResult check = tool("qpdf", {"--check", path});
  EXPECT_EQ(check.status, 0) << check.out;
  EXPECT_NE(check.out.find("No syntax or stream encoding errors"), std::string::npos) << check.out;

  const test::RunResult images = tool("pdfimages", {"-list", path});
  ASSERT_EQ(images.status, 0) << images.out;
  EXPECT_EQ(std::count(images.out.begin(), images.out.end(), '\n'), 2) << "only the header:\n" << images.out;

  const test::RunResult info = tool("pdfinfo", {path});
  EXPECT_NE(info.out.find("Pages:           4"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("595.276 x 841.89 pts"), std::string::npos) << info.out;

  const test::RunResult text = tool("pdftotext", {path, "-"});
  ASSERT_EQ(text.status, 0) << text.out;
  std::set<char32_t> found;
  for (size_t pos = 0; pos < text.out.size();) {
    size_t len = 1;
    found.insert(decode_utf8_at(text.out, pos, len));
    pos += len;
  }
  std::string missing;
  for (char32_t c : board_chars(board)) {
    if (!found.count(c)) append_utf8(missing, uint32_t(c));
  }
  EXPECT_EQ(missing, "") << "board characters pdftotext did not find";
  // The sheet labels are text too.
  EXPECT_NE(text.out.find("沿虛線剪掉這一側白邊"), std::string::npos);
}

// ---- Drawn like the raster sheets --------------------------------------------------------------------

// Share of the pixels of the raster sheet that the drawn vector page matches within 64 grey levels.
// pdftoppm makes the page a pixel wider where its width in points is not a whole number of pixels.
double matching_share(const Grey& drawn, const Image& sheet) {
  EXPECT_GE(drawn.w, sheet.width);
  EXPECT_EQ(drawn.h, sheet.height);
  size_t close = 0;
  for (uint32_t y = 0; y < sheet.height && y < drawn.h; ++y) {
    for (uint32_t x = 0; x < sheet.width && x < drawn.w; ++x) {
      if (std::abs(int(drawn.at(x, y)) - int(sheet.pixel(x, y)[1])) <= 64) ++close;
    }
  }
  return double(close) / (double(sheet.width) * sheet.height);
}

TEST(VectorPdf, PagesMatchTheRasterSheetsAt300Dpi) {
  struct Case {
    const char* name;
    BoardSettings settings;
  };
  for (const Case& c : {Case{"poster", poster_settings(false)}, Case{"single", single_with_circles()}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const Board board = test::board_for(c.settings);
    const bool single = c.settings.mode == LayoutMode::Single;
    const std::string path = write_bytes(
        dir, "v.pdf", render_vector_pdf(board, 0.35f, pdf_page_specs(false, single, false, 300), *test::kai_font()));
    GlyphPaths paths(outline_source(*test::kai_font()));
    // The poster's first and last sheets: both cut-line corners and both label positions.
    for (size_t i : single ? std::vector<size_t>{0} : std::vector<size_t>{0, 3}) {
      const Image sheet = render_sheet_image(board, 0.35f, false, single, 300, i, paths, 2);
      EXPECT_GE(matching_share(draw_page(path, int(i) + 1, "300"), sheet), 0.99) << "page " << i + 1;
    }
  }
}

// ---- One page --------------------------------------------------------------------------------------

TEST(OnePagePdf, PosterOnOnePageOfItsFullSizeDiscWholeAndCentred) {
  struct Case {
    bool a3, vector;
    const char* size;
  };
  for (const Case& c : {Case{false, true, "1190.55 x 1683.78 pts"}, Case{true, true, "1683.78 x 2383.94 pts"},
                        Case{false, false, "1190.55 x 1683.78 pts"}}) {
    SCOPED_TRACE(std::string(c.a3 ? "A1" : "A2") + (c.vector ? " vector" : " raster"));
    TempDir dir;
    const Board board = test::board_for(poster_settings(c.a3));
    const std::vector<uint8_t> bytes =
        c.vector ? render_vector_pdf(board, 0.35f, pdf_page_specs(c.a3, false, true, 300), *test::kai_font())
                 : render_poster_page_pdf(board, 0.35f, c.a3, outline_source(*test::kai_font()), 50);
    const std::string path = write_bytes(dir, "one.pdf", bytes);
    const test::RunResult info = tool("pdfinfo", {path});
    EXPECT_NE(info.out.find(c.size), std::string::npos) << info.out;
    EXPECT_EQ(tool("qpdf", {"--check", path}).status, 0);

    EXPECT_NE(info.out.find("Pages:           1"), std::string::npos);
    const Grey g = draw_page(path, 1, "25.4");  // one pixel per millimetre
    // Whole: the ink keeps at least the 16 mm margin on every side, and the corner characters
    // (mirrored left and right) leave equal margins on both sides.
    uint32_t x0 = g.w, y0 = g.h, x1 = 0, y1 = 0;
    for (uint32_t y = 0; y < g.h; ++y) {
      for (uint32_t x = 0; x < g.w; ++x) {
        if (g.at(x, y) < 128) {
          x0 = std::min(x0, x), x1 = std::max(x1, x);
          y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
      }
    }
    ASSERT_LT(x0, x1);
    EXPECT_NEAR(double(x0), double(g.w - 1 - x1), 2.0);
    EXPECT_GE(std::min(x0, g.w - 1 - x1), 16u);
    EXPECT_GE(std::min(y0, g.h - 1 - y1), 16u);
    // Centred: the centre circle's black dot has its middle at the middle of the page.
    ASSERT_EQ(board.centre_circles.size(), 1u);
    const CentreCircle& cc = board.centre_circles[0];
    const double reach = (cc.dot_radius + cc.r) / 2;  // between the dot and the ring, in pixels
    double sx = 0, sy = 0, n = 0;
    for (uint32_t y = uint32_t(g.h / 2.0 - reach); y < uint32_t(g.h / 2.0 + reach); ++y) {
      for (uint32_t x = uint32_t(g.w / 2.0 - reach); x < uint32_t(g.w / 2.0 + reach); ++x) {
        const double ink = 255 - g.at(x, y);
        sx += ink * (x + 0.5), sy += ink * (y + 0.5), n += ink;
      }
    }
    ASSERT_GT(n, 0);
    EXPECT_NEAR(sx / n, g.w / 2.0, 0.5);
    EXPECT_NEAR(sy / n, g.h / 2.0, 0.5);
    const double inside = reach;
    EXPECT_GT(g.at(g.w / 2, uint32_t(g.h / 2 + inside)), 200);
  }
}

TEST(OnePagePdf, MemoryCheckNamesTheSize) {
  EXPECT_EQ(poster_page_memory_error(false, 300), "");
  const std::string huge = poster_page_memory_error(true, 3000);
  EXPECT_EQ(huge.rfind("圖片太大：70157 × 99331 像素", 0), 0u) << huge;
}

// ---- Bytes ---------------------------------------------------------------------------------------

TEST(VectorPdf, SameBoardSameBytesWithoutDatesOrIds) {
  const Board board = test::board_for(poster_settings(false));
  for (bool one_page : {false, true}) {
    const auto specs = pdf_page_specs(false, false, one_page, 300);
    const std::vector<uint8_t> a = render_vector_pdf(board, 0.35f, specs, *test::kai_font());
    const std::vector<uint8_t> b = render_vector_pdf(board, 0.35f, specs, *test::kai_font());
    EXPECT_EQ(a, b);
    const std::string text(a.begin(), a.end());
    EXPECT_EQ(text.find("/CreationDate"), std::string::npos);
    EXPECT_EQ(text.find("/ID"), std::string::npos);
    EXPECT_EQ(text.rfind("%PDF-1.4\n", 0), 0u);
  }
}

TEST(VectorPdf, PageSpecsFollowTheProduct) {
  EXPECT_EQ(pdf_page_specs(false, false, false, 300).size(), 4u);
  EXPECT_EQ(pdf_page_specs(true, true, false, 300).size(), 1u);
  // The single sheet is one page already: one_page changes nothing.
  const SheetSpec single = pdf_page_specs(false, true, true, 300)[0];
  EXPECT_EQ(single.width_mm, 210.0f);
  EXPECT_EQ(single.origin_x, sheet_spec(false, true, 300, 0).origin_x);
  // The poster on one page: A1 for A3 sheets, the 562 × 808 mm board centred.
  const SheetSpec a1 = pdf_page_specs(true, false, true, 300)[0];
  EXPECT_EQ(a1.width_mm, 594.0f);
  EXPECT_EQ(a1.height_mm, 841.0f);
  EXPECT_FLOAT_EQ(a1.origin_x, -16.0f);
  EXPECT_FLOAT_EQ(a1.origin_y, -16.5f);
  EXPECT_FALSE(a1.poster);
  EXPECT_EQ(a1.width_px, 7016u);
  EXPECT_EQ(a1.height_px, 9933u);
}

// ---- Pieces --------------------------------------------------------------------------------------

TEST(PdfNumbers, ShortestTextUpToTheDecimals) {
  struct Case {
    double v;
    int decimals;
    const char* text;
  };
  for (const Case& c : {Case{12.34, 3, "12.34"}, Case{-3.0, 2, "-3"}, Case{-0.0001, 3, "0"}, Case{0.5, 3, "0.5"},
                        Case{1023.6, 0, "1024"}, Case{-511.7, 0, "-512"}, Case{std::nan(""), 3, "0"},
                        Case{2.8346456, 6, "2.834646"}}) {
    EXPECT_EQ(number_text(c.v, c.decimals), c.text) << c.v;
  }
}

TEST(TextLayer, CodesFillFontsOf256AndMapBackToUnicode) {
  TextLayerFonts fonts;
  EXPECT_EQ(fonts.font_count(), 0u);
  for (char32_t c = 0x4E00; c < 0x4E00 + 256; ++c) fonts.code(c);
  const TextCode again = fonts.code(0x4E01);
  EXPECT_EQ(again.font, 0u);
  EXPECT_EQ(again.code, 1);
  const TextCode next = fonts.code(0x20000);  // beyond the first plane
  EXPECT_EQ(next.font, 1u);
  EXPECT_EQ(next.code, 0);
  EXPECT_EQ(fonts.font_count(), 2u);

  const std::string cmap = to_unicode_cmap({U'神', 0x20000});
  EXPECT_NE(cmap.find("2 beginbfchar\n<00> <795E>\n<01> <D840DC00>\nendbfchar"), std::string::npos) << cmap;
  std::vector<char32_t> many(256, U'仙');
  const std::string full = to_unicode_cmap(many);  // blocks of at most 100
  EXPECT_NE(full.find("100 beginbfchar"), std::string::npos);
  EXPECT_NE(full.find("56 beginbfchar"), std::string::npos);
  EXPECT_NE(full.find("<FF> <4ED9>"), std::string::npos);
}

}  // namespace
}  // namespace lingban
