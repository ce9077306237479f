// The word-chain generator: its promises on the built-in library, the reserved words, the prefix,
// the daily-topic choice, whole-word skipping, exhaustion, and a golden sequence that pins the
// draw order.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "gen/assign_characters.h"
#include "gen/split_mix.h"
#include "gen/text_chain.h"
#include "gen_test_text_support.h"

namespace lingban {
namespace {

using text_test::topic;
using text_test::utf8;
using text_test::w;

// Built on the first call and then shared by the tests; being const, no test can change it for
// another.
const WordLibrary& builtin() {
  static const WordLibrary lib = builtin_word_sources();
  return lib;
}

bool every_glyph(uint32_t) { return true; }

// The glyph filter lets everything through unless a test replaces it, so by default only the word
// sources and the used characters limit the text.
TextRequest request(size_t target) {
  TextRequest r;
  r.has_glyph = every_glyph;
  r.target = target;
  return r;
}

// Each call starts a fresh stream, so a test can change one field of the request, run the same
// seed again and put any difference down to that field.
std::vector<uint32_t> run(const WordLibrary& lib, const TextRequest& r, uint64_t seed) {
  SplitMix64 g = main_stream(seed);
  return generate_text(lib, r, g);
}

size_t distinct(const std::vector<uint32_t>& v) { return std::set<uint32_t>(v.begin(), v.end()).size(); }

// True only when the word's characters stand side by side and in order; the same characters
// scattered through the text do not count.
bool contains_run(const std::vector<uint32_t>& text, const Word& word) {
  return std::search(text.begin(), text.end(), word.begin(), word.end()) != text.end();
}

TEST(GenerateText, BuiltinLibraryLengthsAndRepeats) {
  ASSERT_GT(builtin().topics.size(), 20u);
  struct Case {
    size_t target;
    size_t min_distinct;
  };
  // With 900 slots no repeat is allowed. With 4000 up to 50 are, and with 6000 the floor stays at
  // 3950 because the sources run short of new characters.
  for (const Case& c : {Case{900, 900}, Case{4000, 3950}, Case{6000, 3950}}) {
    for (uint64_t seed : {0ULL, 12345ULL}) {
      const auto text = run(builtin(), request(c.target), seed);
      EXPECT_EQ(text.size(), c.target) << c.target << " seed " << seed;
      EXPECT_GE(distinct(text), c.min_distinct) << c.target << " seed " << seed;
      EXPECT_TRUE(std::all_of(text.begin(), text.end(), is_cjk));
    }
  }
}

TEST(GenerateText, SameStateSameTextOtherSeedOtherText) {
  SplitMix64 a = main_stream(77), b = main_stream(77), c = main_stream(78);
  const auto ta = generate_text(builtin(), request(900), a);
  const auto tb = generate_text(builtin(), request(900), b);
  const auto tc = generate_text(builtin(), request(900), c);
  EXPECT_EQ(ta, tb);
  // Equal text alone could hide a different number of draws, which would shift everything drawn
  // later from the same stream.
  EXPECT_EQ(a.state, b.state);
  EXPECT_NE(ta, tc);
}

TEST(GenerateText, NeighboursOftenFormLibraryWords) {
  std::set<std::pair<uint32_t, uint32_t>> pairs;
  for (const Topic& t : builtin().topics) {
    for (const Word& word : t.words) {
      if (word.size() == 2) pairs.insert({word[0], word[1]});
    }
  }
  for (uint64_t seed = 0; seed < 5; ++seed) {
    const auto text = run(builtin(), request(900), seed);
    int words = 0;
    // Looks at the first 199 adjacent pairs, including those that straddle two words, and needs 40
    // hits, about one pair in five.
    for (size_t i = 0; i + 1 < 200; ++i) words += pairs.count({text[i], text[i + 1]}) ? 1 : 0;
    EXPECT_GE(words, 40) << "seed " << seed;
  }
}

TEST(GenerateText, ReservedWordsWholeAfterThePrefix) {
  TextRequest r = request(400);
  r.prefix = fixed_groups(3);
  r.reserved_words = split_words("林小明 問事");
  r.used = {U'明'};  // reserved words are placed whole regardless
  for (uint64_t seed = 0; seed < 8; ++seed) {
    const auto text = run(builtin(), r, seed);
    ASSERT_EQ(text.size(), 400u);
    EXPECT_TRUE(std::equal(r.prefix.begin(), r.prefix.end(), text.begin())) << "seed " << seed;
    EXPECT_TRUE(contains_run(text, w(U"林小明"))) << "seed " << seed;
    EXPECT_TRUE(contains_run(text, w(U"問事"))) << "seed " << seed;
    for (uint32_t cp : {U'林', U'小', U'明', U'問', U'事'}) {
      // Once placed, a reserved character blocks library words that contain it: taking 小狗 or 明天
      // later would bring the count of 小 or 明 to two.
      EXPECT_EQ(std::count(text.begin(), text.end(), cp), 1) << "seed " << seed;
    }
  }
}

TEST(GenerateText, PrefixCutAtTarget) {
  const std::vector<uint32_t> prefix = w(U"甲乙甲丙丁戊己庚辛壬癸");
  struct Case {
    size_t target;
    std::vector<Word> reserved;
    std::u32string_view expected;
  };
  const Case cases[] = {
      {5, {}, U"甲丙丁戊己"},                 // 乙 is used, the second 甲 a repeat
      {5, {w(U"林小明")}, U"甲丙丁戊己"},     // no room left for the reserved word
      {0, {w(U"林小明")}, U""},
  };
  for (const Case& c : cases) {
    TextRequest r = request(c.target);
    r.prefix = prefix;
    r.used = {U'乙'};
    r.reserved_words = c.reserved;
    // Both sides are turned into UTF-8 so that a failure prints readable characters instead of
    // code point numbers.
    EXPECT_EQ(utf8(run(builtin(), r, 1)), utf8(w(c.expected))) << c.target;
  }
}

TEST(GenerateText, DailyUsesOnlyLifeTopics) {
  WordLibrary lib;
  lib.topics = {topic("生活", true, {U"家人"}), topic("其他", false, {U"山川"})};
  for (uint64_t seed = 0; seed < 10; ++seed) {
    TextRequest r = request(2);
    r.daily = true;
    EXPECT_EQ(utf8(run(lib, r, seed)), "家人");
    r.daily = false;
    // Each topic holds one two-character word, so four slots can be filled from the library only
    // by taking both, in whichever order the seed picks.
    r.target = 4;
    const std::string both = utf8(run(lib, r, seed));
    EXPECT_TRUE(both == "家人山川" || both == "山川家人") << both;
  }
}

TEST(GenerateText, DailyWithoutLifeTopicsUsesCommonThenFallback) {
  WordLibrary lib;
  lib.topics = {topic("其他", false, {U"山川", U"日月"})};
  lib.common_chars = w(U"的一是不了");
  const std::vector<uint32_t> big5 = big5_fill(BIG5_FILL_USED);
  const std::set<uint32_t> big5_set(big5.begin(), big5.end());
  TextRequest r = request(40);
  r.daily = true;
  const auto text = run(lib, r, 5);
  ASSERT_EQ(text.size(), 40u);
  EXPECT_EQ(distinct(text), 40u);
  // The five common characters must all come before any fallback character, but their order among
  // themselves depends on the seed, hence the comparison as sets.
  EXPECT_EQ(std::set<uint32_t>(text.begin(), text.begin() + 5),
            std::set<uint32_t>(lib.common_chars.begin(), lib.common_chars.end()));
  for (size_t i = 5; i < text.size(); ++i) EXPECT_TRUE(big5_set.count(text[i]));
  // The fallback may supply 山 or 川 singly, so only the two side by side would show that a topic
  // not marked as life was used.
  EXPECT_FALSE(contains_run(text, w(U"山川")));
  EXPECT_FALSE(contains_run(text, w(U"日月")));
}

TEST(GenerateText, WordWithAUsedCharacterIsSkippedWhole) {
  WordLibrary lib;
  lib.topics = {topic("甲", true, {U"甲乙", U"丙丁", U"謝謝", U"戊己"})};
  for (uint64_t seed = 0; seed < 10; ++seed) {
    // The target equals the length of the one usable word, so the chain is full before any other
    // source or a repeat pass is needed.
    TextRequest r = request(2);
    r.used = {U'乙', U'己'};
    // 甲乙 and 戊己 each have a used character and 謝謝 repeats one: only 丙丁 can be taken.
    EXPECT_EQ(utf8(run(lib, r, seed)), "丙丁") << "seed " << seed;
  }
}

TEST(GenerateText, ExhaustedSourcesAllowRepeatsOrStop) {
  WordLibrary lib;
  lib.common_chars = w(U"甲乙丙");
  TextRequest r = request(10);
  // The filter also holds back the Big5 fallback, which would otherwise fill the chain with new
  // characters and leave no need to repeat. The ten slots are 丁 plus three passes of 甲乙丙: 1 + 3 ×
  // 3.
  r.has_glyph = [](uint32_t cp) { return cp == U'甲' || cp == U'乙' || cp == U'丙' || cp == U'丁'; };
  r.reserved_words = {w(U"丁")};
  // Three characters per pass plus the reserved one: passes repeat until the chain is full.
  const auto text = run(lib, r, 9);
  ASSERT_EQ(text.size(), 10u);
  // Repeat passes do not bring back a reserved character, even though 丁 passes the glyph filter.
  EXPECT_EQ(std::count(text.begin(), text.end(), U'丁'), 1);
  for (uint32_t cp : text) EXPECT_TRUE(r.has_glyph(cp));
  // Nothing usable at all: the generator stops with what it has.
  r.used = {U'甲', U'乙', U'丙'};
  // Repeats cover only what the chain itself has placed. Characters in r.used stay barred in each
  // pass, or 甲乙丙 would fill the other nine slots.
  EXPECT_EQ(utf8(run(lib, r, 9)), "丁");
  // Reserved words ignore r.used but not the glyph filter, so here even 丁 is left out.
  r.has_glyph = [](uint32_t) { return false; };
  EXPECT_TRUE(run(lib, r, 9).empty());
}

// The draw order is part of what a seed means: these sequences must never change.
TEST(GenerateText, GoldenSequences) {
  struct Case {
    uint64_t seed;
    const char* first60;
  };
  // The expected texts depend on the built-in library as well as on the draws, so adding, removing
  // or reordering its words can change them too.
  const Case cases[] = {
      {0, "九份南投阿里山震巽簽證腳踏車迷路作家陌生人大消防員房東假期紀念品正義他謙虛智慧一千七點整數元宵兩個三成五歲十分六月四年左"},
      {20240601, "家電視梳子此理怎樣何處是否幾時來為什麼哪個多久枕頭手錶鑰匙慈悲意廉潔地支客戶黑色透明直線粉紅的護士蘭嶼結婚沙灘四年數字六"},
  };
  for (const Case& c : cases) {
    // The single-sheet disc's target with default settings: 276 slots.
    auto text = run(builtin(), request(276), c.seed);
    // The length is checked before the cut because resize would pad a shorter text with zeros.
    ASSERT_EQ(text.size(), 276u);
    text.resize(60);
    EXPECT_EQ(utf8(text), c.first60) << "seed " << c.seed;
  }
}

}  // namespace
}  // namespace lingban
