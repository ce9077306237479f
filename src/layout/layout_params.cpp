/*
 * Turns board settings into the geometry record that plan_board works from. The page size is fixed
 * first, then corner sizes, circle positions and radius limits are derived from it, so lengths
 * share one unit. The text helpers pick single ideographs for the corners and centre, and gather
 * the typed text back out of a finished record.
 */
#include "layout/layout_params.h"

#include <algorithm>

#include "platform/display.h"

namespace lingban {

std::string typed_text(const LayoutParams& p) {
  std::string typed;
  for (uint32_t cp : p.corners) {
    if (cp != NO_CHAR) append_utf8(typed, cp);
  }
  if (p.centre_char != NO_CHAR) append_utf8(typed, p.centre_char);
  for (const Word& word : p.fixed_words) typed += word_to_utf8(word);
  for (const LayoutCircle& c : p.circles) typed += c.text;
  return typed;
}

uint32_t first_cjk(std::string_view text) {
  for (uint32_t cp : utf8_code_points(text)) {
    if (is_cjk(cp)) return cp;
  }
  return NO_CHAR;
}

PageSize board_area(const BoardSettings& s, LayoutMode mode) {
  switch (mode) {
    case LayoutMode::Single:
      return {A4_W_MM - 2 * SHEET_MARGIN_MM, A4_H_MM - 2 * SHEET_MARGIN_MM};
    case LayoutMode::Screen:
      return {static_cast<float>(std::max(s.screen_w, SCREEN_MIN_W)),
              static_cast<float>(std::max(s.screen_h, SCREEN_MIN_H))};
    case LayoutMode::Poster:
      break;
  }
  const float sheet_w = s.a3 ? A3_W_MM : A4_W_MM;
  const float sheet_h = s.a3 ? A3_H_MM : A4_H_MM;
  // A poster is a 2 × 2 block of sheets, each less its margins: A4 gives 2 × (210 − 16) = 388 by 2
  // × (297 − 16) = 562 mm.
  return {2 * (sheet_w - 2 * SHEET_MARGIN_MM), 2 * (sheet_h - 2 * SHEET_MARGIN_MM)};
}

LayoutParams build_layout_params(const BoardSettings& s, LayoutMode mode) {
  return build_layout_params(s, mode, screen_px_per_mm());
}

LayoutParams build_layout_params(const BoardSettings& s, LayoutMode mode, float screen_density) {
  LayoutParams p;
  const PageSize area = board_area(s, mode);
  p.page_w = area.w;
  p.page_h = area.h;
  const float short_side = std::min(p.page_w, p.page_h);
  switch (mode) {
    case LayoutMode::Poster:
      p.cell = s.poster_mm;
      p.corner_size = 0.12f * p.page_w;
      p.disc = true;
      p.px_per_mm = 1;
      break;
    case LayoutMode::Single:
      p.cell = s.single_mm;
      p.corner_size = 25.22f;
      p.disc = !s.single_grid;
      p.px_per_mm = 1;
      break;
    case LayoutMode::Screen:
      p.cell = s.screen_px;
      p.corner_size = 0.11f * short_side;
      p.disc = !s.screen_grid;
      p.px_per_mm = screen_density;
      break;
  }
  // Must precede the circles, centre and outer ring below, which index their settings by it.
  p.profile = profile_index(mode, s.single_grid, s.screen_grid);
  p.gap = s.gap;
  p.seed = s.seed;
  p.ganzhi = s.ganzhi;
  p.daily = s.daily;
  p.radical = s.radical;
  p.centre_circle_on = s.coin_on;
  p.ring_fill = s.ring_fill;
  p.fixed_words = split_words(s.fixed);

  // Relies on p.disc from the switch above.
  p.centre_char = p.disc ? first_cjk(s.center) : NO_CHAR;
  if (s.corners_on) {
    for (size_t i = 0; i < 4; ++i) p.corners[i] = first_cjk(s.corners[i]);
  }

  for (const Circle& c : s.circles[p.profile]) {
    // Positions are fractions of the board area and d is a diameter in millimetres: x = 0.25 on a
    // 388 mm wide poster gives 97, d = 40 gives radius 20.
    p.circles.push_back({c.x * p.page_w, c.y * p.page_h, c.d * 0.5f * p.px_per_mm, c.text});
  }

  // The cap keeps the circle on the page: on a single sheet 194 mm wide it is 87.3 mm.
  p.centre_radius = std::min(s.center_mm[p.profile] * 0.5f * p.px_per_mm, 0.45f * short_side);
  p.dot_max = 2.1f * p.px_per_mm;
  // Zero keeps the ring off, because the placement draws it only when this exceeds the radius
  // already taken at the centre.
  p.outer_radius = s.outer_on ? std::min(s.outer_mm[p.profile] * 0.5f * p.px_per_mm, 0.47f * short_side) : 0.0f;
  return p;
}

}  // namespace lingban
