// Word links: hit test, link finding and the link word list.
#include <gtest/gtest.h>

#include <map>

#include "layout/word_links.h"

namespace lingban {
namespace {

Placement at(uint32_t cp, float x, float y, float size = 10, uint8_t hoverable = 1) {
  return {cp, x, y, size, 0.0f, hoverable, KIND_BOARD};
}

TEST(HitTest, NearestHoverableWithinReach) {
  const std::vector<Placement> board = {
      at(U'甲', 0, 0), at(U'乙', 10, 0), at(U'丙', 20, 0, 10, 0), at(U'丁', 5, 0), at(U'戊', 40, 0, 100)};
  EXPECT_EQ(hit_test(board, Vec2{1, 1}), 0u);
  EXPECT_EQ(hit_test(board, Vec2{9, 0}), 1u);
  EXPECT_EQ(hit_test(board, Vec2{2.5f, 0}), 0u);   // equally near 甲 and 丁: the earlier wins
  EXPECT_EQ(hit_test(board, Vec2{20, 0}), 4u);     // 丙 is not hoverable: only the large 戊 reaches
  EXPECT_EQ(hit_test(board, std::nullopt), std::nullopt);
  EXPECT_EQ(hit_test({at(U'甲', 0, 0)}, Vec2{6.3f, 0}), std::nullopt);  // beyond 0.62 × size
  EXPECT_EQ(hit_test({at(U'甲', 0, 0)}, Vec2{6.1f, 0}), 0u);
  const Vec2 layout = to_layout_units(110, 60, 100, 40, 2);
  EXPECT_FLOAT_EQ(layout.x, 5);
  EXPECT_FLOAT_EQ(layout.y, 10);
}

Word w(std::u32string_view text) { return Word(text.begin(), text.end()); }

TEST(FindLinks, WordsAndCircledPlacements) {
  // 平 安 快 樂 平 (a second 平) 福
  const std::vector<Placement> board = {at(U'平', 0, 0), at(U'安', 10, 0), at(U'快', 20, 0), at(U'樂', 30, 0),
                                        at(U'平', 40, 0), at(U'福', 50, 0)};
  const std::vector<Word> words = {w(U"平安"), w(U"快樂"), w(U"平"),     w(U"平安"),
                                   w(U"和平"), w(U"安樂"), w(U"平安快樂"), w(U"福安")};
  const LinkResult r = find_links(board, 1, words);  // 安
  EXPECT_EQ(r.hovered, 1u);
  EXPECT_EQ(r.words, (std::vector<std::string>{"平安", "安樂", "平安快樂", "福安"}));
  EXPECT_EQ(r.indices, (std::vector<size_t>{0, 3, 2, 5}));

  // Hovering the second 平: its own first placement is the one circled.
  const LinkResult second = find_links(board, 4, words);
  EXPECT_EQ(second.words, (std::vector<std::string>{"平安", "平安快樂"}));
  EXPECT_EQ(second.indices, (std::vector<size_t>{0, 1, 2, 3}));

  // 福 forms only 福安.
  EXPECT_EQ(find_links(board, 5, words).indices, (std::vector<size_t>{1}));

  const LinkResult outside = find_links(board, 6, words);
  EXPECT_TRUE(outside.indices.empty());
  EXPECT_TRUE(outside.words.empty());
  EXPECT_TRUE(find_links(board, 1, {}).words.empty());
}

TEST(LinkWords, LibraryOrderThenMustAppearThenCustom) {
  WordLibrary lib;
  lib.topics.push_back({"甲", true, {w(U"平安"), w(U"平安")}});
  lib.topics.push_back({"乙", false, {w(U"快樂")}});
  lib.must_appear = {w(U"土地公"), w(U"靈")};
  const std::vector<Word> words = collect_link_words(lib, "林小明，問事");
  const std::vector<Word> want = {w(U"平安"), w(U"平安"), w(U"快樂"), w(U"土地公"), w(U"靈"), w(U"林小明"), w(U"問事")};
  EXPECT_EQ(words, want);
  EXPECT_EQ(collect_link_words(WordLibrary{}).size(), 0u);
}

}  // namespace
}  // namespace lingban
