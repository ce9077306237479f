/*
 * Finds which words a hovered character takes part in and where on the board their characters lie.
 * The functions work from their arguments alone and keep no state between calls. A pointer
 * position has to be converted to layout units first, since the hit test compares it directly with
 * placement coordinates. The index from that test, together with the flat word list, is what the
 * link search takes.
 */
#include "layout/word_links.h"

#include <algorithm>
#include <cmath>

namespace lingban {

std::vector<Word> collect_link_words(const WordLibrary& library, std::string_view fixed_text) {
  std::vector<Word> out;
  for (const Topic& topic : library.topics) {
    out.insert(out.end(), topic.words.begin(), topic.words.end());
  }
  out.insert(out.end(), library.must_appear.begin(), library.must_appear.end());
  std::vector<Word> custom = split_words(fixed_text);
  out.insert(out.end(), std::make_move_iterator(custom.begin()), std::make_move_iterator(custom.end()));
  return out;
}

Vec2 to_layout_units(float pointer_x, float pointer_y, float page_left, float page_top,
                                        float scale) {
  // With page_left 50 and scale 2, a pointer_x of 150 gives 50. The scale must not be zero.
  return {(pointer_x - page_left) / scale, (pointer_y - page_top) / scale};
}

std::optional<size_t> hit_test(const std::vector<Placement>& placements,
                               std::optional<Vec2> pointer) {
  if (!pointer) return std::nullopt;
  const float px = pointer->x, py = pointer->y;
  std::optional<size_t> best;
  float best_distance = 0;
  for (size_t i = 0; i < placements.size(); ++i) {
    const Placement& p = placements[i];
    if (!p.hoverable) continue;
    const float dist = std::hypot(p.x - px, p.y - py);
    // Negating <= rejects a NaN distance as well. A size of 100 accepts distances up to 62.
    if (!(dist <= 0.62f * p.size)) continue;
    if (!best || dist < best_distance) {
      best = i;
      best_distance = dist;
    }
  }
  return best;
}

LinkResult find_links(const std::vector<Placement>& placements, size_t hovered, const std::vector<Word>& link_words) {
  LinkResult result;
  result.hovered = hovered;
  if (hovered >= placements.size()) return result;
  const uint32_t c = placements[hovered].code_point;

  // The words that can matter (two characters or more, containing c) and their characters.
  std::vector<const Word*> candidates;
  std::vector<uint32_t> needed;
  for (const Word& word : link_words) {
    if (word.size() < 2 || std::find(word.begin(), word.end(), c) == word.end()) continue;
    candidates.push_back(&word);
    needed.insert(needed.end(), word.begin(), word.end());
  }
  if (candidates.empty()) return result;
  std::sort(needed.begin(), needed.end());
  needed.erase(std::unique(needed.begin(), needed.end()), needed.end());

  // First placement of each of those characters.
  constexpr size_t NONE = static_cast<size_t>(-1);
  std::vector<size_t> first_at(needed.size(), NONE);
  size_t missing = needed.size();
  // Indices are visited in ascending order and a filled slot is never overwritten, so each slot
  // keeps its lowest index. The scan ends early once no character is missing.
  for (size_t i = 0; i < placements.size() && missing > 0; ++i) {
    const auto it = std::lower_bound(needed.begin(), needed.end(), placements[i].code_point);
    if (it == needed.end() || *it != placements[i].code_point) continue;
    size_t& slot = first_at[static_cast<size_t>(it - needed.begin())];
    if (slot == NONE) {
      slot = i;
      --missing;
    }
  }
  // Valid only for characters in needed; for others lower_bound could give a different character's
  // slot or run past the end. The characters of every candidate were put there above.
  const auto index_of = [&](uint32_t ch) {
    return first_at[static_cast<size_t>(std::lower_bound(needed.begin(), needed.end(), ch) - needed.begin())];
  };

  std::vector<size_t> seen_indices;  // sorted
  for (const Word* word : candidates) {
    if (!std::all_of(word->begin(), word->end(), [&](uint32_t ch) { return index_of(ch) != NONE; })) continue;
    std::string text = word_to_utf8(*word);
    if (std::find(result.words.begin(), result.words.end(), text) != result.words.end()) continue;
    result.words.push_back(std::move(text));
    for (uint32_t ch : *word) {
      const size_t index = index_of(ch);
      if (index == hovered) continue;
      // seen_indices stays sorted for this search, while result.indices keeps the order of
      // discovery: finding 7, 3, 7 leaves 3, 7 in the first and 7, 3 in the second.
      const auto at = std::lower_bound(seen_indices.begin(), seen_indices.end(), index);
      if (at != seen_indices.end() && *at == index) continue;
      seen_indices.insert(at, index);
      result.indices.push_back(index);
    }
  }
  return result;
}

}  // namespace lingban
