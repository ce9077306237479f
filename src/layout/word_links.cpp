#include "layout/word_links.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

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

  std::unordered_map<uint32_t, size_t> first_at;
  first_at.reserve(placements.size());
  for (size_t i = 0; i < placements.size(); ++i) first_at.emplace(placements[i].code_point, i);

  std::unordered_set<std::string> seen_words;
  std::unordered_set<size_t> seen_indices;
  for (const Word& word : link_words) {
    if (word.size() < 2 || std::find(word.begin(), word.end(), c) == word.end()) continue;
    if (!std::all_of(word.begin(), word.end(), [&](uint32_t ch) { return first_at.count(ch) != 0; })) continue;
    std::string text = word_to_utf8(word);
    if (!seen_words.insert(text).second) continue;
    result.words.push_back(std::move(text));
    for (uint32_t ch : word) {
      const size_t index = first_at.at(ch);
      if (index != hovered && seen_indices.insert(index).second) result.indices.push_back(index);
    }
  }
  return result;
}

}  // namespace lingban
