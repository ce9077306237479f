// Self-check: saved configurations, board images and PNG, the cosmos shader text, PDF pages and
// the wording of the built-in library.
#include <cmath>
#include <filesystem>
#include <string>

#include "cosmos/shader_source.h"
#include "pdf/pdf_writer.h"
#include "platform/temp_folder.h"
#include "platform/utf8_path.h"
#include "raster/board_image.h"
#include "raster/page_images.h"
#include "raster/png_io.h"
#include "selftest/checks.h"
#include "settings/saved_configs.h"
#include "settings/settings_file.h"

namespace lingban::selftest {

namespace {

constexpr std::string_view RELIGIOUS_TERMS[] = {"菩薩", "觀音", "佛祖", "如來", "彌勒", "地藏", "阿彌陀", "念佛",
                                                "誦經", "耶穌", "上帝", "天堂", "布施", "持戒", "業障", "功德"};

// Solid pixels of an image by their red value, leaving out the centre circles (a white disc is
// not a character). Over a faded paper the anti-aliased rim of a character lies on its
// semi-transparent halo (alpha 0.85 × 255) and never reaches full alpha, while over full paper
// the same rim is fully opaque; a pixel therefore counts as solid from alpha 200, above any halo
// alone and below any light rim pixel (a premultiplied red above 200 needs alpha above 200), so
// the two counts compare like with like and do not hinge on the last bit of anti-aliasing.
constexpr uint8_t SOLID_ALPHA = 200;

struct PixelCounts {
  size_t light = 0;  // red above 200
  size_t dark = 0;   // red below 60
};

PixelCounts count_character_pixels(const Image& img, const Board& board) {
  PixelCounts n;
  for (uint32_t y = 0; y < img.height; ++y) {
    for (uint32_t x = 0; x < img.width; ++x) {
      const uint8_t* px = img.pixel(x, y);
      if (px[3] < SOLID_ALPHA) continue;
      bool furniture = false;
      for (const CentreCircle& c : board.centre_circles)
        if (std::hypot(x + 0.5f - c.x, y + 0.5f - c.y) <= c.r + 2) furniture = true;
      if (furniture) continue;
      if (px[0] > 200) ++n.light;
      if (px[0] < 60) ++n.dark;
    }
  }
  return n;
}

// Writes the image as PNG into a private temporary folder and reads it back; the folder is
// removed. Empty on success, else the reason.
std::string png_round_trip(const Image& img, Image& back) {
  PrivateTempFolder scratch;
  if (std::string err = scratch.make("lingban-selftest-"); !err.empty()) return err;
  const std::string path = utf8_of(scratch.path() / "check.png");
  if (std::string err = write_png(path, img); !err.empty()) return err;
  return read_png(path, back);
}

}  // namespace

CheckResult check_saved_config(Context&) {
  BoardSettings s = base_settings();
  s.mode = LayoutMode::Single;
  s.corners = {"天", "龍", "八", "部"};
  s.radical = true;
  s.ring_fill = true;
  s.seed = 123456789;
  s.circles[PROFILE_SINGLE_DISC] = {Circle{0.25f, 0.5f, 30, "土地公保佑"}};
  s.circles[PROFILE_SINGLE_GRID] = {Circle{0.75f, 0.1f, 22, "是"}};
  s.cosmos_on = true;
  s.cosmos_names = false;
  s.cosmos_cats = 609;
  s.cosmos_mode = 2;
  s.cosmos_fixed = 25;
  s.halo = 2;
  s.cosmos_secs = 120;
  s.cosmos_bright = 0.6f;
  s.halo_amt = 0.4f;
  s.halo_len = 7.5f;
  s.outer_on = true;
  s.outer_mm = {120, 90, 66, 180, 75};
  s.paper = 0.3f;
  const BoardSettings back = read_settings_text(config_file_text(clean_config_name("自我檢查"), s));
  return {back == s, ""};
}

CheckResult check_paper_strength(Context& ctx) {
  BoardSettings s = for_product(base_settings(), SCREEN_GRID);
  s.screen_w = 640;
  s.screen_h = 360;
  s.seed = 11;
  const BoardCase bc = ctx.build(s, LayoutMode::Screen);
  // Dark ink on light paper ("白底黑字"), the case where fading must turn the characters light.
  constexpr uint32_t DARK_INK_THEME = 1;
  auto render = [&](float strength, uint32_t w, uint32_t h) {
    return render_board(bc.board, ctx.outlines(), screen_style(DARK_INK_THEME, s.bold, strength), 0, 0, 1, w, h);
  };
  const Image gone = render(0.0f, 640, 360), half = render(0.5f, 640, 360), full = render(1.0f, 640, 360);
  const int a0 = gone.pixel(0, 0)[3], a5 = half.pixel(0, 0)[3], a1 = full.pixel(0, 0)[3];
  const size_t light = count_character_pixels(gone, bc.board).light;
  const size_t dark = count_character_pixels(full, bc.board).dark;

  Image back;
  const std::string err = png_round_trip(render(0.5f, 8, 8), back);
  bool png_ok = false;
  for (uint32_t y = 0; err.empty() && y < back.height; ++y)
    for (uint32_t x = 0; x < back.width; ++x) {
      const uint8_t* px = back.pixel(x, y);
      if (px[0] >= 250 && std::abs(px[3] - 128) <= 1) png_ok = true;
    }
  const bool ok = a0 == 0 && std::abs(a5 - 128) <= 1 && a1 == 255 && light > 1000 &&
                  static_cast<double>(light) > 0.7 * static_cast<double>(dark) && png_ok;
  const std::string png_text = !err.empty() ? err : png_ok ? "正確" : "✗";
  return {ok, "左上角透明度 " + std::to_string(a0) + "／" + std::to_string(a5) + "／" + std::to_string(a1) +
                  "，字的像素 紙張消失時淺色 " + std::to_string(light) + "／飽和時黑色 " + std::to_string(dark) +
                  "，PNG 半透明白 " + png_text};
}

CheckResult check_cosmos_text(Context&) {
  const std::string_view text = cosmos_fragment_source();
  return {text.find("25 黑洞") != std::string_view::npos && text.find("uOff") != std::string_view::npos, ""};
}

CheckResult check_pdf_pages(Context& ctx) {
  const BoardCase& bc = poster_board(ctx);
  const BoardSettings s = base_settings();
  const std::vector<PageImage> pages = render_pages(bc.board, s.bold, s.a3, false, ctx.outlines(), 60);
  const std::vector<uint8_t> pdf = write_pdf(pages);
  const std::string_view bytes(reinterpret_cast<const char*>(pdf.data()), pdf.size());
  const bool ok = pages.size() == 4 && bytes.starts_with("%PDF-1.4") && bytes.ends_with("%%EOF\n");
  return {ok, std::to_string((pdf.size() + 512) / 1024) + " KB"};
}

CheckResult check_no_religious_terms(Context&) {
  const std::string_view text = builtin_word_library_text();
  for (std::string_view term : RELIGIOUS_TERMS)
    if (text.find(term) != std::string_view::npos) return {false, std::string(term)};
  return {true, ""};
}

}  // namespace lingban::selftest
