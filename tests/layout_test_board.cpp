// Whole boards: placement together with the character assignment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "gen/assign_characters.h"
#include "layout/placement.h"
#include "layout/word_links.h"
#include "layout_test_support.h"

namespace lingban {
namespace {

using namespace layout_test;

// The library is built once, on first use, and shared by reference for the rest of the run, so a
// test that needs other words has to build its own WordLibrary.
const WordLibrary& builtin() {
  static const WordLibrary lib = builtin_word_sources();
  return lib;
}

// Places the board for the settings' own mode. Each call starts from the settings alone, so two
// calls with equal settings can be compared for equality.
Board make(const BoardSettings& s, const WordLibrary& lib = builtin()) {
  return place_board(s, s.mode, lib, cjk_glyph, SCREEN_DENSITY);
}

// Keeps placement order, which the tests rely on when they compare by index with fixed_groups. The
// size test is an exact float match, so `cell` must be the very value the placements carry; board
// characters of another size are dropped.
std::vector<Placement> regular(const Board& b, float cell) {
  std::vector<Placement> out;
  for (const Placement& p : b.placements) {
    if (p.kind == KIND_BOARD && p.size == cell) out.push_back(p);
  }
  return out;
}

// Kind-0 characters in placement order (corners first).
std::u32string board_text(const Board& b) {
  std::u32string out;
  for (const Placement& p : b.placements) {
    if (p.kind == KIND_BOARD) out += static_cast<char32_t>(p.code_point);
  }
  return out;
}

// A set drops repeats, so the sizes agree only when no character occurs twice; empty text counts
// as distinct.
bool all_distinct(const std::u32string& text) {
  return std::set<char32_t>(text.begin(), text.end()).size() == text.size();
}

TEST(Board, PosterDiscStartsWithTheFixedGroups) {
  BoardSettings s = settings_for(products()[0], 99);
  const Board board = make(s);
  const std::vector<Placement> chars = regular(board, 11);
  EXPECT_GT(chars.size(), 400u);
  // Equality here means the size filter dropped nothing: each counted board character has size 11.
  EXPECT_EQ(board.board_count, chars.size());
  EXPECT_EQ(board.centre_circles.size(), 1u);
  EXPECT_TRUE(board.centre_discs.empty());
  EXPECT_TRUE(all_distinct(board_text(board)));
  // The innermost ring, in slot order, reads the start of the generated sequence.
  const std::vector<uint32_t> groups = fixed_groups(99);
  // The plan holds the slots without characters. Built from the same settings, its slot i should
  // be where chars[i] landed, which ties the sequence to ring 0.
  const BoardPlan plan = plan_board(params_for(s), cjk_glyph);
  ASSERT_GE(groups.size(), 19u);
  for (size_t i = 0; i < 19; ++i) {
    EXPECT_EQ(chars[i].code_point, groups[i]);
    EXPECT_EQ(plan.slots[i].ring, 0);
    EXPECT_FLOAT_EQ(chars[i].x, plan.slots[i].x);
  }
  EXPECT_EQ(board, make(s));  // same seed, same board
}

TEST(Board, GridRunsFromTheCentreOutward) {
  BoardSettings s = settings_for(products()[2], 99);
  s.daily = true;
  const Board board = make(s);
  const std::vector<Placement> chars = regular(board, 8);
  ASSERT_GT(chars.size(), 100u);
  const std::vector<uint32_t> groups = fixed_groups(99);
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(chars[i].code_point, groups[i]);
  float inner = 0;
  // Takes the largest distance among the first 32 cells and compares it with that of the last
  // cell: if the last lies 160 away, the first 32 must all lie within 72.
  for (size_t i = 0; i < 32; ++i) inner = std::max(inner, dist(chars[i].x, chars[i].y, 97, 140.5f));
  EXPECT_LT(inner, 0.45f * dist(chars.back().x, chars.back().y, 97, 140.5f));
  const CentreCircle& cc = board.centre_circles.at(0);
  for (const Placement& p : chars) EXPECT_GT(dist(p.x, p.y, cc.x, cc.y), cc.r);
}

TEST(Board, CircleCharactersNeverOnTheBoard) {
  for (size_t k : {0u, 2u, 4u}) {
    const Product& prod = products()[k];
    SCOPED_TRACE(prod.name);
    BoardSettings s = settings_for(prod, 8);
    current_circles(s) = {{0.5f, 0.3f, 40, "土地公保佑"}, {0.3f, 0.7f, 25, "是"}};
    const Board board = make(s);
    std::u32string in_circles;
    for (const Placement& p : board.placements) {
      if (p.kind == KIND_CIRCLE) in_circles += static_cast<char32_t>(p.code_point);
    }
    // Also fixes the order: circle by circle, each text in reading order.
    EXPECT_EQ(in_circles, U"土地公保佑是");
    for (const Placement& p : board.placements) {
      // The circles' own characters are in in_circles by construction, so they must be skipped
      // here.
      if (p.kind != KIND_BOARD) continue;
      EXPECT_EQ(in_circles.find(static_cast<char32_t>(p.code_point)), std::u32string::npos);
      // Measures from the character's midpoint, not from the edge of its cell.
      for (const CircleOutline& o : board.circle_outlines) EXPECT_GT(dist(p.x, p.y, o.x, o.y), o.r);
    }
  }
}

TEST(Board, RingFillAddsDistinctCharacters) {
  BoardSettings s = settings_for(products()[1], 4);
  const Board plain = make(s);
  s.ring_fill = true;
  const Board filled = make(s);
  EXPECT_GT(filled.board_count, 1.6 * plain.board_count);
  EXPECT_TRUE(all_distinct(board_text(filled)));
}

// Twenty-eight must-appear words before the built-in library, on every product and seeds 0–6.
TEST(Board, MustAppearWordsAreScattered) {
  const std::string line =
      "@@土地公 @@福德正神 @@天上聖母 @@關聖帝君 @@玉皇大帝 @@城隍爺 @@境主公 @@註生娘娘 @@月下老人 @@文昌帝君 "
      "@@五路財神 @@灶神爺 @@虎爺將軍 @@七娘媽 @@床母 @@三太子 @@王爺公 @@千里眼 @@順風耳 @@太歲星君 @@魁星爺 "
      "@@中壇元帥 @@有應公 @@地基主 @@門神 @@井神 @@山神 @@河伯";
  // The extra line goes in front of the built-in text. Common characters come from a separate
  // text, so they are set after parsing.
  WordLibrary lib = parse_word_library(line + "\n" + std::string(builtin_word_library_text()));
  lib.common_chars = parse_common_chars(builtin_common_chars_text());
  ASSERT_EQ(lib.must_appear.size(), 28u);

  size_t missing = 0, repeated = 0, cases = 0, unbroken = 0;
  float farthest = 0;
  for (const Product& prod : products()) {
    for (uint64_t seed = 0; seed <= 6; ++seed) {
      SCOPED_TRACE(std::string(prod.name) + " seed " + std::to_string(seed));
      const BoardSettings s = settings_for(prod, seed);
      const LayoutParams p = params_for(s);
      const Board board = place_board(p, lib, cjk_glyph);
      const std::u32string text = board_text(board);
      const std::set<char32_t> present(text.begin(), text.end());
      // Counts surplus copies: a text AAB adds 1.
      repeated += text.size() - present.size();

      // Characters that the fixed groups, the corners or an earlier word already claimed may sit
      // far from this word, so they are left out of the distance check. With 母 claimed by 天上聖母, 床母
      // owns at most 床 and yields no pair to measure.
      std::set<uint32_t> claimed;
      for (uint32_t cp : fixed_groups(seed)) claimed.insert(cp);
      for (uint32_t cp : p.corners) claimed.insert(cp);
      const std::vector<Placement> cells = regular(board, p.cell);
      for (const Word& word : lib.must_appear) {
        for (uint32_t cp : word) missing += present.count(cp) ? 0 : 1;
        const std::u32string run(word.begin(), word.end());
        ++cases;
        // The word counts as unbroken when its characters follow each other in placement order.
        if (text.find(run) != std::u32string::npos) ++unbroken;
        std::set<uint32_t> own;
        for (uint32_t cp : word) {
          if (claimed.insert(cp).second) own.insert(cp);
        }
        std::vector<const Placement*> mine;
        for (const Placement& c : cells) {
          if (own.count(c.code_point)) mine.push_back(&c);
        }
        for (size_t i = 0; i < mine.size(); ++i) {
          for (size_t j = i + 1; j < mine.size(); ++j) {
            // Dividing by the cell size makes products with different cells comparable under one
            // limit.
            farthest = std::max(farthest, dist(mine[i]->x, mine[i]->y, mine[j]->x, mine[j]->y) / p.cell);
          }
        }
      }
    }
  }
  EXPECT_EQ(missing, 0u);
  EXPECT_EQ(repeated, 0u);
  EXPECT_LT(farthest, 8.0f);
  // Fewer than a quarter may stay unbroken. One product gives 28 × 7 = 196 cases, so 48 would pass
  // and 49 would fail.
  EXPECT_LT(unbroken * 4, cases);
  std::printf("28 must-appear words: missing %zu, repeated %zu, farthest %.2f cells, unbroken %zu/%zu\n", missing,
              repeated, farthest, unbroken, cases);
}

TEST(Board, LinksOnTheFullScreenGrid) {
  const Board board = make(settings_for(products()[4], 5));
  const std::vector<Word> words = collect_link_words(builtin());
  // emplace keeps the first index when a character occurs more than once.
  std::map<uint32_t, size_t> first_at;
  for (size_t i = 0; i < board.placements.size(); ++i) first_at.emplace(board.placements[i].code_point, i);
  size_t tried = 0;
  for (const Word& word : words) {
    if (tried == 30) break;
    if (word.size() < 2) continue;
    // Only words whose characters are all on the board can be expected as links.
    if (!std::all_of(word.begin(), word.end(), [&](uint32_t cp) { return first_at.count(cp) != 0; })) continue;
    ++tried;
    const size_t hovered = first_at.at(word[0]);
    const LinkResult r = find_links(board.placements, hovered, words);
    EXPECT_NE(std::find(r.words.begin(), r.words.end(), word_to_utf8(word)), r.words.end());
    for (size_t k = 1; k < word.size(); ++k) {
      const size_t index = first_at.at(word[k]);
      // A word that repeats its first character maps back to the hovered index, which the result
      // must leave out.
      if (index != hovered) {
        EXPECT_NE(std::find(r.indices.begin(), r.indices.end(), index), r.indices.end());
      }
    }
    EXPECT_EQ(std::find(r.indices.begin(), r.indices.end(), hovered), r.indices.end());
    const std::set<std::string> unique(r.words.begin(), r.words.end());
    EXPECT_EQ(unique.size(), r.words.size());
  }
  // Without this the test would pass even if no word had qualified.
  EXPECT_GT(tried, 5u);
}

TEST(Board, DuplicatedLibraryWordIsListedOnce) {
  WordLibrary lib = parse_word_library("@甲\n平安 平安 快樂\n@乙\n平安\n");
  const std::vector<Word> words = collect_link_words(lib);
  // The three copies of 平安 and the one 快樂 all remain in the list, so the single entry expected
  // below depends on find_links dropping repeats.
  ASSERT_EQ(words.size(), 4u);
  std::vector<Placement> placements = {{U'平', 0, 0, 10, 0, 1, KIND_BOARD}, {U'安', 10, 0, 10, 0, 1, KIND_BOARD}};
  const LinkResult r = find_links(placements, 0, words);
  EXPECT_EQ(r.words, std::vector<std::string>{"平安"});
  EXPECT_EQ(r.indices, std::vector<size_t>{1});
}

}  // namespace
}  // namespace lingban
