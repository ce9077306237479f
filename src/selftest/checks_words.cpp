// Self-check: word sources, the font and the text generator.
#include <algorithm>
#include <cmath>
#include <set>

#include "gen/assign_characters.h"
#include "gen/split_mix.h"
#include "gen/text_chain.h"
#include "selftest/checks.h"

namespace lingban::selftest {

namespace {

// The constant ends in a zero byte, so OR-ing in the argument sets exactly that byte: 0x12 gives a
// seed ending in 7C12. Seeds made here differ nowhere else, and two checks passing the same byte
// and length get the same remembered text.
constexpr uint64_t seed_nn(uint8_t last) { return 0x9E3779B97F4A7C00ULL | last; }

// The library text of the must-appear parsing check.
constexpr std::string_view MUST_LIBRARY_TEXT = "@測試 生活\n家人 @@土地 平安\n@@媽祖 @@靈\n@另一個\n山川";

// The line of 28 must-appear words put before the built-in library.
constexpr std::string_view MUST_28_LINE =
    "@@土地公 @@福德正神 @@天上聖母 @@關聖帝君 @@玉皇大帝 @@城隍爺 @@境主公 @@註生娘娘 @@月下老人 "
    "@@文昌帝君 @@五路財神 @@灶神爺 @@虎爺將軍 @@七娘媽 @@床母 @@三太子 @@王爺公 @@千里眼 @@順風耳 "
    "@@太歲星君 @@魁星爺 @@中壇元帥 @@有應公 @@地基主 @@門神 @@井神 @@山神 @@河伯";

// A parsed library text with the built-in common characters, as the program has it when only
// the word-library file is the user's.
WordLibrary library_with_common(std::string_view text, const Context& ctx) {
  WordLibrary lib = parse_word_library(text);
  // Replaces whatever common characters the parse left, so filler characters come from the
  // built-in list whatever the given text holds.
  lib.common_chars = ctx.builtin().common_chars;
  return lib;
}

// Which characters of each must-appear word a board scatters for that word: those usable and not
// taken by the furniture, the fixed groups, the fixed words or an earlier must-appear word, within
// the budget of free slots. One entry per library word (possibly empty).
std::vector<std::vector<uint32_t>> kept_must_words(const Context& ctx, const BoardCase& bc, const WordLibrary& lib,
                                                   const std::vector<uint32_t>& prefix) {
  // A copy, because the loop below adds to it while the board's own set must stay as planned.
  std::set<uint32_t> taken = bc.used;
  taken.insert(prefix.begin(), prefix.end());
  // The sizes are unsigned, so the comparison guards the subtraction: 6 slots and a prefix of 10
  // give 0 instead of wrapping to a huge budget.
  size_t budget = bc.slot_count > prefix.size() ? bc.slot_count - prefix.size() : 0;
  std::vector<std::vector<uint32_t>> out;
  for (const Word& w : lib.must_appear) {
    std::vector<uint32_t> kept;
    for (uint32_t cp : w) {
      // Characters are claimed as they are met, so a character shared by two words belongs to the
      // earlier one, and a second copy within one word is dropped as well.
      if (!ctx.usable(cp) || taken.count(cp)) continue;
      taken.insert(cp);
      kept.push_back(cp);
    }
    // Cutting keeps the front of the word. It happens only when the word overruns the budget,
    // which then falls to 0, so later words get empty entries.
    if (kept.size() > budget) kept.resize(budget);
    budget -= kept.size();
    // Pushed even when empty, so that entry i still describes lib.must_appear[i]; the scatter
    // check indexes both lists together.
    out.push_back(std::move(kept));
  }
  return out;
}

}  // namespace

CheckResult check_builtin_library(Context& ctx) {
  const size_t words = total_words(ctx.builtin());
  return {words >= 600, std::to_string(ctx.builtin().topics.size()) + " 個主題、" + std::to_string(words) + " 個詞"};
}

CheckResult check_builtin_common(Context& ctx) {
  const size_t n = ctx.builtin().common_chars.size();
  return {n >= 900, std::to_string(n) + " 字"};
}

CheckResult check_life_topics(Context& ctx) {
  const auto n = std::count_if(ctx.builtin().topics.begin(), ctx.builtin().topics.end(),
                               [](const Topic& t) { return t.life; });
  return {n >= 10, std::to_string(n) + " 個"};
}

CheckResult check_font_loads(Context& ctx) {
  const auto& font = ctx.font();
  if (!font) return {false, std::string(NO_CHINESE_FONT_MESSAGE)};
  // The first entry of the name table is the font the context asked for, so a substitute font
  // fails here even though it loaded.
  const bool ok = font->fallback_reason.empty() && font->display_name == FONT_NAME_TABLE.front().display_name;
  std::string detail = font->face;
  if (!ok) detail += "（" + font->fallback_reason + "）";
  return {ok, detail};
}

// Up to nine common characters may lack a glyph. The count covers every gap, while the list shown
// in the detail stops at ten.
CheckResult check_common_glyphs(Context& ctx) {
  std::vector<uint32_t> missing;
  size_t count = 0;
  for (uint32_t cp : ctx.builtin().common_chars) {
    if (ctx.has_glyph()(cp)) continue;
    ++count;
    if (missing.size() < 10) missing.push_back(cp);
  }
  return {count < 10, "缺 " + std::to_string(count) + " 字 " + utf8(missing)};
}

CheckResult check_900_distinct(Context& ctx) {
  // Length and distinct count are both needed: a text of 901 with one repeat would also have 900
  // distinct characters. The word-link check reads this same remembered text.
  const auto& t = ctx.generated(900, seed_nn(0x12));
  const size_t d = distinct_count(t);
  return {t.size() == 900 && d == 900, "長度 " + std::to_string(t.size()) + "、相異 " + std::to_string(d)};
}

CheckResult check_same_seed(Context& ctx) {
  const auto a = ctx.generated(300, seed_nn(0x3F));
  // A second run from the same state, not the remembered result.
  TextRequest req;
  req.has_glyph = ctx.has_glyph();
  req.target = 300;
  // Starts from the same seed, target and glyph test as the remembered text, so any difference can
  // only come from the generator carrying something over between runs.
  SplitMix64 state{seed_nn(0x3F)};
  const auto b = generate_text(ctx.builtin(), req, state);
  // This seed differs from the first in its lowest bit alone, so the check also shows that
  // neighbouring seeds give different texts.
  const auto& c = ctx.generated(300, seed_nn(0x3E));
  return {a == b && a != c, ""};
}

CheckResult check_repeats_allowed(Context& ctx) {
  // Only the length is tested: the generator must fill the whole target and not stop when it has
  // no unused characters left.
  const auto& t = ctx.generated(6000, seed_nn(0x14));
  return {t.size() == 6000, "長度 " + std::to_string(t.size())};
}

CheckResult check_4000_distinct(Context& ctx) {
  const auto& t = ctx.generated(4000, seed_nn(0x17));
  const size_t d = distinct_count(t);
  // The reference t is read again after this call, which may add another text, so the context's
  // store must keep earlier references valid as it grows.
  const auto& big = ctx.generated(6000, seed_nn(0x14));
  // Bounding by the real size keeps the iterator in range when the text is short; the head.size()
  // test below then reports the failure.
  const std::vector<uint32_t> head(big.begin(), big.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(4000, big.size())));
  const size_t d_big = distinct_count(head);
  // The limit of 3950 allows at most 50 repeated places in 4000. It is applied to a text of that
  // length and to the start of a longer one, so a larger target may not bring repeats forward.
  return {t.size() == 4000 && d >= 3950 && head.size() == 4000 && d_big >= 3950, "4000 格相異 " + std::to_string(d)};
}

CheckResult check_words_linked(Context& ctx) {
  // Pairs are ordered, so a two-character word counts only when read in its own direction. Longer
  // words are left out.
  std::set<std::pair<uint32_t, uint32_t>> pairs;
  for (const Topic& t : ctx.builtin().topics)
    for (const Word& w : t.words)
      if (w.size() == 2) pairs.emplace(w[0], w[1]);
  for (const Word& w : ctx.builtin().must_appear)
    if (w.size() == 2) pairs.emplace(w[0], w[1]);
  const auto& t = ctx.generated(900, seed_nn(0x12));
  const size_t n = std::min<size_t>(200, t.size());
  size_t linked = 0;
  // Testing i + 1 < n also covers n = 0, where n - 1 would wrap. 200 characters give 199
  // neighbouring pairs, and overlapping words count separately: A B C scores two when AB and BC
  // are both words.
  for (size_t i = 0; i + 1 < n; ++i)
    if (pairs.count({t[i], t[i + 1]})) ++linked;
  return {n == 200 && linked >= 40, "前 200 字有 " + std::to_string(linked) + " 組相連成詞"};
}

CheckResult check_reserved_words(Context& ctx) {
  TextRequest req;
  req.has_glyph = ctx.has_glyph();
  req.target = 400;
  // The remembered texts carry no reserved words, so this check builds its own request. Each word
  // must then appear unbroken and in order, not merely as scattered characters.
  req.reserved_words = split_words("林小明 問事");
  SplitMix64 state{seed_nn(0x10)};
  const auto t = generate_text(ctx.builtin(), req, state);
  const bool ok = t.size() == 400 && contains_run(t, cps("林小明")) && contains_run(t, cps("問事"));
  return {ok, ""};
}

CheckResult check_must_parse(Context&) {
  const WordLibrary lib = parse_word_library(MUST_LIBRARY_TEXT);
  // The three marked words are 土地, 媽祖 and 靈. The first topic must keep just 家人 and 平安, which shows
  // that marked words leave the topic's list and that 生活 on the heading line is not taken as a
  // word.
  const bool ok = lib.must_appear.size() == 3 && lib.topics.size() == 2 && lib.topics[0].words.size() == 2;
  return {ok, "必出 " + std::to_string(lib.must_appear.size()) + "、主題 " + std::to_string(lib.topics.size())};
}

CheckResult check_must_every_board(Context& ctx) {
  const WordLibrary lib = library_with_common(MUST_LIBRARY_TEXT, ctx);
  // The characters of the three marked words, five in all. Each must be somewhere on the board;
  // their order and distance do not matter here.
  const std::vector<uint32_t> wanted = cps("土地媽祖靈");
  bool ok = true;
  for (uint64_t seed = 0; seed <= 4; ++seed) {
    BoardSettings s = for_product(base_settings(), SINGLE_GRID);
    s.daily = true;
    s.seed = seed;
    const BoardCase bc = ctx.build(s, LayoutMode::Single, &lib);
    const std::vector<uint32_t> chars = all_chars(bc.board);
    for (uint32_t cp : wanted)
      if (std::find(chars.begin(), chars.end(), cp) == chars.end()) ok = false;
  }
  return {ok, "換 5 次種子"};
}

CheckResult check_must_scattered(Context& ctx) {
  // The newline ends the line of marked words, so the built-in text after it starts on a line of
  // its own.
  const WordLibrary lib = library_with_common(std::string(MUST_28_LINE) + "\n" + std::string(builtin_word_library_text()), ctx);
  size_t missing = 0, duplicated = 0, cases = 0, unbroken = 0;
  double farthest = 0;  // in cell widths
  std::set<uint32_t> must_chars;
  // A set, because words share characters: 公 occurs in several of them but is expected once per
  // board.
  for (const Word& w : lib.must_appear) must_chars.insert(w.begin(), w.end());
  for (const Product& p : ALL_PRODUCTS) {
    for (uint64_t seed = 0; seed <= 6; ++seed) {
      BoardSettings s = for_product(base_settings(), p);
      s.seed = seed;
      const BoardCase bc = ctx.build(s, p.mode, &lib);
      std::map<uint32_t, size_t> count;
      // Counts all placements, not only the regular ones, so a must-appear character that also
      // stands elsewhere on the board is a duplicate. Three copies add two to the total.
      for (const Placement& pl : bc.board.placements) ++count[pl.code_point];
      for (uint32_t cp : must_chars) {
        const auto it = count.find(cp);
        if (it == count.end()) ++missing;
        else if (it->second > 1) duplicated += it->second - 1;
      }
      // Where each regular character stands.
      std::map<uint32_t, const Placement*> where;
      // emplace keeps the first placement of a repeated character. The pointers lead into bc, so
      // the map must not outlive this pass of the loop.
      for (const Placement* pl : bc.regular()) where.emplace(pl->code_point, pl);
      const std::vector<uint32_t> reading = bc.regular_chars();
      // Distances are measured only between characters scattered for the same word. Without this
      // filter, a character already claimed by an earlier word would be measured against a group
      // it does not belong to.
      const auto kept = kept_must_words(ctx, bc, lib, fixed_prefix(ctx, bc));
      for (size_t i = 0; i < lib.must_appear.size(); ++i) {
        ++cases;
        if (contains_run(reading, lib.must_appear[i])) ++unbroken;
        const auto& word = kept[i];
        for (size_t a = 0; a < word.size(); ++a) {
          for (size_t b = a + 1; b < word.size(); ++b) {
            const auto pa = where.find(word[a]), pb = where.find(word[b]);
            if (pa == where.end() || pb == where.end()) continue;  // counted as missing above
            const double dx = pa->second->x - pb->second->x, dy = pa->second->y - pb->second->y;
            // Dividing by the cell size lets products of different scale share one limit: offsets
            // of 30 and 40 with a cell of 10 are 5 cell widths.
            farthest = std::max(farthest, std::sqrt(dx * dx + dy * dy) / bc.cell);
          }
        }
      }
    }
  }
  // Multiplying avoids integer division and asks for fewer than a quarter of the words left whole:
  // of 196 cases, 48 pass (192 < 196) and 49 fail.
  const bool ok = missing == 0 && duplicated == 0 && farthest < 8 && unbroken * 4 < cases;
  return {ok, "缺字 " + std::to_string(missing) + "、重複 " + std::to_string(duplicated) + "、同詞最遠 " +
                  fixed_decimals(farthest, 1) + " 字寬、仍連成整詞 " + std::to_string(unbroken) + "/" + std::to_string(cases)};
}

}  // namespace lingban::selftest
