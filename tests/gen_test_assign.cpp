// Character assignment: fixed groups, must-appear words (present, spread, cut and dropped), the
// radical-ordered arrangement, the used set, and the nearest-slot search behind the scattering.
//
// Index of this file:
//   helpers            slot tables and board checks shared by the tests below
//   fixed groups       FixedGroups, the groups on the first slots
//   must-appear words  present and spread, small libraries, cut and dropped
//   rules              the used set, fixed words whole, glyphless characters, radical order
//   golden boards      whole assignments compared with stored results
//   scattering search  the indexed nearest-slot search against the exhaustive one

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "gen/assign_characters.h"
#include "gen/split_mix.h"
#include "gen_test_text_support.h"

namespace lingban {
namespace {

using text_test::grid_slots;
using text_test::pitches_apart;
using text_test::ring_slots;
using text_test::topic;
using text_test::utf8;
using text_test::w;

using Table = std::vector<std::optional<uint32_t>>;

// Fills slot tables with characters and checks them by rules that must hold for many seeds, then
// by stored boards and by paired runs of the scattering search. A table has one entry per slot:
// the fixed groups take the first slots while ganzhi is on, must-appear words are scattered behind
// them, and text from the library fills the rest. Results depend on the arguments alone, seed
// included, so tests repeat a call and expect the same table. The built-in library is made once,
// on first use, and shared as const; tests that add must-appear words work on a copy.
const WordLibrary& builtin() {
  static const WordLibrary lib = builtin_word_sources();
  return lib;
}

// The glyph test for a font that has every character, so nothing is left out for want of a glyph.
bool every_glyph(uint32_t) { return true; }

// Empty slots are skipped, so a position in the result equals the slot number just when the table
// has no gaps before it.
std::vector<uint32_t> chars_of(const Table& t) {
  std::vector<uint32_t> out;
  for (const auto& e : t) {
    if (e) out.push_back(*e);
  }
  return out;
}

// A set drops duplicates, so equal sizes mean distinct characters. Empty slots do not count as
// repeats.
bool no_repeats(const Table& t) {
  const auto c = chars_of(t);
  return std::set<uint32_t>(c.begin(), c.end()).size() == c.size();
}

// A board shape: its slots and the parameters that go with them.
struct Shape {
  const char* name;
  std::vector<Slot> slots;
  // cell times gap is the pitch, and it must match the spacing the slots were built with;
  // otherwise distances measured in pitches come out wrong.
  AssignParams params;
};

// Sets the geometry and the seed. Other fields, such as ganzhi, radical and the fixed words, keep
// their defaults until a test changes them.
AssignParams params_for(float cell, float gap, bool grid, uint64_t seed = 0) {
  AssignParams p;
  p.cell = cell;
  p.gap = gap;
  p.grid = grid;
  p.seed = seed;
  return p;
}

// Five products: the poster disc (A4 and A3), the single-sheet disc and grid, the screen grid.
std::vector<Shape> products() {
  // The pitch is the cell times this: 11 gives 12.32, 8 gives 8.96 and 48 gives 53.76. Keep the
  // order of the list, because other tests take the single disc as products()[2].
  const float gap = 1.12f;
  return {
      {"poster disc", ring_slots(38.95f, (0.06f + gap) * 11, 11 * gap, 12), params_for(11, gap, false)},
      {"A3 poster disc", ring_slots(38.95f, (0.06f + gap) * 11, 11 * gap, 19), params_for(11, gap, false)},
      {"single disc", ring_slots(28.6f, (0.06f + gap) * 8, 8 * gap, 7), params_for(8, gap, false)},
      {"single grid", grid_slots(21, 31, 8 * gap), params_for(8, gap, true)},
      {"screen grid", grid_slots(40, 22, 48 * gap), params_for(48, gap, true)},
  };
}

// Distance between two slots in character widths.
double cells_apart(const Shape& s, size_t a, size_t b) {
  // pitches_apart counts in pitches and one pitch is gap characters wide, so 5 pitches at a gap of
  // 1.12 are 5.6 character widths.
  return pitches_apart(s.slots[a], s.slots[b], s.params.cell * s.params.gap) * s.params.gap;
}

// ---- fixed groups -------------------------------------------------------------------------------

TEST(FixedGroups, TwelveContiguousGroupsInSeedOrder) {
  // These eight groups belong to every seed; the four drawn extras bring the number to twelve.
  const std::vector<std::u32string_view> base = {
      U"零一二三四五六七八九", U"農國曆", U"陰陽", U"金木水火土", U"年月日時",
      U"東南西北中", U"甲乙丙丁戊己庚辛壬癸", U"子丑寅卯辰巳午未申酉戌亥"};
  std::set<std::vector<uint32_t>> orders;
  for (uint64_t seed = 0; seed < 20; ++seed) {
    const auto groups = fixed_groups(seed);
    orders.insert(groups);
    size_t base_len = 0;
    for (auto g : base) {
      // The seed may move a group but not break it up, so each is searched for as an unbroken run
      // at any position.
      EXPECT_NE(std::search(groups.begin(), groups.end(), g.begin(), g.end()), groups.end());
      base_len += g.size();
    }
    // Four extra groups of 3 to 12 characters each.
    EXPECT_GE(groups.size(), base_len + 4 * 3);
    // The eight groups above add up to 51 characters, so the length lies between 63 and 99.
    EXPECT_LE(groups.size(), base_len + 4 * 12);
    EXPECT_EQ(std::set<uint32_t>(groups.begin(), groups.end()).size(), groups.size());
  }
  // Twenty seeds must give twenty different sequences, while one seed asked twice must give the
  // same one.
  EXPECT_EQ(orders.size(), 20u);
  EXPECT_EQ(fixed_groups(5), fixed_groups(5));
}

TEST(AssignCharacters, FixedGroupsFillTheFirstSlots) {
  for (const Shape& shape : products()) {
    for (uint64_t seed = 0; seed < 20; ++seed) {
      AssignParams p = shape.params;
      p.seed = seed;
      // 東 is also in the group 東南西北中. A used character is left out and the later ones close up, so
      // no empty slot remains in its place.
      const std::set<uint32_t> used = {U'神', U'仙', U'聖', U'真', U'東'};
      const Table t = assign_characters(shape.slots, used, p, builtin(), every_glyph);
      ASSERT_EQ(t.size(), shape.slots.size());
      std::vector<uint32_t> expected;
      for (uint32_t cp : fixed_groups(seed)) {
        if (!used.count(cp)) expected.push_back(cp);
      }
      for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(t[i], expected[i]) << shape.name << " seed " << seed << " slot " << i;
      }
      EXPECT_TRUE(no_repeats(t)) << shape.name << " seed " << seed;
      EXPECT_EQ(chars_of(t).size(), t.size()) << shape.name;  // the sources fill every slot
    }
  }
}

// 28 must-appear words before the built-in library, on five products and seven seeds.
// ---- must-appear words --------------------------------------------------------------------------

TEST(AssignCharacters, MustAppearWordsPresentAndSpread) {
  WordLibrary lib = builtin();
  for (std::u32string_view s :
       {U"土地公", U"福德正神", U"天上聖母", U"媽祖", U"關聖帝君", U"觀世音", U"玉皇大帝",
        U"城隍爺", U"太上老君", U"三太子", U"濟公", U"月下老人", U"註生娘娘", U"文昌帝君",
        U"王爺", U"菩薩", U"佛祖", U"保生大帝", U"清水祖師", U"開漳聖王", U"虎爺", U"灶君",
        U"地藏王", U"九天玄女", U"七娘媽", U"財神", U"五營兵將", U"中壇元帥"}) {
    lib.must_appear.push_back(w(s));
  }
  const std::set<uint32_t> used = {U'神', U'仙', U'聖', U'真'};
  int pairs = 0, contiguous = 0, char_pairs = 0, touching = 0;
  for (const Shape& shape : products()) {
    for (uint64_t seed = 0; seed < 7; ++seed) {
      AssignParams p = shape.params;
      p.seed = seed;
      const Table t = assign_characters(shape.slots, used, p, lib, every_glyph);
      ASSERT_TRUE(no_repeats(t)) << shape.name << " seed " << seed;
      // One slot per character is enough here because no_repeats was asserted just before.
      std::map<uint32_t, size_t> where;
      for (size_t i = 0; i < t.size(); ++i) {
        if (t[i]) where[*t[i]] = i;
      }
      // Characters that are on the board, or barred from it, before the current word's turn. 王爺
      // comes after 城隍爺, so 爺 keeps the slot it got from the earlier word and is not measured
      // against 王.
      std::set<uint32_t> earlier(used.begin(), used.end());
      for (uint32_t cp : fixed_groups(seed)) earlier.insert(cp);
      for (const Word& word : lib.must_appear) {
        std::vector<size_t> own;  // slots of the characters this word brought to the board
        for (uint32_t cp : word) {
          // Used characters are not placed, so 福德正神 has to show just 福, 德 and 正.
          if (used.count(cp)) continue;
          ASSERT_TRUE(where.count(cp)) << shape.name << " seed " << seed << " missing " << utf8({cp});
          if (!earlier.count(cp)) own.push_back(where[cp]);
        }
        for (size_t a = 0; a < own.size(); ++a) {
          for (size_t b = a + 1; b < own.size(); ++b) {
            // Close but not necessarily adjacent: 8 character widths are about 7.1 pitches at a
            // gap of 1.12.
            EXPECT_LT(cells_apart(shape, own[a], own[b]), 8.0) << shape.name << " " << utf8(word);
            ++char_pairs;
            const float pitch = p.cell * p.gap;
            // On a grid, 1.5 pitches take in the side neighbours at 1 and the diagonal ones at
            // about 1.41, but not the next slot in line at 2.
            touching += pitches_apart(shape.slots[own[a]], shape.slots[own[b]], pitch) <= 1.5 ? 1 : 0;
          }
        }
        if (word.size() > 1) {
          ++pairs;
          bool run = true;
          for (size_t k = 0; k < word.size(); ++k) {
            // A run means that character k sits exactly k slots after the first. The count test
            // comes first so that the map lookup does not insert a missing character at slot 0.
            run = run && where.count(word[k]) && where[word[k]] == where[word[0]] + k;
          }
          contiguous += run ? 1 : 0;
        }
        earlier.insert(word.begin(), word.end());
      }
    }
  }
  // The counts go into the test report, so a drift towards the limits below can be seen before a
  // check fails.
  RecordProperty("contiguous", std::to_string(contiguous) + " of " + std::to_string(pairs));
  RecordProperty("touching", std::to_string(touching) + " of " + std::to_string(char_pairs));
  // Less than a quarter of the words may stand as plain runs, written as a product to avoid
  // rounding. The 28 words on 5 shapes and 7 seeds make 980 cases, for which the limit would be
  // 244.
  EXPECT_LT(contiguous * 4, pairs);
  // Characters of one word touch only where the nearby free slots leave no other choice.
  EXPECT_LT(touching * 10, char_pairs) << touching << " of " << char_pairs;
}

TEST(AssignCharacters, SmallLibraryMustAppearOnEveryBoard) {
  // "@@" marks a must-appear word and a single "@" starts a topic. 土地, 媽祖 and 靈 are therefore
  // required, while 平安, on the same line as 土地, is ordinary text.
  const WordLibrary lib =
      parse_word_library("@測試 生活\n家人 @@土地 平安\n@@媽祖 @@靈\n@另一個\n山川\n");
  ASSERT_EQ(lib.must_appear.size(), 3u);
  const Shape disc = products()[2];
  // 土 is also in the group 金木水火土. With the groups on it is already placed, and the word 土地 must
  // not add a second one.
  for (bool ganzhi : {true, false}) {
    for (uint64_t seed = 0; seed < 5; ++seed) {
      AssignParams p = disc.params;
      p.seed = seed;
      p.ganzhi = ganzhi;
      const Table t = assign_characters(disc.slots, {U'神', U'仙', U'聖', U'真'}, p, lib, every_glyph);
      const auto got = chars_of(t);
      EXPECT_TRUE(no_repeats(t));
      // The library has far fewer characters than the disc has slots, yet no slot may stay empty.
      EXPECT_EQ(got.size(), t.size());
      for (uint32_t cp : {U'土', U'地', U'媽', U'祖', U'靈'}) {
        EXPECT_EQ(std::count(got.begin(), got.end(), cp), 1) << "seed " << seed << " " << utf8({cp});
      }
    }
  }
}

// Words are taken in order until the slots run out. The long word has 12 characters: on 10 slots
// it loses 吉祥 and 財神 finds no room; on 12 slots 濟公 takes two first, so the long word again keeps
// ten.
TEST(AssignCharacters, MustAppearWordsCutAndDropped) {
  struct Case {
    const char* name;
    size_t slots;
    bool ganzhi;
    std::vector<std::u32string_view> words;
    std::u32string_view expected;  // the board's characters, in any order
  };
  const Case cases[] = {
      {"cut, later dropped", 10, false, {U"媽祖觀音菩薩保佑平安吉祥", U"財神"}, U"媽祖觀音菩薩保佑平安"},
      {"kept, cut, dropped", 12, false, {U"濟公", U"媽祖觀音菩薩保佑平安吉祥", U"財神"}, U"濟公媽祖觀音菩薩保佑平安"},
      {"innermost slots", 6, false, {U"媽祖觀音菩薩"}, U"媽祖觀音菩薩"},
  };
  WordLibrary lib;  // no other source: only must-appear characters and the fallback list
  for (const Case& c : cases) {
    lib.must_appear.clear();
    for (auto s : c.words) lib.must_appear.push_back(w(s));
    std::vector<Slot> slots = grid_slots(5, 5, 10);
    // Keeps the first c.slots of the 25 grid slots, which makes the board too small for the words.
    slots.resize(c.slots);
    for (uint64_t seed = 0; seed < 5; ++seed) {
      AssignParams p = params_for(10, 1, true, seed);
      p.ganzhi = c.ganzhi;
      const Table t = assign_characters(slots, {}, p, lib, every_glyph);
      const auto got = chars_of(t);
      // Multisets ignore where the scattering put each character but still notice a missing or
      // doubled one.
      EXPECT_EQ(std::multiset<uint32_t>(got.begin(), got.end()),
                std::multiset<uint32_t>(c.expected.begin(), c.expected.end()))
          << c.name << " seed " << seed;
      // With the fixed groups on, the same board holds only the groups.
      p.ganzhi = true;
      const Table g = assign_characters(slots, {}, p, lib, every_glyph);
      const auto groups = fixed_groups(seed);
      // The groups hold at least 63 characters and these boards at most 12 slots, so nothing is
      // left for the must-appear words.
      for (size_t i = 0; i < g.size(); ++i) EXPECT_EQ(g[i], groups[i]) << c.name;
    }
  }
}

// ---- rules --------------------------------------------------------------------------------------

TEST(AssignCharacters, UsedSetNeverPlacedFixedWordsWhole) {
  WordLibrary lib = builtin();
  lib.must_appear = {w(U"土地"), w(U"媽祖")};
  // 土 and 明 overlap with the words below: 土地 can bring just 地, while 明 is also part of the typed
  // name 林小明.
  const std::set<uint32_t> used = {U'神', U'仙', U'聖', U'真', U'靈', U'是', U'否', U'東', U'土', U'明'};
  for (const Shape& shape : products()) {
    for (bool radical : {false, true}) {
      for (uint64_t seed = 0; seed < 3; ++seed) {
        AssignParams p = shape.params;
        p.seed = seed;
        p.radical = radical;
        p.fixed_words = split_words("林小明 問事");
        const Table t = assign_characters(shape.slots, used, p, lib, every_glyph);
        const auto got = chars_of(t);
        for (uint32_t cp : used) {
          // The user's fixed words go on the board as typed, 明 included (ordinary arrangement).
          const long expected = (cp == U'明' && !radical) ? 1 : 0;
          EXPECT_EQ(std::count(got.begin(), got.end(), cp), expected)
              << shape.name << " radical " << radical << " " << utf8({cp});
        }
        // 土 and 明 are missing from this list because the loop above has already checked them as
        // used characters.
        for (uint32_t cp : {U'地', U'媽', U'祖', U'林', U'小', U'問', U'事'}) {
          EXPECT_EQ(std::count(got.begin(), got.end(), cp), 1) << shape.name << " " << utf8({cp});
        }
        if (!radical) {
          // Contiguous in the generated text; must-appear characters may sit between slots.
          std::vector<uint32_t> text = got;
          // Scattered characters may have landed inside the name. With them removed from this
          // copy, 林小明 must read as one run.
          std::erase_if(text, [](uint32_t cp) { return cp == U'地' || cp == U'媽' || cp == U'祖'; });
          const Word word = w(U"林小明");
          EXPECT_NE(std::search(text.begin(), text.end(), word.begin(), word.end()), text.end());
        }
      }
    }
  }
}

TEST(AssignCharacters, GlyphlessCharactersNeverPlaced) {
  const Shape shape = products()[2];
  // Acts as a font without every third code point. 東 is U+6771, or 26481, which divides by 3, so
  // even a fixed group has to give it up. The board must still come out full.
  const auto has = [](uint32_t cp) { return cp % 3 != 0; };
  for (bool radical : {false, true}) {
    AssignParams p = shape.params;
    p.radical = radical;
    p.seed = 4;
    const Table t = assign_characters(shape.slots, {}, p, builtin(), has);
    for (uint32_t cp : chars_of(t)) EXPECT_TRUE(has(cp) && is_cjk(cp));
    EXPECT_EQ(chars_of(t).size(), t.size());
  }
}

TEST(AssignCharacters, RadicalOrderAfterTheGroups) {
  WordLibrary lib = builtin();
  lib.must_appear = {w(U"媽祖"), w(U"靈")};
  std::set<std::vector<uint32_t>> selections;
  for (const Shape& shape : products()) {
    for (uint64_t seed = 0; seed < 3; ++seed) {
      AssignParams p = shape.params;
      p.seed = seed;
      p.radical = true;
      p.fixed_words = split_words("林小明");
      const Table t = assign_characters(shape.slots, {}, p, lib, every_glyph);
      const auto groups = fixed_groups(seed);
      for (size_t i = 0; i < groups.size(); ++i) ASSERT_EQ(t[i], groups[i]) << shape.name;
      // Starts one slot later because each slot is compared with the one before it, and the first
      // slot after the groups follows a group character. Code point order stands for radical order
      // here, and the strict comparison also rules out repeats.
      for (size_t i = groups.size() + 1; i < t.size(); ++i) {
        ASSERT_TRUE(t[i]);
        ASSERT_LT(*t[i - 1], *t[i]) << shape.name << " slot " << i;
      }
      const auto got = chars_of(t);
      EXPECT_TRUE(no_repeats(t));
      // Must-appear and typed words lose their own places in this arrangement. They are sorted in
      // with the rest, so just their presence is checked.
      for (uint32_t cp : {U'媽', U'祖', U'靈', U'林', U'小', U'明'}) {
        EXPECT_EQ(std::count(got.begin(), got.end(), cp), 1) << shape.name;
      }
      // This tail is already ascending, so two equal tails mean the same choice of characters.
      std::vector<uint32_t> sorted(got.begin() + static_cast<std::ptrdiff_t>(groups.size()), got.end());
      selections.insert(sorted);
      // The daily flag plays no part in this arrangement.
      p.daily = true;
      EXPECT_EQ(assign_characters(shape.slots, {}, p, lib, every_glyph), t);
    }
  }
  // Five shapes with three seeds each give 15 boards, and no two may have chosen the same
  // characters.
  EXPECT_EQ(selections.size(), 15u);  // which characters appear changes with the seed
}

// The draw orders of the must-appear and main streams are part of what a seed means: these
// boards must never change.
// ---- golden boards ------------------------------------------------------------------------------

TEST(AssignCharacters, GoldenBoards) {
  WordLibrary lib = builtin();
  lib.must_appear = {w(U"媽祖"), w(U"土地公"), w(U"靈")};
  // 225 slots at a spacing of 11.2, which must agree with the cell of 10 and gap of 1.12 passed on
  // the next line.
  const std::vector<Slot> slots = grid_slots(15, 15, 10 * 1.12f);
  AssignParams p = params_for(10, 1.12f, true, 3);
  const Table t = assign_characters(slots, {}, p, lib, every_glyph);
  std::string where;
  // 土 is not listed because its slot comes from a fixed group and not from the scattering.
  for (uint32_t cp : {U'媽', U'祖', U'地', U'公', U'靈'}) {
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i] == cp) where += std::to_string(i) + " ";
    }
  }
  // Slot numbers in the order of the list above: 媽 is in slot 133, 祖 in 185, 地 in 104, 公 in 200
  // and 靈 in 197.
  EXPECT_EQ(where, "133 185 104 200 197 ");
  p.radical = true;
  const Table r = assign_characters(slots, {}, p, lib, every_glyph);
  std::vector<uint32_t> radical;
  // The 30 slots straight after the groups. The seed must be the 3 used for the board, since the
  // length of the groups depends on it; with at most 99 group characters the range ends well
  // inside the 225 slots.
  for (size_t i = fixed_groups(3).size(); i < fixed_groups(3).size() + 30; ++i) radical.push_back(*r[i]);
  EXPECT_EQ(utf8(radical), "不且亂予佔傳像公典剪副力加努卻厭參及史吃告咖喝嗎地坐墓夏夜奶");
}

// Slots with holes, as custom circles and corner boxes leave them.
std::vector<Slot> with_holes(std::vector<Slot> slots, float pitch) {
  std::erase_if(slots, [&](const Slot& s) {
    // Two round holes measured in pitches: one centred at (6, -4) with radius 3.2, the other at
    // (-9, 7) with radius 5.5. The remaining slots keep their order, which first_free relies on.
    const float a = std::hypot(s.x - 6 * pitch, s.y + 4 * pitch);
    const float b = std::hypot(s.x + 9 * pitch, s.y - 7 * pitch);
    return a < 3.2f * pitch || b < 5.5f * pitch;
  });
  return slots;
}

// Cuts the source into 11 consecutive words from 1 to 9 characters long. The lengths add up to 41
// of its 43 characters, and their sum must not pass that end. No character occurs twice, so each
// one placed can be counted once.
std::vector<Word> many_words() {
  std::vector<Word> words;
  const std::u32string_view src = U"甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午未申酉戌亥春夏秋冬天地人東南西北中金木水火土風雨雷電";
  size_t at = 0;
  for (size_t len : {1, 9, 4, 2, 2, 3, 1, 5, 4, 7, 3}) {
    words.emplace_back(src.begin() + static_cast<std::ptrdiff_t>(at),
                       src.begin() + static_cast<std::ptrdiff_t>(at + len));
    at += len;
  }
  return words;
}

// ---- scattering search --------------------------------------------------------------------------

TEST(ScatterMustWords, BucketSearchMatchesExhaustiveSearch) {
  const float pitch = 10 * 1.12f;
  const std::vector<Shape> shapes = {
      {"grid", with_holes(grid_slots(45, 37, pitch), pitch), params_for(10, 1.12f, true)},
      {"rings", with_holes(ring_slots(20, (0.06f + 1.12f) * 10, pitch, 22), pitch), params_for(10, 1.12f, false)},
      {"tiny rings", ring_slots(6, 11.8f, pitch, 2), params_for(10, 1.12f, false)},
  };
  for (const Shape& shape : shapes) {
    for (uint64_t seed = 0; seed < 6; ++seed) {
      // 0 leaves the whole board free; 37 keeps the first slots closed, as the fixed groups do on
      // a real board.
      for (size_t first_free : {size_t{0}, size_t{37}}) {
        AssignParams p = shape.params;
        p.seed = seed;
        Table a(shape.slots.size()), b(shape.slots.size());
        // Both runs start from empty tables and the same seed, so they make the same draws and a
        // difference can come just from how the nearest slot is found. Ties between equally
        // distant slots must be settled alike too.
        scatter_must_words(shape.slots, first_free, p, many_words(), a, NeighbourSearch::Indexed);
        scatter_must_words(shape.slots, first_free, p, many_words(), b, NeighbourSearch::Exhaustive);
        ASSERT_EQ(a, b) << shape.name << " seed " << seed << " first " << first_free;
        size_t placed = 0;
        for (size_t i = 0; i < a.size(); ++i) {
          if (a[i]) {
            EXPECT_GE(i, first_free);
            ++placed;
          }
        }
        size_t total = 0;
        for (const Word& word : many_words()) total += word.size();
        // All 41 characters are placed unless fewer slots are free. The inner min keeps the
        // unsigned subtraction from wrapping: a board of 10 slots with first_free 37 gives 10 - 10
        // = 0, not a huge number.
        EXPECT_EQ(placed, std::min(total, shape.slots.size() - std::min(first_free, shape.slots.size())));
      }
    }
  }
}

// Distances come from the slots' lattice or ring identity, so rounding noise in the positions
// cannot decide between equally distant slots.
TEST(ScatterMustWords, PositionNoiseChangesNothing) {
  const float pitch = 9;
  const std::vector<Shape> shapes = {
      {"grid", grid_slots(30, 30, pitch), params_for(9, 1, true)},
      {"rings", ring_slots(15, 10, pitch, 14), params_for(9, 1, false)},
  };
  for (const Shape& shape : shapes) {
    std::vector<Slot> noisy = shape.slots;
    for (size_t i = 0; i < noisy.size(); ++i) {
      // 7919 leaves a remainder of 2 when divided by 3, so the test is true for every third slot.
      // Those move down in x and up in y, the others the opposite way, and neighbours do not all
      // shift together.
      const float dir = (i * 7919) % 3 == 0 ? -1e9f : 1e9f;
      // nextafter moves to the adjacent float, the smallest change possible. That is enough to
      // reverse a comparison of two equal distances if they were computed from positions.
      noisy[i].x = std::nextafter(noisy[i].x, dir);
      noisy[i].y = std::nextafter(noisy[i].y, -dir);
    }
    for (uint64_t seed = 0; seed < 10; ++seed) {
      AssignParams p = shape.params;
      p.seed = seed;
      Table a(shape.slots.size()), b(shape.slots.size());
      scatter_must_words(shape.slots, 20, p, many_words(), a);
      // Just the positions differ from the call above, so any other result would mean that they
      // had decided a tie.
      scatter_must_words(noisy, 20, p, many_words(), b);
      EXPECT_EQ(a, b) << shape.name << " seed " << seed;
    }
  }
}

}  // namespace
}  // namespace lingban
