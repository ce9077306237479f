// Placement of a board: the furniture (corner characters, centre circle or centre character,
// outer ring, custom circles and the characters written in them), the ordered list of free slots
// (rings on a disc, a square lattice sorted from the centre outward on a grid), and finally the
// board characters on those slots.
#pragma once

#include <cstdint>
#include <string_view>
#include <optional>
#include <set>
#include <vector>

#include "gen/assign_characters.h"
#include "gen/has_glyph.h"
#include "gen/word_library.h"
#include "layout/board.h"
#include "layout/layout_params.h"

namespace lingban {

// Code points already placed (corner, centre and circle characters): the character assignment
// must not choose any of them.
using UsedSet = std::set<uint32_t>;

// A board before its characters are chosen.
struct BoardPlan {
  Board board;              // furniture placements and circle records; board_count 0
  std::vector<Slot> slots;  // free slots in their fixed order
  UsedSet used;             // characters of the furniture
};

// Characters written inside a circle of radius r centred at (cx, cy): white space skipped, a code
// point kept when it is a CJK ideograph or has_glyph answers true (when `can_draw` is given:
// when can_draw answers true), laid out in the rows and columns that give the largest cell.
// Kept characters are added to used when it is given. A character beyond U+FFFF is one
// character with one place.
std::vector<Placement> layout_circle_text(float cx, float cy, float r, std::string_view text,
                                          const HasGlyph& has_glyph, UsedSet* used = nullptr,
                                          const HasGlyph& can_draw = {});

// Furniture and free slots (everything but the choice of characters). `can_draw`, when given,
// decides which circle-text characters are kept instead (the user's own text: a character a
// fallback font draws is kept, one no font has is left out).
BoardPlan plan_board(const LayoutParams& params, const HasGlyph& has_glyph, const HasGlyph& can_draw = {});

// Appends a board character (size cell) for every slot that received one (choices[i] belongs to
// plan.slots[i]; missing entries count as empty) and returns the finished board.
Board finish_board(BoardPlan plan, const std::vector<std::optional<uint32_t>>& choices, float cell);

// The whole board: plan_board, the character assignment, finish_board. `can_draw`, when given,
// answers for what the user typed (circle texts and fixed words): true when the board font or
// one of its fallback fonts draws the character. The word library's and the common characters'
// choices only ever use has_glyph.
Board place_board(const LayoutParams& params, const WordLibrary& library, const HasGlyph& has_glyph,
                  const HasGlyph& can_draw = {});

// What the character assignment needs from the layout parameters.
AssignParams assign_params(const LayoutParams& params);

// The same for callers that start from settings: build_layout_params + place_board.
// px_per_mm is the full-screen density (ignored on paper).
Board place_board(const BoardSettings& settings, LayoutMode mode, const WordLibrary& library,
                  const HasGlyph& has_glyph, float px_per_mm, const HasGlyph& can_draw = {});

}  // namespace lingban
