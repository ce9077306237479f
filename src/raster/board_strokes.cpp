/*
 * Scales board lengths to canvas pixels and picks glyph colours; the ring and outline widths share
 * line_px's limits.
 */
#include "raster/board_strokes.h"

#include <algorithm>
#include <cmath>

#include "layout/board.h"

namespace lingban {

double line_px(double px, double minimum) {
  // std::clamp would pass NaN through, so non-finite widths are settled first: +infinity takes the
  // ceiling, NaN and −infinity the minimum.
  if (!std::isfinite(px)) px = px > 0 ? MAX_LINE_PX : minimum;
  return std::clamp(px, minimum, MAX_LINE_PX);
}

double bold_weight(float bold) { return std::isfinite(bold) ? std::clamp(double(bold), 0.0, 1.5) : 0.0; }

// At bold 1 and 100 px per em the stroke is 3.5 px wide, giving 1.75.
double glyph_stroke_hw(double bold, double size_px) { return bold > 0 ? BOLD_STROKE_PER_EM * bold * size_px / 2 : 0; }

double circle_outline_px(float line_width, double scale) { return line_px(line_width * scale, MIN_OUTLINE_PX); }

double centre_ring_px(float dot_radius, double scale) { return line_px(0.45 * dot_radius * scale, MIN_OUTLINE_PX); }

double outer_ring_px(float line_width, double scale) { return line_px(line_width * scale, MIN_RING_PX); }

double centre_dot_px(float dot_radius, double scale) {
  return std::isfinite(dot_radius) ? std::max(double(dot_radius) * scale, MIN_DOT_PX) : MIN_DOT_PX;
}

Rgb glyph_colour(uint8_t kind, const BoardStyle& style, Rgb board_ink) {
  if (kind == KIND_CENTRE) return style.centre_ink;
  if (kind == KIND_CIRCLE) return Rgb{0, 0, 0};
  return board_ink;
}

}  // namespace lingban
