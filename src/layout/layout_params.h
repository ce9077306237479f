// The geometry of one board, derived from the settings and the layout mode: board-area size,
// cell and spacing, corner, centre and outer-ring sizes, the custom circles in layout units, and
// the text choices the character assignment needs. Layout units are millimetres on paper and
// screen pixels on the full-screen board.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gen/word_library.h"
#include "settings/board_settings.h"

namespace lingban {

// A missing corner or centre character.
inline constexpr uint32_t NO_CHAR = 0xFFFFFFFFu;

// Sheet sizes (portrait, millimetres) and the margin kept on every sheet edge.
inline constexpr float A4_W_MM = 210, A4_H_MM = 297;
inline constexpr float A3_W_MM = 297, A3_H_MM = 420;
inline constexpr float SHEET_MARGIN_MM = 8;
// The full-screen board area is at least this large (pixels).
inline constexpr uint32_t SCREEN_MIN_W = 320, SCREEN_MIN_H = 240;

// A point or offset in layout units.
struct Vec2 {
  float x = 0, y = 0;
  bool operator==(const Vec2&) const = default;
};

// A custom circle in layout units.
struct LayoutCircle {
  float x = 0, y = 0;  // centre
  float r = 0;         // radius
  std::string text;    // UTF-8, as typed
  bool operator==(const LayoutCircle&) const = default;
};

struct LayoutParams {
  std::vector<Word> fixed_words;        // the fixed text split into words
  std::vector<LayoutCircle> circles;    // custom circles of the current profile, settings order
  std::array<uint32_t, 4> corners = {NO_CHAR, NO_CHAR, NO_CHAR, NO_CHAR};  // TL, TR, BR, BL
  uint64_t seed = 0;
  uint32_t centre_char = NO_CHAR;       // always NO_CHAR on a grid
  float page_w = 0, page_h = 0;         // board area W × H
  float cell = 0;                       // character size
  float gap = 1;                        // spacing factor: pitch = cell × gap
  float corner_size = 0;
  float centre_radius = 0;              // before any shrinking by the placement
  float dot_max = 0;                    // largest centre-dot radius
  float outer_radius = 0;               // 0 when the outer ring is off
  float px_per_mm = 1;                  // 1 on paper
  int profile = PROFILE_POSTER_DISC;    // BoardProfile of the board
  bool disc = true;
  bool ganzhi = true, daily = false, radical = false;
  bool centre_circle_on = true;
  bool ring_fill = false;
  bool operator==(const LayoutParams&) const = default;
};

// The first CJK ideograph of a UTF-8 text, or NO_CHAR.
uint32_t first_cjk(std::string_view text);

// Board area W × H of a product, in layout units.
struct PageSize {
  float w = 0, h = 0;  // width and height
};
PageSize board_area(const BoardSettings& s, LayoutMode mode);

// The layout parameters of a board. px_per_mm is the density used on the full-screen board
// (ignored on paper); the overload without it asks screen_px_per_mm().
LayoutParams build_layout_params(const BoardSettings& s, LayoutMode mode, float px_per_mm);
LayoutParams build_layout_params(const BoardSettings& s, LayoutMode mode);

// What the user typed that goes on the board, as UTF-8: the corner and centre characters, the
// fixed words, then the circle texts, in that order.
std::string typed_text(const LayoutParams& p);

}  // namespace lingban
