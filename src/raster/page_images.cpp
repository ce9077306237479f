#include "raster/page_images.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "raster/cairo_canvas.h"
#include "raster/glyph_rasterizer.h"
#include "settings/text_syntax.h"

namespace lingban {

namespace {

constexpr float LABEL_MM = 2.6f;
constexpr double DASH_ON_MM = 2.0, DASH_OFF_MM = 1.4, CUT_LINE_MM = 0.25;
constexpr Rgb CUT_LINE_GREY{150, 150, 150};
constexpr Rgb LABEL_GREY{110, 110, 110};

// round(v) half away from zero, negative values as 0.
uint32_t pixels_for(float v) {
  if (!std::isfinite(v) || v <= 0) return 0;
  const float r = std::round(v);
  return r >= 4294967295.0f ? 4294967295u : uint32_t(r);
}

}  // namespace

size_t sheet_count(bool single) { return single ? 1 : 4; }

SheetSpec sheet_spec(bool a3, bool single, float dpi, size_t index) {
  SheetSpec s;
  const bool big = a3 && !single;
  s.width_mm = big ? A3_W_MM : A4_W_MM;
  s.height_mm = big ? A3_H_MM : A4_H_MM;
  s.scale = dpi / 25.4f;
  s.width_px = pixels_for(s.scale * s.width_mm);
  s.height_px = pixels_for(s.scale * s.height_mm);
  s.poster = !single;
  if (single) {
    s.origin_x = -SHEET_MARGIN_MM;
    s.origin_y = -SHEET_MARGIN_MM;
  } else {
    s.row = int(index / 2);
    s.col = int(index % 2);
    s.origin_x = float(s.col) * (s.width_mm - 2 * SHEET_MARGIN_MM) - SHEET_MARGIN_MM;
    s.origin_y = float(s.row) * (s.height_mm - 2 * SHEET_MARGIN_MM) - SHEET_MARGIN_MM;
  }
  return s;
}

std::string sheets_memory_error(bool a3, bool single, float dpi, size_t at_once) {
  const SheetSpec s = sheet_spec(a3, single, dpi, 0);
  return image_memory_error(s.width_px, s.height_px, at_once);
}

std::string sheet_label(size_t index) {
  static constexpr std::string_view POSITIONS[4] = {"左上", "右上", "左下", "右下"};
  return "第 " + std::to_string(index + 1) + " 張（" + std::string(POSITIONS[index % 4]) +
         "）沿虛線剪掉這一側白邊，四張對齊拼成大圓盤。列印請選「實際大小」";
}

void paint_sheet(const ArgbCanvas& canvas, const Board& board, float bold, const SheetSpec& sheet, GlyphPaths& paths,
                 unsigned threads, const std::function<void(const TileRect& tile)>& after) {
  const double k = sheet.scale;
  const double w = sheet.width_mm, h = sheet.height_mm, m = SHEET_MARGIN_MM;
  const double full_w = canvas.width, full_h = canvas.height;
  const size_t index = size_t(sheet.row * 2 + sheet.col);
  const bool scaled = std::isfinite(k) && k > 0;

  // The label's glyphs are fetched before any tile is drawn.
  const std::string label = sheet.poster ? sheet_label(index) : std::string();
  std::vector<char32_t> label_chars;
  for (size_t pos = 0; pos < label.size();) {
    size_t len = 1;
    label_chars.push_back(decode_utf8_at(label, pos, len));
    pos += len;
    paths.get(uint32_t(label_chars.back()));
  }

  auto overlay = [&](cairo_t* cr, const TileRect& tile) {
    if (!scaled) return;
    // Margins: four opaque white strips over whatever the board put there.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, full_w, m * k);
    cairo_rectangle(cr, 0, (h - m) * k, full_w, full_h - (h - m) * k);
    cairo_rectangle(cr, 0, 0, m * k, full_h);
    cairo_rectangle(cr, (w - m) * k, 0, full_w - (w - m) * k, full_h);
    cairo_fill(cr);
    if (!sheet.poster) return;

    // Cut lines on the two inner edges.
    const double dashes[2] = {DASH_ON_MM * k, DASH_OFF_MM * k};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_set_line_width(cr, CUT_LINE_MM * k);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_source_rgb(cr, CUT_LINE_GREY.r / 255.0, CUT_LINE_GREY.g / 255.0, CUT_LINE_GREY.b / 255.0);
    const double vx = sheet.col == 0 ? w - m : m;
    cairo_new_path(cr);
    cairo_move_to(cr, vx * k, m * k);
    cairo_line_to(cr, vx * k, (h - m) * k);
    cairo_stroke(cr);
    const double hy = sheet.row == 0 ? h - m : m;
    cairo_move_to(cr, m * k, hy * k);
    cairo_line_to(cr, (w - m) * k, hy * k);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);

    // The label, one line in the cut-away inner margin; glyphs centred on their ink boxes.
    const double label_y = (sheet.row == 0 ? h - 4.0 : 4.0) * k;
    const double size = LABEL_MM * k;
    if (label_y + size < tile.y || label_y - size > tile.y + tile.h) return;
    double pen = 10.0;
    for (char32_t c : label_chars) {
      if (c != U' ' && c != U'\u3000') {
        if (const GlyphPaths::Path* path = paths.find(uint32_t(c))) {
          fill_glyph(cr, tile, *path, pen * k, label_y, size, 0.0, LABEL_GREY, 0.0);
        }
      }
      pen += (c < 0x80 ? 0.55 : 1.02) * LABEL_MM;
    }
  };
  paint_board(canvas, board, paths, paper_style(bold), sheet.origin_x, sheet.origin_y, sheet.scale, threads, after,
              overlay);
}

Image render_sheet_image(const Board& board, float bold, bool a3, bool single, float dpi, size_t index,
                         GlyphPaths& paths, unsigned threads) {
  const SheetSpec geom = sheet_spec(a3, single, dpi, index);
  Image image;
  image.width = std::max<uint32_t>(geom.width_px, 1);
  image.height = std::max<uint32_t>(geom.height_px, 1);
  image.pixels.resize(size_t{image.width} * image.height * 4);
  const ArgbCanvas canvas{image.pixels.data(), image.width, image.height, image.row_bytes()};
  // Each band turns into RGBA as soon as it is drawn, while it is still in the cache.
  paint_sheet(canvas, board, bold, geom, paths, threads, [&image](const TileRect& tile) {
    for (uint32_t y = uint32_t(tile.y); y < uint32_t(tile.y + tile.h); ++y) {
      argb_to_rgba(image.pixel(uint32_t(tile.x), y), size_t(tile.w));
    }
  });
  return image;
}

std::vector<PageImage> render_pages(const Board& board, float bold, bool a3, bool single,
                                    const OutlineSource& outlines, float dpi) {
  std::vector<PageImage> pages;
  GlyphPaths paths(outlines);
  for (size_t i = 0; i < sheet_count(single); ++i) {
    const SheetSpec geom = sheet_spec(a3, single, dpi, i);
    pages.push_back({render_sheet_image(board, bold, a3, single, dpi, i, paths, drawing_threads()), geom.width_mm,
                     geom.height_mm});
  }
  return pages;
}

std::vector<PageImage> render_pages(const Board& board, float bold, bool a3, bool single, const GlyphRasterizer& font,
                                    float dpi) {
  return render_pages(board, bold, a3, single, outline_source(font), dpi);
}

}  // namespace lingban
