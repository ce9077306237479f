// Sections:
//   1. The operator writer: numbers, colours, circles
//   2. The board, in the order paint_board draws it
//   3. The sheet's marks and the text layer
//   4. vector_page_content
#include "pdf/vector_page.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <vector>

#include "pdf/pdf_writer.h"
#include "raster/board_strokes.h"
#include "raster/glyph_painter.h"
#include "raster/sheet_marks.h"

namespace lingban {

namespace {

// ---- 1. The operator writer ----

constexpr double PT_PER_MM = 72.0 / 25.4;
constexpr Rgb WHITE{255, 255, 255}, BLACK{0, 0, 0};
// The largest circle drawn, in pixels at the sheet's resolution (as the raster's centre dot).
constexpr double MAX_CIRCLE_PX = 2097152.0;

struct Ops {
  std::string s;
  std::optional<Rgb> fill_colour, stroke_colour;  // in force, when known
  std::optional<double> width;                    // line width in force, when known

  void num(double v, int decimals = 3) {
    append_number(s, v, decimals);
    s += ' ';
  }
  void colour(Rgb c, bool stroke) {
    std::optional<Rgb>& now = stroke ? stroke_colour : fill_colour;
    if (now && *now == c) return;
    now = c;
    if (c.r == c.g && c.g == c.b) {
      num(c.r / 255.0, 4);
      s += stroke ? "G\n" : "g\n";
    } else {
      num(c.r / 255.0, 4);
      num(c.g / 255.0, 4);
      num(c.b / 255.0, 4);
      s += stroke ? "RG\n" : "rg\n";
    }
  }
  void line_width(double w) {
    if (width && *width == w) return;
    width = w;
    num(w, 4);
    s += "w\n";
  }
  // After Q: nothing is known of the state any more.
  void forget() {
    fill_colour.reset();
    stroke_colour.reset();
    width.reset();
  }
  // A full circle as eight cubic arcs (within a millionth of the radius), starting at angle 0.
  void circle(double cx, double cy, double r) {
    const double k = 4.0 / 3.0 * std::tan(std::numbers::pi / 16) * r;
    num(cx + r);
    num(cy);
    s += "m\n";
    for (int i = 0; i < 8; ++i) {
      const double a0 = i * std::numbers::pi / 4, a1 = (i + 1) * std::numbers::pi / 4;
      const double x0 = cx + r * std::cos(a0), y0 = cy + r * std::sin(a0);
      const double x3 = cx + r * std::cos(a1), y3 = cy + r * std::sin(a1);
      num(x0 - k * std::sin(a0));
      num(y0 + k * std::cos(a0));
      num(x3 + k * std::sin(a1));
      num(y3 - k * std::cos(a1));
      num(x3);
      num(y3);
      s += "c\n";
    }
    s += "h\n";
  }
};

bool finite_circle(double x, double y, double r) {
  return std::isfinite(x) && std::isfinite(y) && std::isfinite(r) && r > 0;
}

// ---- 2. The board ----

// The part of the board a page shows (board units), between its margins.
struct Window {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool touches(double x, double y, double reach) const {
    return x + reach >= x0 && x - reach <= x1 && y + reach >= y0 && y - reach <= y1;
  }
  bool holds(double x, double y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// One character of the text layer: its text code, and where and how it stands.
struct TextChar {
  TextCode code;
  double x = 0, y = 0, size = 0, rotation = 0;  // centre, em size, clockwise turn
};

void draw_discs_and_outlines(Ops& o, const Board& board, const BoardStyle& style, double scale) {
  for (const CentreDisc& d : board.centre_discs) {
    if (!finite_circle(d.x, d.y, d.r)) continue;
    o.colour(style.accent, false);
    o.circle(d.x, d.y, d.r);
    o.s += "f\n";
  }
  for (const CircleOutline& c : board.circle_outlines) {
    if (!finite_circle(c.x, c.y, c.r)) continue;
    o.colour(WHITE, false);
    o.colour(style.ink, true);
    o.line_width(circle_outline_px(c.line_width, scale) / scale);
    o.circle(c.x, c.y, c.r);
    o.s += "B\n";
  }
  // A paper board is never faded: no halo under the rings.
  for (const OuterRing& ring : board.outer_rings) {
    if (!finite_circle(ring.x, ring.y, ring.r)) continue;
    o.colour(style.ink, true);
    o.line_width(outer_ring_px(ring.line_width, scale) / scale);
    o.circle(ring.x, ring.y, ring.r);
    o.s += "S\n";
  }
}

// Characters in placement order: each one its path in em units, scaled, turned and placed, filled
// and (with bold) stroked with round joins and butt caps, the stroke width in em units.
void draw_characters(Ops& o, const Board& board, const BoardStyle& style, double scale, const Window& window,
                     VectorPageTools& tools, std::vector<TextChar>& text) {
  const double stroke_em = 2 * glyph_stroke_hw(bold_weight(style.bold), GLYPH_EM);
  if (stroke_em > 0) {
    o.line_width(stroke_em);
    o.s += "1 j 0 J\n";
  }
  for (const Placement& p : board.placements) {
    const double size = p.size, size_px = size * scale;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.rotation) || !std::isfinite(size_px) ||
        size <= 0 || size_px > MAX_GLYPH_PX || !window.touches(p.x, p.y, size)) {
      continue;
    }
    const std::string* path = tools.ink.path(p.code_point);
    if (!path) continue;
    o.colour(glyph_colour(p.kind, style, style.ink), false);
    if (stroke_em > 0) o.colour(glyph_colour(p.kind, style, style.ink), true);
    const double k = size / GLYPH_EM;
    const double a = k * std::cos(p.rotation), b = k * std::sin(p.rotation);
    o.s += "q ";
    o.num(a, 7);
    o.num(b, 7);
    o.num(-b, 7);
    o.num(a, 7);
    o.num(p.x);
    o.num(p.y);
    o.s += "cm\n";
    o.s += *path;
    o.s += stroke_em > 0 ? "B Q\n" : "f Q\n";
    if (window.holds(p.x, p.y)) text.push_back({tools.fonts.code(p.code_point), p.x, p.y, size, p.rotation});
  }
}

void draw_centre_circles(Ops& o, const Board& board, const BoardStyle& style, double scale) {
  for (const CentreCircle& c : board.centre_circles) {
    const double r = std::isfinite(c.r) ? std::max(double(c.r), 0.0) : 0.0;
    if (!finite_circle(c.x, c.y, r)) continue;
    o.colour(WHITE, false);
    o.colour(style.ink, true);
    o.line_width(centre_ring_px(c.dot_radius, scale) / scale);
    o.circle(c.x, c.y, r);
    o.s += "B\n";
    o.colour(BLACK, false);
    o.circle(c.x, c.y, std::min(centre_dot_px(c.dot_radius, scale), MAX_CIRCLE_PX * 4) / scale);
    o.s += "f\n";
  }
}

// ---- 3. The sheet's marks and the text layer ----

void draw_marks(Ops& o, const SheetMarks& m, VectorPageTools& tools, std::vector<TextChar>& text) {
  const double w = m.width_mm, h = m.height_mm, mx = m.margin_x_mm, my = m.margin_y_mm;
  o.colour(WHITE, false);
  const double strips[4][4] = {{0, 0, w, my}, {0, h - my, w, my}, {0, 0, mx, h}, {w - mx, 0, mx, h}};
  for (const auto& r : strips) {
    for (double v : r) o.num(v);
    o.s += "re\n";
  }
  o.s += "f\n";
  if (m.cut_lines) {
    o.s += "[";
    o.num(m.dash_on_mm);
    o.num(m.dash_off_mm);
    o.s += "] 0 d 0 J\n";
    o.line_width(m.cut_width_mm);
    o.colour(m.cut_colour, true);
    o.num(m.cut_x_mm);
    o.num(my);
    o.s += "m ";
    o.num(m.cut_x_mm);
    o.num(h - my);
    o.s += "l S\n";
    o.num(mx);
    o.num(m.cut_y_mm);
    o.s += "m ";
    o.num(w - mx);
    o.num(m.cut_y_mm);
    o.s += "l S\n[] 0 d\n";
  }
  const double k = m.label_size_mm / GLYPH_EM;
  for (const LabelGlyph& g : m.label) {
    const std::string* path = tools.ink.path(uint32_t(g.code_point));
    if (!path) continue;
    o.colour(m.label_colour, false);
    o.s += "q ";
    o.num(k, 7);
    o.s += "0 0 ";
    o.num(k, 7);
    o.num(g.x_mm);
    o.num(m.label_y_mm);
    o.s += "cm\n";
    o.s += *path;
    o.s += "f Q\n";
    text.push_back({tools.fonts.code(g.code_point), g.x_mm, m.label_y_mm, m.label_size_mm, 0});
  }
}

// Text in rendering mode 3, one character per show. In this y-downward space the text matrix
// turns the glyph's y axis upward; the origin sits left of and below the ink box's centre.
void write_text(Ops& o, const std::vector<TextChar>& text) {
  if (text.empty()) return;
  o.s += "BT 3 Tr\n";
  size_t font = SIZE_MAX;
  for (const TextChar& t : text) {
    if (t.code.font != font) {
      font = t.code.font;
      o.s += "/T" + std::to_string(font) + " 1 Tf\n";
    }
    const double a = t.size * std::cos(t.rotation), b = t.size * std::sin(t.rotation);
    // Text space (u, v) ↦ (a u + b v + x, b u − a v + y); the origin at (−0.5, −0.38) em.
    o.num(a, 4);
    o.num(b, 4);
    o.num(b, 4);
    o.num(-a, 4);
    o.num(t.x - 0.5 * a - 0.38 * b);
    o.num(t.y - 0.5 * b + 0.38 * a);
    char code[8];
    std::snprintf(code, sizeof code, "<%02X>", unsigned(t.code.code));
    o.s += std::string("Tm ") + code + " Tj\n";
  }
  o.s += "ET\n";
}

}  // namespace

// ---- 4. vector_page_content ----

std::string vector_page_content(const Board& board, float bold, const SheetSpec& sheet, VectorPageTools& tools) {
  const BoardStyle style = paper_style(bold);
  const SheetMarks marks = sheet_marks(sheet);
  const double scale = sheet.scale;  // pixels per millimetre of the raster drawing
  Ops o;
  o.s.reserve(size_t{64} << 10);
  // Millimetres from the top-left corner, y downward.
  o.s += "q ";
  o.num(PT_PER_MM, 6);
  o.s += "0 0 ";
  o.num(-PT_PER_MM, 6);
  o.s += "0 ";
  o.num(mm_to_points(sheet.height_mm));
  o.s += "cm\n";
  std::vector<TextChar> board_text, label_text;
  const bool drawable = std::isfinite(scale) && scale > 0 && std::isfinite(sheet.origin_x) &&
                        std::isfinite(sheet.origin_y);
  if (drawable) {
    const Window window{sheet.origin_x + marks.margin_x_mm, sheet.origin_y + marks.margin_y_mm,
                        sheet.origin_x + marks.width_mm - marks.margin_x_mm,
                        sheet.origin_y + marks.height_mm - marks.margin_y_mm};
    o.s += "q 1 0 0 1 ";
    o.num(-sheet.origin_x);
    o.num(-sheet.origin_y);
    o.s += "cm\n";
    draw_discs_and_outlines(o, board, style, scale);
    draw_characters(o, board, style, scale, window, tools, board_text);
    draw_centre_circles(o, board, style, scale);
    write_text(o, board_text);
    o.s += "Q\n";
    o.forget();
  }
  draw_marks(o, marks, tools, label_text);
  write_text(o, label_text);
  o.s += "Q";
  return o.s;
}

}  // namespace lingban
