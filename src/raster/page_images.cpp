/*
 * Lays a board out on printable sheets and draws them. The geometry comes first: paper choice,
 * resolution and index become a pixel size and the board point at the sheet's top-left corner.
 * Painting then draws the board from that point and covers it with margins, cut lines and label,
 * and each finished tile is converted to RGBA in the image's own buffer. The sheets of one job
 * share a single GlyphPaths.
 */
#include "raster/page_images.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "raster/cairo_canvas.h"
#include "raster/glyph_rasterizer.h"

namespace lingban {

namespace {

// round(v) half away from zero, negative values as 0.
uint32_t pixels_for(float v) {
  if (!std::isfinite(v) || v <= 0) return 0;
  const float r = std::round(v);
  // As a float, 4294967295 rounds up to 2^32, so whatever gets past this test is below 2^32 and
  // the cast stays in range.
  return r >= 4294967295.0f ? 4294967295u : uint32_t(r);
}

}  // namespace

size_t sheet_count(bool single) { return single ? 1 : 4; }

SheetSpec sheet_spec(bool a3, bool single, float dpi, size_t index) {
  SheetSpec s;
  // A3 counts only for the poster; a single sheet is A4 whatever a3 says.
  const bool big = a3 && !single;
  s.width_mm = big ? A3_W_MM : A4_W_MM;
  s.height_mm = big ? A3_H_MM : A4_H_MM;
  // Pixels per millimetre: 300 dpi gives about 11.81, so a width of 210 mm becomes 2480 pixels.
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
    // Sheets advance by their size less both margins, so the areas inside the margins meet without
    // gap or overlap. With a 210 mm sheet and a 10 mm margin, column 1 would start at 180 mm and
    // show the board from 190 mm, just where column 0 stops.
    s.origin_x = float(s.col) * (s.width_mm - 2 * SHEET_MARGIN_MM) - SHEET_MARGIN_MM;
    s.origin_y = float(s.row) * (s.height_mm - 2 * SHEET_MARGIN_MM) - SHEET_MARGIN_MM;
  }
  return s;
}

SheetSpec poster_page_spec(bool a3, float dpi) {
  SheetSpec s;
  s.width_mm = a3 ? 594.0f : 420.0f;
  s.height_mm = a3 ? 841.0f : 594.0f;
  s.scale = dpi / 25.4f;
  s.width_px = pixels_for(s.scale * s.width_mm);
  s.height_px = pixels_for(s.scale * s.height_mm);
  // The board spans the area inside the margins of two sheets each way; the rest of the page is
  // split evenly between opposite edges.
  const float board_w = 2 * ((a3 ? A3_W_MM : A4_W_MM) - 2 * SHEET_MARGIN_MM);
  const float board_h = 2 * ((a3 ? A3_H_MM : A4_H_MM) - 2 * SHEET_MARGIN_MM);
  s.margin_x_mm = (s.width_mm - board_w) / 2;
  s.margin_y_mm = (s.height_mm - board_h) / 2;
  s.origin_x = -s.margin_x_mm;
  s.origin_y = -s.margin_y_mm;
  return s;
}

std::string sheets_memory_error(bool a3, bool single, float dpi, size_t at_once) {
  // Size does not depend on the index, so sheet 0 stands for all.
  const SheetSpec s = sheet_spec(a3, single, dpi, 0);
  return image_memory_error(s.width_px, s.height_px, at_once);
}

void paint_sheet(const ArgbCanvas& canvas, const Board& board, float bold, const SheetSpec& sheet, GlyphPaths& paths,
                 unsigned threads, const std::function<void(const TileRect& tile)>& after) {
  const double k = sheet.scale;
  const double full_w = canvas.width, full_h = canvas.height;
  const bool scaled = std::isfinite(k) && k > 0;
  const SheetMarks marks = sheet_marks(sheet);
  const double w = marks.width_mm, h = marks.height_mm, mx = marks.margin_x_mm, my = marks.margin_y_mm;

  // The label's glyphs are fetched before any tile is drawn.
  for (const LabelGlyph& g : marks.label) paths.get(uint32_t(g.code_point));

  auto overlay = [&](cairo_t* cr, const TileRect& tile) {
    if (!scaled) return;
    // Margins: four opaque white strips over whatever the board put there.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, full_w, my * k);
    // The bottom and right strips run to the canvas edge, not to h or w in millimetres, because
    // the pixel size was rounded and a sliver of board could otherwise show.
    cairo_rectangle(cr, 0, (h - my) * k, full_w, full_h - (h - my) * k);
    cairo_rectangle(cr, 0, 0, mx * k, full_h);
    cairo_rectangle(cr, (w - mx) * k, 0, full_w - (w - mx) * k, full_h);
    cairo_fill(cr);
    if (!marks.cut_lines) return;

    // Cut lines on the two inner edges.
    const double dashes[2] = {marks.dash_on_mm * k, marks.dash_off_mm * k};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_set_line_width(cr, marks.cut_width_mm * k);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    const Rgb cut = marks.cut_colour;
    cairo_set_source_rgb(cr, cut.r / 255.0, cut.g / 255.0, cut.b / 255.0);
    const double vx = marks.cut_x_mm;
    cairo_new_path(cr);
    cairo_move_to(cr, vx * k, my * k);
    cairo_line_to(cr, vx * k, (h - my) * k);
    cairo_stroke(cr);
    const double hy = marks.cut_y_mm;
    // cairo_stroke cleared the path, so this starts a fresh line with the same dash and colour.
    cairo_move_to(cr, mx * k, hy * k);
    cairo_line_to(cr, (w - mx) * k, hy * k);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);

    // The label, one line in the cut-away inner margin; glyphs centred on their ink boxes.
    const double label_y = marks.label_y_mm * k;
    const double size = marks.label_size_mm * k;
    // Skips tiles the label cannot reach, allowing one full glyph size either side of its centre
    // line: at label_y 100 and size 30, those ending above 70 or starting below 130.
    if (label_y + size < tile.y || label_y - size > tile.y + tile.h) return;
    for (const LabelGlyph& g : marks.label) {
      if (const GlyphPaths::Path* path = paths.find(uint32_t(g.code_point))) {
        fill_glyph(cr, tile, *path, g.x_mm * k, label_y, size, 0.0, marks.label_colour, 0.0);
      }
    }
  };
  paint_board(canvas, board, paths, paper_style(bold), sheet.origin_x, sheet.origin_y, sheet.scale, threads, after,
              overlay);
}

Image render_sheet_image(const Board& board, float bold, bool a3, bool single, float dpi, size_t index,
                         GlyphPaths& paths, unsigned threads) {
  const SheetSpec geom = sheet_spec(a3, single, dpi, index);
  Image image;
  // At least one pixel each way, so the buffer is never empty even when the resolution gives a
  // size of 0.
  image.width = std::max<uint32_t>(geom.width_px, 1);
  image.height = std::max<uint32_t>(geom.height_px, 1);
  image.pixels.resize(size_t{image.width} * image.height * 4);
  const ArgbCanvas canvas{image.pixels.data(), image.width, image.height, image.row_bytes()};
  // Each band turns into RGBA as soon as it is drawn, while it is still in the cache.
  paint_sheet(canvas, board, bold, geom, paths, threads, [&image](const TileRect& tile) {
    for (uint32_t y = uint32_t(tile.y); y < uint32_t(tile.y + tile.h); ++y) {
      // Works in place, so each pixel must pass once: on a little-endian machine a second pass
      // would swap red and blue back.
      argb_to_rgba(image.pixel(uint32_t(tile.x), y), size_t(tile.w));
    }
  });
  return image;
}

std::vector<PageImage> render_pages(const Board& board, float bold, bool a3, bool single,
                                    const OutlineSource& outlines, float dpi) {
  std::vector<PageImage> pages;
  GlyphPaths paths(outlines);
  // All the images are held together until the return, so a memory check for this call has to
  // count sheet_count(single) sheets at once.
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
