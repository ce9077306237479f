// Word links of the full-screen board: the words of the library, which placement the pointer is
// on, and which other placements form library words with a hovered character. Pure functions; the
// hover timing and drawing belong to the full-screen view.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gen/word_library.h"
#include "layout/board.h"
#include "layout/layout_params.h"

namespace lingban {

// Every word of every topic (library order), then every must-appear word, then the words of the
// user's fixed text (split like library word lines). Duplicates are kept.
std::vector<Word> collect_link_words(const WordLibrary& library, std::string_view fixed_text = {});

// The hoverable placement whose centre lies within 0.62 × its size of the pointer (layout units);
// the nearest wins, the earlier on equal distance. No pointer gives no hit.
std::optional<size_t> hit_test(const std::vector<Placement>& placements, std::optional<Vec2> pointer);

// The pointer position on the screen turned into layout units: (pointer − page top-left) / scale.
Vec2 to_layout_units(float pointer_x, float pointer_y, float page_left, float page_top, float scale);

struct LinkResult {
  std::vector<size_t> indices;     // placements to circle: never the hovered one, each once
  size_t hovered = 0;              // the placement the query was made for
  std::vector<std::string> words;  // UTF-8 texts of the words found, each once, in list order
  bool operator==(const LinkResult&) const = default;
};

// The words of the list (2 characters or more) containing the hovered placement's character whose
// characters are all on the board, and the first placement of each of their other characters.
// A hovered index outside the placements gives an empty result.
LinkResult find_links(const std::vector<Placement>& placements, size_t hovered, const std::vector<Word>& link_words);

}  // namespace lingban
