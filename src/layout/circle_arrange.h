// "隨機擺放圓圈": rearranging the custom circles of the current board product into one of seven
// tidy patterns with random proportions, keeping the arrangement that overlaps least with the page
// edges, the centre circle, the outer ring, the corner characters and each other.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "gen/split_mix.h"
#include "layout/layout_params.h"
#include "settings/board_settings.h"

namespace lingban {

enum ArrangePattern : int {
  ARRANGE_RING = 0,         // 環繞一圈
  ARRANGE_DOUBLE_RING = 1,  // 內外雙環
  ARRANGE_SUNFLOWER = 2,    // 向日葵螺旋
  ARRANGE_FRAME = 3,        // 方框
  ARRANGE_CROSS = 4,        // 十字
  ARRANGE_TWO_ROWS = 5,     // 上下兩排
  ARRANGE_MIRROR = 6,       // 左右對稱
};
inline constexpr int ARRANGE_PATTERN_COUNT = 7;
inline constexpr std::array<const char*, ARRANGE_PATTERN_COUNT> ARRANGE_PATTERN_NAMES = {
    "環繞一圈", "內外雙環", "向日葵螺旋", "方框", "十字", "上下兩排", "左右對稱"};

// The name of a pattern as the window shows it after a press, for a board area of w × h: the
// table's name, except for the two rows, which stand left and right of the centre on a wide area
// (columns, "左右兩排") and above and below it otherwise ("上下兩排"). "" for a number past the
// table.
const char* arranged_pattern_name(int pattern, float w, float h);

// What the circles must keep clear of, in layout units.
struct ArrangeArea {
  float w = 0, h = 0;     // board area
  float keep_out = 0;     // radius of the centre circle / centre character / outer ring, 0 if none
  float spacing = 0;      // g: the least distance kept between circles
  struct Box {
    Vec2 centre;
    float half_side = 0;
  };
  std::vector<Box> corner_boxes;  // one per present corner character
};

// The most circles an automatic arrangement takes. Every try compares all pairs of circles, so a
// longer list would keep the program busy for minutes (1 000 circles: over a minute, 10 000: more
// than ten). Batch export and the window leave such a list as it is and say so.
inline constexpr size_t ARRANGE_MAX_CIRCLES = 200;

// The area of a board's layout parameters, for circles of largest radius rmax.
ArrangeArea arrange_area(const LayoutParams& params, float rmax);

// How much the circles (centres and radii, in layout units) stick out of the area, into the
// centre keep-out and the corner boxes, and into each other: 0 when nothing overlaps.
float overlap_penalty(const ArrangeArea& area, const std::vector<Vec2>& positions, const std::vector<float>& radii);

// Rearranges the circles of the settings' current product for the given mode (x and y rewritten,
// sizes and texts kept). previous is the pattern of the last press, which is not used again.
// Returns the pattern used, or nothing when the product has no circles or more than
// ARRANGE_MAX_CIRCLES (the settings and the generator are then left as they are). px_per_mm is the
// full-screen density (ignored on paper); the overload without it asks screen_px_per_mm().
std::optional<int> arrange_circles(BoardSettings& settings, LayoutMode mode, std::optional<int> previous,
                                   SplitMix64& rng, float px_per_mm);
std::optional<int> arrange_circles(BoardSettings& settings, LayoutMode mode, std::optional<int> previous,
                                   SplitMix64& rng);

}  // namespace lingban
