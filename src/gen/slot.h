// A free place for one board character, as the layout hands it to the character assignment: its
// position in layout units (millimetres on paper, pixels on screen, y downward) and its exact
// identity in the lattice or ring it came from. Plain data; nothing here fails.
#pragma once

#include <cstdint>

namespace lingban {

// Besides its position a slot carries its exact place in its lattice or ring, so that distance
// ties between slots can be decided from exact quantities instead of floating-point noise.
struct Slot {
  float x = 0, y = 0;    // centre of the character
  float rotation = 0;    // radians, clockwise on the page; 0 = upright
  bool on_grid = false;  // true: a lattice slot (col, row); false: a ring slot (ring ...)
  // Grid slots: lattice column and row.
  int32_t col = 0, row = 0;
  // Disc slots: ring index (0 innermost), index on the ring, ring size, ring radius.
  int32_t ring = 0, ring_pos = 0, ring_size = 0;
  float ring_radius = 0;
  bool operator==(const Slot&) const = default;
};

}  // namespace lingban
