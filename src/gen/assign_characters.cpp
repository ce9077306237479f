// Filling the free slots of a board. The three random streams of a board (fixed groups, main,
// must-appear) are independent states derived from the seed; the order of the draws in each is
// part of what a seed means and is kept exactly as written.

#include "gen/assign_characters.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "gen/split_mix.h"
#include "gen/text_chain.h"
#include "gen/text_code_set.h"

namespace lingban {

namespace {

using text_detail::CodeSet;
using text_detail::GlyphMemo;

// Always on the board, in this base order.
constexpr std::array<std::u32string_view, 8> BASE_GROUPS = {
    U"零一二三四五六七八九", U"農國曆",   U"陰陽",     U"金木水火土",
    U"年月日時",             U"東南西北中", U"甲乙丙丁戊己庚辛壬癸", U"子丑寅卯辰巳午未申酉戌亥",
};

// Four of these join each board.
constexpr std::array<std::u32string_view, 17> EXTRA_GROUPS = {
    U"十百千萬億", U"春夏秋冬",         U"上下左右前後", U"乾坤震巽坎離艮兌",
    U"鼠牛虎兔龍蛇馬羊猴雞狗豬", U"喜怒哀樂", U"生老病死",     U"吉凶禍福",
    U"父母兄弟姊妹", U"宮商角徵羽",     U"仁義禮智信",   U"紅橙黃綠藍紫黑白",
    U"酸甜苦辣鹹", U"天地人",           U"琴棋書畫",     U"梅蘭竹菊",
    U"風雨雷電",
};
constexpr size_t EXTRA_GROUPS_USED = 4;

using Table = std::vector<std::optional<uint32_t>>;

// Radical order: must-appear and fixed characters first, then a random selection of the common
// characters and the library's words (topping up from the Big5 list), sorted by code point.
void radical_arrangement(const std::vector<uint32_t>& prefix, CodeSet& w, GlyphMemo& glyph,
                         const AssignParams& params, const WordLibrary& library, Table& table) {
  const size_t slot_count = table.size();
  SplitMix64 g = main_stream(params.seed);
  auto keep_new = [&](uint32_t cp, std::vector<uint32_t>& list) {
    if (is_cjk(cp) && !w.contains(cp) && glyph(cp)) {
      w.insert(cp);
      list.push_back(cp);
    }
  };

  const size_t need = slot_count - prefix.size();
  std::vector<uint32_t> first;  // must-appear and fixed characters
  for (const Word& word : library.must_appear) {
    for (uint32_t cp : word) keep_new(cp, first);
  }
  GlyphMemo typed(params.typed_glyph);
  for (const Word& word : params.fixed_words) {
    for (uint32_t cp : word) {
      if (!params.typed_glyph) {
        keep_new(cp, first);
      } else if (is_cjk(cp) && !w.contains(cp) && (glyph(cp) || typed(cp))) {
        w.insert(cp);
        first.push_back(cp);
      }
    }
  }
  std::vector<uint32_t> pool;  // common characters, then every word's characters
  for (uint32_t cp : library.common_chars) keep_new(cp, pool);
  for (const Topic& topic : library.topics) {
    for (const Word& word : topic.words) {
      for (uint32_t cp : word) keep_new(cp, pool);
    }
  }

  std::vector<uint32_t> taken(first.begin(),
                              first.begin() + static_cast<std::ptrdiff_t>(std::min(need, first.size())));
  const size_t rest = need - taken.size();
  if (rest < pool.size()) {
    shuffle(g, pool);
    taken.insert(taken.end(), pool.begin(), pool.begin() + static_cast<std::ptrdiff_t>(rest));
  } else {
    taken.insert(taken.end(), pool.begin(), pool.end());
    std::vector<uint32_t> big5;
    for (uint32_t cp : big5_fill(BIG5_FILL_USED)) keep_new(cp, big5);
    if (big5.size() > 1) shuffle(g, big5);
    const size_t more = std::min(rest - pool.size(), big5.size());
    taken.insert(taken.end(), big5.begin(), big5.begin() + static_cast<std::ptrdiff_t>(more));
  }
  std::sort(taken.begin(), taken.end());

  size_t s = 0;
  for (uint32_t cp : prefix) table[s++] = cp;
  for (uint32_t cp : taken) table[s++] = cp;
}

void ordinary_arrangement(const std::vector<Slot>& slots, const std::set<uint32_t>& used,
                          const std::vector<uint32_t>& groups, size_t prefix_len, CodeSet& w,
                          GlyphMemo& glyph, const AssignParams& params,
                          const WordLibrary& library, const HasGlyph& has_glyph, Table& table) {
  const size_t slot_count = slots.size();
  for (const Word& word : params.fixed_words) {
    for (uint32_t cp : word) w.insert(cp);
  }

  // Must-appear words, cut to the room left after the fixed groups; later ones are dropped.
  size_t budget = slot_count - prefix_len;
  size_t must_total = 0;
  std::vector<Word> kept;
  for (const Word& word : library.must_appear) {
    Word chars;
    for (uint32_t cp : word) {
      if (is_cjk(cp) && !w.contains(cp) && glyph(cp)) {
        w.insert(cp);
        chars.push_back(cp);
      }
    }
    if (chars.empty()) continue;
    chars.resize(std::min(budget, chars.size()));
    if (chars.empty()) continue;
    budget -= chars.size();
    must_total += chars.size();
    kept.push_back(std::move(chars));
  }

  TextRequest request;
  if (params.ganzhi) request.prefix = groups;
  request.reserved_words = params.fixed_words;
  request.used = used;
  for (const Word& word : kept) request.used.insert(word.begin(), word.end());
  request.has_glyph = has_glyph;
  request.reserved_glyph = params.typed_glyph;
  request.target = slot_count - must_total;
  request.daily = params.daily;
  SplitMix64 g = main_stream(params.seed);
  const std::vector<uint32_t> text = generate_text(library, request, g);

  scatter_must_words(slots, prefix_len, params, kept, table);

  size_t next = 0;
  for (std::optional<uint32_t>& entry : table) {
    if (entry) continue;
    if (next >= text.size()) break;
    entry = text[next++];
  }
}

}  // namespace

std::vector<uint32_t> fixed_groups(uint64_t seed) {
  SplitMix64 g = fixed_groups_stream(seed);
  std::vector<std::u32string_view> pool(EXTRA_GROUPS.begin(), EXTRA_GROUPS.end());
  shuffle(g, pool);
  std::vector<std::u32string_view> groups(BASE_GROUPS.begin(), BASE_GROUPS.end());
  groups.insert(groups.end(), pool.begin(),
                pool.begin() + static_cast<std::ptrdiff_t>(EXTRA_GROUPS_USED));
  shuffle(g, groups);
  std::vector<uint32_t> out;
  for (std::u32string_view group : groups) {
    for (char32_t c : group) out.push_back(static_cast<uint32_t>(c));
  }
  return out;
}

std::vector<std::optional<uint32_t>> assign_characters(const std::vector<Slot>& slots,
                                                       const std::set<uint32_t>& used,
                                                       const AssignParams& params,
                                                       const WordLibrary& library,
                                                       const HasGlyph& has_glyph) {
  Table table(slots.size());
  GlyphMemo glyph(has_glyph);
  CodeSet w;
  for (uint32_t cp : used) w.insert(cp);

  // The fixed groups, as far as they are usable and fit.
  std::vector<uint32_t> groups;
  std::vector<uint32_t> prefix;
  if (params.ganzhi) {
    groups = fixed_groups(params.seed);
    for (uint32_t cp : groups) {
      if (prefix.size() >= slots.size()) break;
      if (is_cjk(cp) && !w.contains(cp) && glyph(cp)) {
        w.insert(cp);
        prefix.push_back(cp);
      }
    }
  }

  if (params.radical) {
    radical_arrangement(prefix, w, glyph, params, library, table);
  } else {
    ordinary_arrangement(slots, used, groups, prefix.size(), w, glyph, params, library,
                         has_glyph, table);
  }
  return table;
}

}  // namespace lingban
