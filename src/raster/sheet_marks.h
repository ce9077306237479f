// What a paper sheet shows besides the board, in millimetres from the sheet's top-left corner
// (y downward): the white margins, the dashed cut lines of the poster's inner edges and the label
// in the cut-away inner margin. The sheet images (page_images.cpp) and the vector PDF page both
// draw from this description. Nothing here fails.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "raster/board_style.h"

namespace lingban {

struct SheetSpec;

// One label character: its code point and the centre of its ink box along the line (mm).
struct LabelGlyph {
  char32_t code_point = 0;
  double x_mm = 0;
};

struct SheetMarks {
  double width_mm = 0, height_mm = 0;  // the sheet
  // White strips over the board: on the left and right edges, on the top and bottom edges.
  double margin_x_mm = 0, margin_y_mm = 0;
  // Poster sheets only: one vertical and one horizontal dashed line on the inner edges.
  bool cut_lines = false;
  double cut_x_mm = 0;  // the vertical line, from margin_y_mm to height_mm − margin_y_mm
  double cut_y_mm = 0;  // the horizontal line, from margin_x_mm to width_mm − margin_x_mm
  double cut_width_mm = 0, dash_on_mm = 0, dash_off_mm = 0;  // butt caps, dashes from each line's start
  Rgb cut_colour;
  // Poster sheets only: the label, one line of glyphs of label_size_mm per em, unrotated, no bold.
  std::vector<LabelGlyph> label;
  double label_y_mm = 0;  // centre line of the glyphs' ink boxes
  double label_size_mm = 0;
  Rgb label_colour;
};

// The marks of a sheet (the single sheet and the whole poster on one page: margins only).
SheetMarks sheet_marks(const SheetSpec& sheet);

// The label printed in the inner margin of poster sheet `index`.
std::string sheet_label(size_t index);

}  // namespace lingban
