// The placed board: characters, centre furniture and circle outlines, in layout units
// (millimetres on paper, pixels on screen), y downward.
#pragma once

#include <cstdint>
#include <vector>

#include "gen/slot.h"  // Slot: the free places the layout hands to the character assignment

namespace lingban {

enum PlacementKind : uint8_t {
  KIND_BOARD = 0,   // board character (corner characters too)
  KIND_CENTRE = 1,  // centre character
  KIND_CIRCLE = 2,  // character inside a user circle
};

struct Placement {
  uint32_t code_point = 0;
  float x = 0, y = 0;    // centre of the character
  float size = 0;        // em-square height
  float rotation = 0;    // radians, clockwise on the page; 0 = upright
  uint8_t hoverable = 1;
  uint8_t kind = KIND_BOARD;
  bool operator==(const Placement&) const = default;
};

struct CentreDisc {
  float x = 0, y = 0, r = 0;  // centre and radius
  bool operator==(const CentreDisc&) const = default;
};
struct CentreCircle {
  float x = 0, y = 0, r = 0, dot_radius = 0;  // centre, radius, radius of the centre dot
  bool operator==(const CentreCircle&) const = default;
};
struct CircleOutline {
  float x = 0, y = 0, r = 0, line_width = 0;  // centre, radius, stroke width
  bool operator==(const CircleOutline&) const = default;
};
struct OuterRing {
  float x = 0, y = 0, r = 0, line_width = 0;  // centre, radius, stroke width
  bool operator==(const OuterRing&) const = default;
};

struct Board {
  // Corner characters (TL, TR, BR, BL, those present), the centre character, circle characters
  // (circle by circle, reading order), then board characters in slot order.
  std::vector<Placement> placements;
  std::vector<CentreDisc> centre_discs;      // zero or one
  std::vector<CentreCircle> centre_circles;  // zero or one
  std::vector<CircleOutline> circle_outlines;
  std::vector<OuterRing> outer_rings;  // zero or one
  uint64_t board_count = 0;            // kind-0 board characters, corners not counted
  float page_w = 0, page_h = 0;        // board area W, H
  bool operator==(const Board&) const = default;
};

}  // namespace lingban
