// The widths, radii and colours of what paint_board draws, in one place: the raster drawing of
// board_image.cpp and the vector page of the PDF writer both take them from here, so the two
// draw the same shapes. Lengths are canvas pixels (board units × scale); a minimum width keeps a
// hairline visible at the drawing's resolution. Nothing here fails: non-finite input gives the
// minimum (or 0 for the bold stroke).
#pragma once

#include <cstdint>

#include "raster/board_style.h"

namespace lingban {

// Cairo's fixed-point coordinates reach about ±8.3 million pixels; no line is drawn wider.
inline constexpr double MAX_LINE_PX = 2097152.0;
// The narrowest lines: custom-circle edges and the centre-circle ring, the outer ring.
inline constexpr double MIN_OUTLINE_PX = 1.5, MIN_RING_PX = 1.2;
// The smallest centre dot (radius).
inline constexpr double MIN_DOT_PX = 2.0;
// The bold stroke's width per em at bold 1 (it grows linearly with the bold setting).
inline constexpr double BOLD_STROKE_PER_EM = 0.035;

// A line width in pixels: `px` when finite, at least `minimum`, never beyond MAX_LINE_PX.
double line_px(double px, double minimum);

// The style's bold weight clamped to 0 .. 1.5 (non-finite: 0).
double bold_weight(float bold);
// Half the width of the bold stroke around a character of `size_px` per em: 0 without bold.
// The stroke has round joins and butt caps and is drawn in the character's colour.
double glyph_stroke_hw(double bold, double size_px);

// Edge of a custom circle, ring of the centre circle, outer ring: line widths in pixels.
double circle_outline_px(float line_width, double scale);
double centre_ring_px(float dot_radius, double scale);
double outer_ring_px(float line_width, double scale);
// Radius of the centre circle's black dot, in pixels.
double centre_dot_px(float dot_radius, double scale);

// The fill colour of a placement of `kind` (PlacementKind): the centre character in the style's
// centre ink, circle characters black, board characters in `board_ink`.
Rgb glyph_colour(uint8_t kind, const BoardStyle& style, Rgb board_ink);

}  // namespace lingban
