/*
 * Describes one sheet as plain drawing data: margins are filled in for each sheet, and poster
 * sheets also get cut lines plus a label that is decoded from UTF-8 and spaced glyph by glyph.
 */
#include "raster/sheet_marks.h"

#include <string_view>

#include "layout/layout_params.h"
#include "raster/page_images.h"
#include "settings/text_syntax.h"

namespace lingban {

namespace {

constexpr float LABEL_MM = 2.6f;
constexpr double DASH_ON_MM = 2.0, DASH_OFF_MM = 1.4, CUT_LINE_MM = 0.25;
constexpr Rgb CUT_LINE_GREY{150, 150, 150};
constexpr Rgb LABEL_GREY{110, 110, 110};

}  // namespace

std::string sheet_label(size_t index) {
  static constexpr std::string_view POSITIONS[4] = {"左上", "右上", "左下", "右下"};
  return "第 " + std::to_string(index + 1) + " 張（" + std::string(POSITIONS[index % 4]) +
         "）沿虛線剪掉這一側白邊，四張對齊拼成大圓盤。列印請選「實際大小」";
}

SheetMarks sheet_marks(const SheetSpec& sheet) {
  SheetMarks marks;
  const double w = sheet.width_mm, h = sheet.height_mm, mx = sheet.margin_x_mm, my = sheet.margin_y_mm;
  marks.width_mm = w;
  marks.height_mm = h;
  marks.margin_x_mm = mx;
  marks.margin_y_mm = my;
  if (!sheet.poster) return marks;
  marks.cut_lines = true;
  // The cut falls on the side facing the neighbouring sheet: with w = 210 and mx = 10, column 0
  // cuts at x = 200 and any other column at x = 10.
  marks.cut_x_mm = sheet.col == 0 ? w - mx : mx;
  marks.cut_y_mm = sheet.row == 0 ? h - my : my;
  marks.cut_width_mm = CUT_LINE_MM;
  marks.dash_on_mm = DASH_ON_MM;
  marks.dash_off_mm = DASH_OFF_MM;
  marks.cut_colour = CUT_LINE_GREY;
  marks.label_y_mm = sheet.row == 0 ? h - 4.0 : 4.0;
  marks.label_size_mm = LABEL_MM;
  marks.label_colour = LABEL_GREY;
  // Spaces take room but draw nothing; the pen moves by a fixed width per character.
  const std::string label = sheet_label(size_t(sheet.row * 2 + sheet.col));
  double pen = 10.0;
  for (size_t pos = 0; pos < label.size();) {
    size_t len = 1;
    const char32_t c = decode_utf8_at(label, pos, len);
    pos += len;
    if (c != U' ' && c != U'\u3000') marks.label.push_back({c, pen});
    // ASCII advances 0.55 em and anything else 1.02 em, so 第 moves the pen 2.652 mm. The glyph's
    // position is stored before this step.
    pen += (c < 0x80 ? 0.55 : 1.02) * LABEL_MM;
  }
  return marks;
}

}  // namespace lingban
