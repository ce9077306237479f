// Cutting a paper board into printable sheets: one A4 sheet, or four A4 or A3 sheets for the
// poster, with white margins, dashed cut lines and a label on each poster sheet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "layout/board.h"
#include "layout/layout_params.h"  // sheet sizes and margin
#include "raster/board_image.h"
#include "raster/image.h"
#include "raster/sheet_marks.h"  // margins, cut lines and labels of a sheet

namespace lingban {

class GlyphRasterizer;

// One printable sheet: its premultiplied RGBA image and its size in millimetres.
struct PageImage {
  Image image;
  float width_mm = 0;
  float height_mm = 0;
};

// Where one sheet sits: its size, its pixel size at a resolution, and the board point drawn at
// its top-left pixel. Row and column are 0 or 1 on the poster (single sheet: 0, 0).
struct SheetSpec {
  float width_mm = 0, height_mm = 0;
  uint32_t width_px = 1, height_px = 1;
  float scale = 0;  // pixels per millimetre
  float origin_x = 0, origin_y = 0;
  int row = 0, col = 0;
  bool poster = false;  // a poster sheet: cut lines and a label
  // White strips on the left and right edges, and on the top and bottom edges.
  float margin_x_mm = SHEET_MARGIN_MM, margin_y_mm = SHEET_MARGIN_MM;
};

// 1 for the single sheet, 4 for the poster.
size_t sheet_count(bool single);
// Sheet `index` (0..sheet_count − 1: top-left, top-right, bottom-left, bottom-right).
SheetSpec sheet_spec(bool a3, bool single, float dpi, size_t index);
// The whole poster on one page of its full size, for a print shop: A2 (420 × 594 mm) for A4
// sheets, A1 (594 × 841 mm) for A3 sheets, the board centred with white margins around it, no cut
// lines and no label.
SheetSpec poster_page_spec(bool a3, float dpi);
// Empty when `at_once` sheets of this product at this resolution fit in memory together.
std::string sheets_memory_error(bool a3, bool single, float dpi, size_t at_once);

// Sheet `index` (see sheet_spec) of a paper board at `dpi` as a premultiplied RGBA image, drawn in
// the paper style with the given bold on up to `threads` threads: the one place the sheet images
// of paper boards are drawn. The caller checks the size with sheets_memory_error first; the pixels
// do not depend on `threads`.
Image render_sheet_image(const Board& board, float bold, bool a3, bool single, float dpi, size_t index,
                         GlyphPaths& paths, unsigned threads);

// The sheet images of a paper board at `dpi`, drawn in the paper style with the given bold.
std::vector<PageImage> render_pages(const Board& board, float bold, bool a3, bool single, const GlyphRasterizer& font,
                                    float dpi);
std::vector<PageImage> render_pages(const Board& board, float bold, bool a3, bool single,
                                    const OutlineSource& outlines, float dpi);

// Draws one sheet (board, margins, cut lines, label) into a canvas of the sheet's pixel size, on
// up to `threads` threads; `after` runs on each finished tile (see paint_board).
void paint_sheet(const ArgbCanvas& canvas, const Board& board, float bold, const SheetSpec& sheet, GlyphPaths& paths,
                 unsigned threads = 1, const std::function<void(const TileRect& tile)>& after = {});

}  // namespace lingban
