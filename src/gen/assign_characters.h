// Which character stands on each free slot of a board: the fixed groups on the innermost slots,
// the must-appear words scattered over nearby (but not touching) slots, and the rest from the
// word chains (ordinary arrangement) or from a random selection laid out in code-point order
// (radical-ordered arrangement).
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "gen/has_glyph.h"
#include "gen/slot.h"
#include "gen/word_library.h"

namespace lingban {

// Everything about a board the assignment needs besides its slots, its used set, the word
// library and the glyph query.
struct AssignParams {
  float cell = 0;     // character size c (layout units)
  float gap = 1;      // spacing factor: pitch = cell × gap
  bool grid = false;  // the slots come from a square lattice (Slot::col/row), not from rings
  uint64_t seed = 0;
  bool ganzhi = true;   // put the fixed groups on the first slots
  bool daily = false;   // word chains use only the daily-life topics
  bool radical = false; // radical-ordered arrangement instead of word chains
  std::vector<Word> fixed_words;  // the user's fixed text split into words
  // Which fixed-word characters can be drawn (the board font or a fallback font); empty: the
  // board font's own glyph query decides, as for every other character.
  HasGlyph typed_glyph;
};

// The characters of the twelve fixed groups of a board (eight base groups and four extra groups
// chosen from the pool), group after group, in the order the seed gives them.
std::vector<uint32_t> fixed_groups(uint64_t seed);

// One character (or none) for each slot, in slot order. `slots` are the board's free slots in
// their fixed order (ring by ring outward on a disc, square ring by square ring from the centre
// on a grid); `used` holds the characters already placed as furniture (corner, centre and circle
// characters), none of which is returned. A character is only returned when it is a CJK
// character and `has_glyph` answers true for it. The user's fixed words are placed whole.
std::vector<std::optional<uint32_t>> assign_characters(const std::vector<Slot>& slots,
                                                       const std::set<uint32_t>& used,
                                                       const AssignParams& params,
                                                       const WordLibrary& library,
                                                       const HasGlyph& has_glyph);

// How scatter_must_words finds the slots nearest an anchor. Both give identical results; the
// exhaustive search exists to check the indexed one.
enum class NeighbourSearch : uint8_t { Indexed, Exhaustive };

// Spreads the must-appear words over the slot table (one entry per slot, written in place):
// each word's characters, shuffled, go to nearby empty slots at or after `first_free`, no two of
// one word within 1.5 pitches of each other while the nearby slots allow it. Draws from the
// must-appear stream of the seed.
void scatter_must_words(const std::vector<Slot>& slots, size_t first_free,
                        const AssignParams& params, const std::vector<Word>& words,
                        std::vector<std::optional<uint32_t>>& table,
                        NeighbourSearch search = NeighbourSearch::Indexed);

}  // namespace lingban
