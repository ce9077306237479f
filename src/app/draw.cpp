/*
 * Turns the views' texts and shapes into ImGui draw-list commands. Text sizes come in points and
 * are multiplied by ui_scale, while positions, radii and line widths are used as given. The text
 * functions note their text with UiFonts before asking it for the font, and measure with the font
 * and pixel size they draw with, so the placement fits the glyphs.
 */
#include "app/draw.h"

#include <cmath>

#include "app/ui_fonts.h"

namespace lingban {

namespace {
// Larger circles get more segments so their edges stay smooth: radius 10 gives 8 + 12 = 20. The
// count stops at 256.
int segments_for(float radius) {
  const int n = static_cast<int>(std::ceil(radius * 0.8f)) + 12;
  return n > 256 ? 256 : n;
}
}  // namespace

void fill_rect(ImDrawList* dl, const ViewRect& r, float rounding, ImU32 colour) {
  dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.right(), r.bottom()), colour, rounding);
}

ImVec2 text_extent(UiFonts& fonts, float size, std::string_view text) {
  // The huge width limit and the wrap width 0 keep the text on unbroken lines, whatever its
  // length.
  fonts.note(text);
  return fonts.at(size)->CalcTextSizeA(size * ui_scale(), 1e9f, 0, text.data(), text.data() + text.size());
}

void text_centred(ImDrawList* dl, UiFonts& fonts, ImVec2 centre, float size, ImU32 colour, std::string_view text) {
  fonts.note(text);
  ImFont* f = fonts.at(size);
  const float px = size * ui_scale();
  const ImVec2 ext = f->CalcTextSizeA(px, 1e9f, 0, text.data(), text.data() + text.size());
  // AddText takes the top-left corner, rounded here to whole pixels to keep the glyphs sharp:
  // centre 100 with width 31 gives 84.5, drawn at 85.
  dl->AddText(f, px, ImVec2(std::round(centre.x - ext.x * 0.5f), std::round(centre.y - ext.y * 0.5f)), colour,
              text.data(), text.data() + text.size());
}

void text_left_bottom(ImDrawList* dl, UiFonts& fonts, ImVec2 corner, float size, ImU32 colour,
                      std::string_view text) {
  fonts.note(text);
  ImFont* f = fonts.at(size);
  const float px = size * ui_scale();
  const ImVec2 ext = f->CalcTextSizeA(px, 1e9f, 0, text.data(), text.data() + text.size());
  dl->AddText(f, px, ImVec2(corner.x, corner.y - ext.y), colour, text.data(), text.data() + text.size());
}

void circle(ImDrawList* dl, ImVec2 centre, float radius, ImU32 fill, float stroke_width, ImU32 stroke) {
  if (!(radius > 0)) return;
  const int n = segments_for(radius);
  if ((fill >> IM_COL32_A_SHIFT) & 0xFF) dl->AddCircleFilled(centre, radius, fill, n);
  if (stroke_width > 0) dl->AddCircle(centre, radius, stroke, n, stroke_width);
}

void dashed_line(ImDrawList* dl, ImVec2 a, ImVec2 b, float width, ImU32 colour) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len = std::hypot(dx, dy);
  // Two equal points have no direction, and the division below would be by zero.
  if (!(len > 0)) return;
  const float ux = dx / len, uy = dy / len;
  const float u = ui_scale();  // the dash pattern is in points
  // The length goes in as points and the dashes come back to pixels: at scale 2 a 200-pixel line
  // is 100 points, and a dash from 0 to 8 points covers pixels 0 to 16.
  for (const auto& [s0, e0] : dash_segments(len / u)) {
    const float s = s0 * u, e = e0 * u;
    dl->AddLine(ImVec2(a.x + ux * s, a.y + uy * s), ImVec2(a.x + ux * e, a.y + uy * e), colour, width);
  }
}

void draw_shapes(ImDrawList* dl, const std::vector<DragShape>& shapes) {
  for (const DragShape& s : shapes) {
    switch (s.kind) {
      case DragShape::FillCircle: circle(dl, to_im(s.a), s.radius, to_im(s.colour), 0, 0); break;
      case DragShape::StrokeCircle: circle(dl, to_im(s.a), s.radius, 0, s.width, to_im(s.colour)); break;
      case DragShape::DashedLine: dashed_line(dl, to_im(s.a), to_im(s.b), s.width, to_im(s.colour)); break;
    }
  }
}

}  // namespace lingban
