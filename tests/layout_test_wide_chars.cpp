// Characters beyond U+FFFF through every reader of text: each is one character with one place,
// in the order it was typed, next to the characters of the first plane.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gen/word_library.h"
#include "layout/layout_params.h"
#include "layout/placement.h"
#include "layout/word_links.h"
#include "main/circle_option.h"
#include "settings/settings_fields.h"
#include "settings/settings_file.h"
#include "settings/text_syntax.h"

namespace lingban {
namespace {

// Words as text, "|" between them.
std::string words_text(const std::vector<Word>& words) {
  // The bar goes in once there is some text, so one word comes back without a separator.
  std::string out;
  for (const Word& w : words) {
    if (!out.empty()) out += '|';
    out += word_to_utf8(w);
  }
  return out;
}

// Sends the text through writing and reading the settings, so a character damaged in either
// direction shows in the result. A lost circle is reported as "(none)", which also avoids calling
// front() on an empty list.
std::string circle_text_read_back(std::string_view typed) {
  BoardSettings s;
  s.circles[0] = {Circle{0.5f, 0.5f, 30.0f, std::string(typed)}};
  const BoardSettings back = read_settings_text(write_settings_text(s, false));
  return back.circles[0].empty() ? "(none)" : back.circles[0].front().text;
}

// Adds the number of placements to the text, so a character split into two places changes the
// result. The font check is passed empty, and the ideographs are still placed.
std::string circle_placements(std::string_view typed) {
  const std::vector<Placement> placed = layout_circle_text(100, 100, 40, typed, {});
  std::vector<uint32_t> cps;
  for (const Placement& p : placed) cps.push_back(p.code_point);
  return word_to_utf8(cps) + "/" + std::to_string(placed.size());
}

// Wraps one text reader as a function from typed text to a string, so readers with different
// result types can share one table of cases.
struct Reader {
  const char* name;
  std::function<std::string(std::string_view)> read;
};

// The wrappers add the syntax their reader needs: a topic line before library words, "@@" before a
// must-appear word, and position and size before a circle text. at(0) throws if nothing was
// parsed.
const Reader READERS[] = {
    {"library words", [](std::string_view t) { return words_text(parse_word_library("@神明\n" + std::string(t)).topics.at(0).words); }},
    {"must-appear", [](std::string_view t) { return words_text(parse_word_library("@@" + std::string(t)).must_appear); }},
    {"common characters", [](std::string_view t) { return word_to_utf8(parse_common_chars(t)); }},
    {"fixed words", [](std::string_view t) { return words_text(split_words(t)); }},
    {"word links", [](std::string_view t) { return words_text(collect_link_words(WordLibrary{}, t)); }},
    {"corner", [](std::string_view t) { return corner_character(t); }},
    {"settings file circle", circle_text_read_back},
    {"--circle", [](std::string_view t) { return parse_circle_list("0.5,0.5,30," + std::string(t)).circles.at(0).text; }},
    {"circle placements", circle_placements},
};

TEST(WideCharacters, EveryReaderKeepsThemWholeAndInOrder) {
  // The expected texts include each reader's own rules: Latin letters separate library words, and
  // common characters drop repeats and the line starting with #.
  struct Case {
    const char* reader;
    const char* typed;
    const char* expected;
  };
  // 𠀋 U+2000B, 𨋢 U+282E2, 𪚥 U+2A6A5 (extension B), 𰀀 U+30000 (extension G).
  const Case cases[] = {
      {"library words", "關聖帝君𨋢𠀋 𪚥，土地", "關聖帝君𨋢𠀋|𪚥|土地"},
      {"library words", "a𪚥b、𰀀", "𪚥|𰀀"},
      {"must-appear", "𨋢𠀋 @@𪚥 神", "𨋢𠀋|𪚥"},
      {"common characters", "𪚥的𠀋\n# 𨋢\n的𪚥𰀀", "𪚥的𠀋𰀀"},
      {"fixed words", "關聖帝君𨋢𠀋", "關聖帝君𨋢𠀋"},
      {"fixed words", "𨋢,𠀋；𪚥", "𨋢|𠀋|𪚥"},
      {"word links", "媽祖𠀋 𪚥", "媽祖𠀋|𪚥"},
      {"corner", "𪚥神", "𪚥"},
      {"corner", " 𠀋", "𠀋"},
      {"settings file circle", "𪚥 神𨋢", "𪚥 神𨋢"},
      {"--circle", "𪚥𨋢", "𪚥𨋢"},
      {"circle placements", "𪚥", "𪚥/1"},
      {"circle placements", "神 𨋢𠀋", "神𨋢𠀋/3"},
  };
  for (const Case& c : cases) {
    const Reader* reader = nullptr;
    for (const Reader& r : READERS) {
      if (std::string_view(r.name) == c.reader) reader = &r;
    }
    // A misspelt reader name stops the test here, before the null pointer is used.
    ASSERT_NE(reader, nullptr) << c.reader;
    EXPECT_EQ(reader->read(c.typed), c.expected) << c.reader << ": " << c.typed;
  }
}

TEST(WideCharacters, CodePointsAndTypedText) {
  // The text ends in the first two bytes of a four-byte sequence, and each of them becomes its own
  // U+FFFD.
  const std::vector<uint32_t> cps = utf8_code_points("神𪚥\xF0\xA0");
  EXPECT_EQ(cps, (std::vector<uint32_t>{0x795E, 0x2A6A5, 0xFFFD, 0xFFFD}));

  BoardSettings s;
  s.fixed = "關聖帝君𨋢𠀋";
  s.corners = {"𪚥", "仙", "", "真"};
  s.circles[0] = {Circle{0.5f, 0.5f, 30.0f, "𰀀"}};
  const LayoutParams p = build_layout_params(s, LayoutMode::Poster, 4.0f);
  // Corners first (the empty one left out), the centre, the fixed words, the circle texts.
  EXPECT_EQ(typed_text(p), "𪚥仙真靈關聖帝君𨋢𠀋𰀀");
}

}  // namespace
}  // namespace lingban
