// Tests of the settings file "設定.ini".
//
// Index
//   [SECTION] The default text, byte for byte, and writing (header, key order, circles, seed)
//   [SECTION] Reading, key by key (corners, decimals, whole numbers, flags, seed, centre
//             diameters, circle lines, mode words, byte-order mark, text values)
//   [SECTION] Property: reading what was written gives back the settings
//   [SECTION] Saving and loading the file in a folder
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include <unistd.h>

#include "settings/settings_file.h"
#include "test_support.h"

namespace lingban {
namespace {

// ---- [SECTION] The default text, byte for byte, and writing ----

const char* const DEFAULT_TEXT =
    "# 澄曜-雲箋靈板 設定（程式自動存，可刪除恢復預設）\n"
    "mode=poster\n"
    "a3=0\n"
    "single_grid=0\n"
    "screen_grid=1\n"
    "center=靈\n"
    "corners=神,仙,聖,真\n"
    "corners_on=1\n"
    "ganzhi=1\n"
    "daily=0\n"
    "fixed=\n"
    "font=標楷體\n"
    "bold=0.35\n"
    "gap=1.12\n"
    "poster_mm=11\n"
    "single_mm=8\n"
    "screen_w=0\n"
    "screen_h=0\n"
    "screen_px=56\n"
    "screen_theme=0\n"
    "coin_on=1\n"
    "link_on=1\n"
    "link_secs=0.8\n"
    "notice_seen=0\n"
    "center_mm=57,42,26,100,26\n"
    "radical=0\n"
    "ring_fill=0\n"
    "outer_on=0\n"
    "outer_mm=110,80,70,170,70\n"
    "paper=1\n"
    "cosmos_on=0\n"
    "cosmos_cats=1023\n"
    "cosmos_mode=0\n"
    "cosmos_fixed=20\n"
    "cosmos_secs=45\n"
    "cosmos_bright=0.85\n"
    "cosmos_names=1\n"
    "halo=0\n"
    "halo_amt=0.7\n"
    "halo_len=3\n"
    "record_on=0\n"
    "record_secs=1.5\n"
    "record_break_secs=8\n";

// Reads `text` and gives the result the seed 0, so records compare without the clock.
BoardSettings read_unseeded(const std::string& text) {
  // A text without a seed line gets a fresh seed on every read, so two records read alike would
  // still differ. Overwriting it with 0 makes the result comparable to BoardSettings(0), the
  // defaults with seed 0.
  BoardSettings s = read_settings_text(text);
  s.seed = 0;
  return s;
}

// The constructor argument is the seed, and the second argument of write_settings_text decides
// whether it is written. With true, the seed line comes last, after the same bytes that false
// gives, so adding, moving or reformatting a key must change DEFAULT_TEXT too.
TEST(SettingsText, DefaultTextByteForByte) {
  EXPECT_EQ(write_settings_text(BoardSettings(5), false), DEFAULT_TEXT);
  EXPECT_EQ(write_settings_text(BoardSettings(5), true), std::string(DEFAULT_TEXT) + "seed=5\n");
}

TEST(SettingsText, DefaultTextReadsAsDefaultsWithFreshSeed) {
  const BoardSettings a = read_settings_text(DEFAULT_TEXT);
  const BoardSettings b = read_settings_text(DEFAULT_TEXT);
  EXPECT_NE(a.seed, b.seed);  // no seed line: every start gets a new batch
  EXPECT_EQ(read_unseeded(DEFAULT_TEXT), BoardSettings(0));
}

TEST(SettingsText, RoundTripWithSeedAndCircles) {
  // The values are chosen so that a lost field shows: they differ from the defaults, and the
  // circles sit in profiles 1 and 4 with 0, 2 and 3 left empty.
  BoardSettings s(123456789);
  s.mode = LayoutMode::Single;
  s.single_grid = true;
  s.corners = {"天", "龍", "八", "部"};
  s.fixed = "張三 台北";
  s.bold = 0.7f;
  s.center_mm[1] = 33.3f;
  s.circles[1].push_back(Circle{0.5f, 0.5f, 25, "是"});
  s.circles[1].push_back(Circle{0.1234f, 0.9876f, 30, "土地公保佑"});
  s.circles[4].push_back(Circle{0.0f, 1.0f, 22.5f, ""});
  const std::string text = write_settings_text(s, true);
  // Positions are written with exactly four decimals but the diameter in its shortest form, so 0.5
  // becomes 0.5000 while 25 stays 25 and 22.5 stays 22.5. A circle with an empty text still ends
  // in its bar, which keeps the line at five parts.
  EXPECT_NE(text.find("circle=1|0.5000|0.5000|25|是\n"), std::string::npos);
  EXPECT_NE(text.find("circle=1|0.1234|0.9876|30|土地公保佑\n"), std::string::npos);
  EXPECT_NE(text.find("circle=4|0.0000|1.0000|22.5|\n"), std::string::npos);
  // The last 15 characters are "seed=" (5), nine digits and the line break, so this also proves
  // that nothing follows the seed.
  EXPECT_EQ(text.substr(text.size() - 15), "seed=123456789\n");
  EXPECT_EQ(read_settings_text(text), s);
}

// Circles are added to profile 3 before profile 0, yet must be written by rising profile number
// and, within a profile, in the order they were added.
TEST(SettingsText, CircleLinesFollowProfileOrder) {
  BoardSettings s(1);
  s.circles[3].push_back(Circle{0.1f, 0.2f, 10, "三"});
  s.circles[0].push_back(Circle{0.3f, 0.4f, 11, "零"});
  s.circles[0].push_back(Circle{0.5f, 0.6f, 12, "零二"});
  const std::string text = write_settings_text(s, false);
  const size_t a = text.find("circle=0|0.3000|0.4000|11|零\n");
  const size_t b = text.find("circle=0|0.5000|0.6000|12|零二\n");
  const size_t c = text.find("circle=3|0.1000|0.2000|10|三\n");
  // npos is the largest size_t, so a missing last circle would let the comparisons below pass.
  // Once c is known to be found, a missing first or second circle makes one of them fail by
  // itself.
  ASSERT_NE(c, std::string::npos);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_EQ(text.find("seed="), std::string::npos);
}

// Each CR and each LF becomes one space of its own, so "甲\r\n乙" is read back with two spaces. The
// bar is blanked in circle texts because it separates the parts of a circle line; a raw one would
// give six parts and the reader would drop the circle.
TEST(SettingsText, LineBreaksAndBarsAreBlankedWhereTheyWouldBreakTheLine) {
  BoardSettings s(1);
  s.fixed = "甲\r\n乙\n丙";
  s.circles[0].push_back(Circle{0.5f, 0.5f, 20, "是|否\n吉"});
  const std::string text = write_settings_text(s, false);
  // The leading line break in the searched text pins the key to the start of a line.
  EXPECT_NE(text.find("\nfixed=甲  乙 丙\n"), std::string::npos);
  EXPECT_NE(text.find("\ncircle=0|0.5000|0.5000|20|是 否 吉\n"), std::string::npos);
  const BoardSettings back = read_settings_text(text);
  EXPECT_EQ(back.fixed, "甲  乙 丙");
  EXPECT_EQ(back.circles[0].at(0).text, "是 否 吉");
}

// ---- [SECTION] Reading, key by key ----

// One line applied to the defaults.
BoardSettings read_one(const std::string& line) { return read_unseeded(line + "\n"); }

// The value is trimmed as a whole before it is compared with the old text, so spaces around that
// text make no difference, while a trailing comma does. Otherwise the list is split at commas,
// each part is trimmed, parts after the fourth are dropped, and absent parts become empty instead
// of keeping the default corner.
TEST(SettingsText, CornerRules) {
  struct Case {
    const char* line;
    std::array<std::string, 4> want;
  };
  const Case cases[] = {
      {"corners=否,是,女,男", {"神", "仙", "聖", "真"}},  // the old yes/no corners are left out
      {"corners= 否,是,女,男 ", {"神", "仙", "聖", "真"}},
      {"corners=甲", {"甲", "", "", ""}},
      {"corners=天, 龍 ,八,部,多", {"天", "龍", "八", "部"}},
      {"corners=否,是,女,男,", {"否", "是", "女", "男"}},  // not exactly the old text
      {"corners=", {"", "", "", ""}},
      {"corners=,,\u3000乙\u3000", {"", "", "乙", ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_one(c.line).corners, c.want) << c.line;
  }
}

// The four corners share one line. Whatever one corner holds, the other three come back, and
// every character a corner field can hold comes back as it was.
TEST(SettingsText, OneCornerCannotBreakTheCornerList) {
  struct Case {
    std::string first;  // the top-left corner as held
    std::string read;   // as read back
  };
  // A comma inside a corner would shift the corners after it by one place, so it must not reach
  // the file. A line break becomes a space: "甲\n乙" comes back as "甲 乙", and a lone "\r" turns into
  // a space that the reader then trims to nothing.
  const Case cases[] = {
      {",X", "X"},  {"X,", "X"},     {",", ""},   {"甲\n乙", "甲 乙"}, {"\r", ""}, {"", ""},
      {"神", "神"}, {"𠀀", "𠀀"},     {"，", "，"}, {"|", "|"},          {"=", "="}, {"#", "#"},
  };
  for (const Case& c : cases) {
    BoardSettings s(1);
    // The odd corner goes first because an extra separator there would displace all three others.
    s.corners = {c.first, "仙", "聖", "真"};
    const std::string text = write_settings_text(s, false);
    const std::array<std::string, 4> want = {c.read, "仙", "聖", "真"};
    EXPECT_EQ(read_settings_text(text).corners, want) << text;
  }
}

// A number outside its range is clamped to the nearer end. A value that is no number either leaves
// the earlier one standing (gap=1.5 then abc gives 1.5) or puts the default back (halo_len=5 then
// abc gives 3), depending on the field. The two-line cases are needed to tell these apart, since
// after a single bad line both give the default.
TEST(SettingsText, DecimalClampsAndFallbacks) {
  struct Case {
    const char* text;
    float BoardSettings::*field;
    float want;
  };
  const Case cases[] = {
      {"gap=3", &BoardSettings::gap, 2.0f},
      {"gap=0.5", &BoardSettings::gap, 1.0f},
      {"gap=1.5\ngap=abc", &BoardSettings::gap, 1.5f},     // keep: the earlier line stays
      {"gap=1.5\ngap=nan", &BoardSettings::gap, 1.5f},     // NaN is not a number here
      {"gap=inf", &BoardSettings::gap, 2.0f},             // infinity is, and is clamped
      {"bold=-1", &BoardSettings::bold, 0.0f},
      {"bold=x", &BoardSettings::bold, 0.35f},
      {"poster_mm=100", &BoardSettings::poster_mm, 30.0f},
      {"single_mm=1", &BoardSettings::single_mm, 4.0f},
      {"screen_px=1e9", &BoardSettings::screen_px, 300.0f},
      {"link_secs=0", &BoardSettings::link_secs, 0.2f},
      {"record_secs=0.1", &BoardSettings::record_secs, 0.3f},
      {"record_secs=11", &BoardSettings::record_secs, 10.0f},
      {"record_secs=2.5\nrecord_secs=abc", &BoardSettings::record_secs, 2.5f},
      {"record_break_secs=0", &BoardSettings::record_break_secs, 1.0f},
      {"record_break_secs=20", &BoardSettings::record_break_secs, 20.0f},
      {"halo_len=5\nhalo_len=abc", &BoardSettings::halo_len, 3.0f},  // reset to its own default
      {"halo_len=5\nhalo_len=NaN", &BoardSettings::halo_len, 3.0f},
      {"halo_len=11", &BoardSettings::halo_len, 10.0f},
      {"paper=0.5\npaper=", &BoardSettings::paper, 1.0f},
      {"paper=-2", &BoardSettings::paper, 0.0f},
      {"halo_amt=x", &BoardSettings::halo_amt, 0.7f},
      {"cosmos_secs=1", &BoardSettings::cosmos_secs, 10.0f},
      {"cosmos_secs=?", &BoardSettings::cosmos_secs, 45.0f},
      {"cosmos_bright=2", &BoardSettings::cosmos_bright, 1.0f},
      {"cosmos_bright=0.2\ncosmos_bright=z", &BoardSettings::cosmos_bright, 0.85f},
      {"gap = 1.25 ", &BoardSettings::gap, 1.25f},
      {"gap=\u30001.25\u3000", &BoardSettings::gap, 1.25f},
  };
  for (const Case& c : cases) {
    // Exact comparison of floats works here because the reader and the compiler turn the same
    // decimal into the same float.
    EXPECT_EQ(read_unseeded(c.text).*c.field, c.want) << c.text;
  }
}

// Three treatments meet here. Some fields are capped (screen_theme=9 gives 4), cosmos_cats is
// masked to the bits of 1023 (1025 gives 1, 1024 gives 0), and text that is no 32-bit whole number
// resets the fields tested here to their defaults. 4294967296 is one past 32 bits and so counts as
// bad; it is neither wrapped nor capped.
TEST(SettingsText, UnsignedRules) {
  struct Case {
    const char* text;
    uint32_t BoardSettings::*field;
    uint32_t want;
  };
  const Case cases[] = {
      {"screen_w=1920", &BoardSettings::screen_w, 1920},
      {"screen_w=+800", &BoardSettings::screen_w, 800},
      {"screen_w=1920\nscreen_w=-1", &BoardSettings::screen_w, 0},
      {"screen_h=4294967296", &BoardSettings::screen_h, 0},
      {"screen_theme=3", &BoardSettings::screen_theme, 3},
      {"screen_theme=9", &BoardSettings::screen_theme, 4},
      {"screen_theme=2\nscreen_theme=x", &BoardSettings::screen_theme, 0},
      {"cosmos_cats=1024", &BoardSettings::cosmos_cats, 0},
      {"cosmos_cats=1025", &BoardSettings::cosmos_cats, 1},
      {"cosmos_cats=5\ncosmos_cats=x", &BoardSettings::cosmos_cats, 1023},
      {"cosmos_mode=7", &BoardSettings::cosmos_mode, 2},
      {"halo=1", &BoardSettings::halo, 1},
      {"halo=5", &BoardSettings::halo, 2},
      {"halo=1\nhalo=1.0", &BoardSettings::halo, 0},
      {"cosmos_fixed=30", &BoardSettings::cosmos_fixed, 25},
      {"cosmos_fixed=3\ncosmos_fixed=", &BoardSettings::cosmos_fixed, 20},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_unseeded(c.text).*c.field, c.want) << c.text;
  }
}

// After trimming, only the exact text "1" is true. screen_grid is on by default, so its false
// results prove that a bad flag is stored as false and not skipped; a3 is off by default and shows
// the opposite direction.
TEST(SettingsText, BooleansAreTrueOnlyForOne) {
  EXPECT_FALSE(read_one("screen_grid=true").screen_grid);
  EXPECT_FALSE(read_one("screen_grid=").screen_grid);
  EXPECT_FALSE(read_one("screen_grid=01").screen_grid);
  EXPECT_TRUE(read_one("a3=1").a3);
  EXPECT_TRUE(read_one("a3= 1 ").a3);
}

// The seed uses the full 64 bits. The largest value is read exactly, and one more is refused
// instead of wrapping to 0.
TEST(SettingsText, SeedLine) {
  EXPECT_EQ(read_settings_text("seed=18446744073709551615\n").seed, UINT64_MAX);
  EXPECT_EQ(read_settings_text("seed=+42\n").seed, 42u);
  // An invalid seed keeps what the record holds: the earlier line here.
  EXPECT_EQ(read_settings_text("seed=7\nseed=-1\n").seed, 7u);
  EXPECT_EQ(read_settings_text("seed=7\nseed=18446744073709551616\n").seed, 7u);
}

// The parts fill the five profiles in order, and an empty, missing or non-numeric part leaves its
// profile alone. In the second case 1 rises to 8, 300 and inf drop to 250, nan keeps 100, and the
// sixth part is ignored. A coin_mm line sets only the third diameter.
TEST(SettingsText, CentreDiameterParts) {
  struct Case {
    const char* line;
    std::array<float, 5> want;
  };
  const Case cases[] = {
      {"center_mm=30,,abc", {30, 42, 26, 100, 26}},
      {"center_mm=1,300, 50 ,nan,inf,9", {8, 250, 50, 100, 250}},
      {"center_mm=", {57, 42, 26, 100, 26}},
      {"coin_mm=30", {57, 42, 30, 100, 26}},
      {"center_mm=40,40,40,40,40\ncoin_mm=x", {40, 40, 26, 40, 40}},  // coin_mm resets to 26
      {"coin_mm=500", {57, 42, 250, 100, 26}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_one(c.line).center_mm, c.want) << c.line;
  }
  // The outer diameters follow the same rules with an upper limit of 400: 999 becomes 400, the
  // empty part keeps 80, 1 becomes 8, and the two absent parts keep 170 and 70.
  const std::array<float, 5> outer = {400, 80, 8, 170, 70};
  EXPECT_EQ(read_one("outer_mm=999,,1").outer_mm, outer);
}

// A circle line needs exactly five parts: profile, x, y, diameter, text. Positions are clamped to
// 0 to 1 and the diameter to 5 to 250, but one part that does not parse drops the whole line. The
// numbers are trimmed, whereas the text keeps its leading space.
TEST(SettingsText, CircleLines) {
  struct Case {
    const char* line;
    int profile;            // -1: no circle added anywhere
    Circle want;
  };
  const Case cases[] = {
      {"circle=1|1.7|-2|900|是", 1, {1.0f, 0.0f, 250.0f, "是"}},
      {"circle=4| 0.25 | 0.75 | 1 | 甲 乙", 4, {0.25f, 0.75f, 5.0f, " 甲 乙"}},
      {"circle=0|0.5|0.5|20|", 0, {0.5f, 0.5f, 20.0f, ""}},
      {"circle=+2|0|0|10|x", 2, {0.0f, 0.0f, 10.0f, "x"}},
      {"circle=5|0.5|0.5|20|是", -1, {}},     // no profile 5
      {"circle=1|0.5|0.5|20", -1, {}},        // four parts
      {"circle=1|0.5|0.5|20|是|否", -1, {}},  // six parts
      {"circle=1|0.5|nan|20|是", -1, {}},
      {"circle=1|0.5|0.5|x|是", -1, {}},
      {"circle=-1|0.5|0.5|20|是", -1, {}},
      {"circle=1.0|0.5|0.5|20|是", -1, {}},
  };
  for (const Case& c : cases) {
    const BoardSettings s = read_one(c.line);
    // Counting over every profile also catches a circle that lands in the wrong one, or a dropped
    // line that still adds something.
    size_t total = 0;
    for (const auto& list : s.circles) total += list.size();
    if (c.profile < 0) {
      EXPECT_EQ(total, 0u) << c.line;
    } else {
      // These two checks must stop the test, because the next line indexes the list and would read
      // past the end of an empty one.
      ASSERT_EQ(total, 1u) << c.line;
      ASSERT_EQ(s.circles[c.profile].size(), 1u) << c.line;
      EXPECT_EQ(s.circles[c.profile][0], c.want) << c.line;
    }
  }
  // Circle lines add up, in order.
  const BoardSettings two = read_unseeded("circle=1|0.1|0.1|10|一\ncircle=1|0.2|0.2|10|二\n");
  ASSERT_EQ(two.circles[1].size(), 2u);
  EXPECT_EQ(two.circles[1][1].text, "二");
}

TEST(SettingsText, ModeWordsAreCaseSensitive) {
  EXPECT_EQ(read_one("mode=single").mode, LayoutMode::Single);
  EXPECT_EQ(read_one("mode=screen").mode, LayoutMode::Screen);
  EXPECT_EQ(read_one("mode=Single").mode, LayoutMode::Poster);
  EXPECT_EQ(read_one("mode=SCREEN").mode, LayoutMode::Poster);
  // An unknown word sets Poster even after a valid line; the mode does not keep its earlier value
  // as gap does.
  EXPECT_EQ(read_unseeded("mode=single\nmode=x\n").mode, LayoutMode::Poster);
}

// Line ends of every system: LF, CR LF (Windows) and a lone CR (old Mac editors), also mixed.
TEST(SettingsText, ByteOrderMarkAndEveryLineEnd) {
  // The settings carry a seed, a circle and changed corners, and the text is written with its
  // seed, so the whole record can be compared after its line ends are replaced. A line end that
  // went unnoticed would join two lines and lose the second key.
  BoardSettings s(99);
  s.mode = LayoutMode::Screen;
  s.corners = {"東", "南", "西", "北"};
  s.gap = 1.5f;
  s.circles[2].push_back(Circle{0.25f, 0.5f, 40, "吉"});
  const std::string unix_text = write_settings_text(s, true);
  for (const std::string line_end : {"\r\n", "\r", "mixed"}) {
    std::string text = "\xEF\xBB\xBF";
    int n = 0;
    for (char c : unix_text) {
      if (c != '\n') {
        text += c;
      } else if (line_end != "mixed") {
        text += line_end;
      } else {
        text += (n++ % 3 == 0) ? "\r" : (n % 3 == 1) ? "\r\n" : "\n";
      }
    }
    EXPECT_EQ(read_settings_text(text), s) << line_end;
  }
  EXPECT_EQ(read_unseeded("gap=2\rmode=single").mode, LayoutMode::Single);
  // The first CR ends the mode line and the CR LF after it ends an empty line, which is skipped.
  EXPECT_EQ(read_unseeded("mode=single\r\r\ngap=2\r").gap, 2.0f);
  // A byte-order mark straight before the first key still counts.
  EXPECT_EQ(read_unseeded("\xEF\xBB\xBFmode=single\r\n").mode, LayoutMode::Single);
  // Two marks in a row are skipped too. Were the second taken as part of the key, the line would
  // be unknown and gap would stay at 1.12.
  EXPECT_EQ(read_unseeded("\xEF\xBB\xBF\xEF\xBB\xBFgap=2\r\n").gap, 2.0f);
}

// The line is split at its first "=", so later ones belong to the value, and white space goes from
// both ends of key and value, the ideographic space included. An empty value is a real one:
// "center=" clears the text and does not bring back the default.
TEST(SettingsText, TextValuesAreTrimmedAndMayHoldEquals) {
  EXPECT_EQ(read_one("center =\u3000仙 ").center, "仙");
  EXPECT_EQ(read_one("font=Noto Sans CJK TC").font, "Noto Sans CJK TC");
  EXPECT_EQ(read_one("fixed=a=b").fixed, "a=b");
  EXPECT_EQ(read_one("center=").center, "");
  // Lines without "=" and unknown keys change nothing.
  EXPECT_EQ(read_unseeded("no equals here\nunknown=1\n\n# comment\n"), BoardSettings(0));
}

// ---- [SECTION] Property: reading what was written gives back the settings ----

// Random settings whose texts survive the file format: no line breaks, no "|" in circle texts,
// no "," in corners, no white space at the ends of a value, corners never the old yes/no set.
BoardSettings random_settings(std::mt19937_64& rng) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); };
  auto chance = [&] { return rng() % 2 == 0; };
  // About one draw in eight is exactly one of the two ends, which the distribution alone would
  // hardly ever hit, so the limits themselves are tested as values that must survive clamping.
  auto in_range = [&](float lo, float hi) {
    std::uniform_real_distribution<float> dist(lo, hi);
    return pick(8) == 0 ? (chance() ? lo : hi) : dist(rng);
  };
  static const char* const WORDS[] = {"靈", "土地公保佑", "是", "否", "a b", "x=y", "甲,乙", "星|辰",
                                      "中\u3000間", "", "𠀀", "Noto Sans CJK TC"};
  // The 12 is the length of WORDS and must change with it: a larger number reads past the array, a
  // smaller one leaves the last words untested.
  auto word = [&] { return std::string(WORDS[pick(12)]); };
  auto plain_word = [&] {  // no "," or "|"
    std::string w = word();
    return (w.find(',') != std::string::npos || w.find('|') != std::string::npos) ? std::string("仙") : w;
  };

  BoardSettings s(rng());
  s.mode = static_cast<LayoutMode>(pick(3));
  s.a3 = chance();
  s.single_grid = chance();
  s.screen_grid = chance();
  s.center = word();
  for (auto& c : s.corners) c = plain_word();
  // This list would be read back as the default corners, so it cannot survive a round trip.
  if (s.corners == std::array<std::string, 4>{"否", "是", "女", "男"}) s.corners[0] = "天";
  s.corners_on = chance();
  s.ganzhi = chance();
  s.daily = chance();
  s.fixed = word() + " " + word();
  // The order matters little, but both steps are needed: two empty words leave a single space,
  // which becomes " 字" here and "字 字" on the next line. The space in the middle means the string
  // is never empty, so back() and front() are valid.
  if (s.fixed.back() == ' ') s.fixed += "字";
  if (s.fixed.front() == ' ') s.fixed = "字" + s.fixed;
  s.font = word();
  // Each range from here on must lie within the one the reader clamps to; a wider one would be cut
  // on reading and fail the property. The same holds for the whole numbers, such as pick(5) for a
  // theme capped at 4.
  s.bold = in_range(0, 1.5f);
  s.gap = in_range(1, 2);
  s.poster_mm = in_range(6, 30);
  s.single_mm = in_range(4, 30);
  s.screen_w = static_cast<uint32_t>(rng());
  s.screen_h = static_cast<uint32_t>(rng() % 5000);
  s.screen_px = in_range(16, 300);
  s.screen_theme = static_cast<uint32_t>(pick(5));
  s.coin_on = chance();
  s.link_on = chance();
  s.link_secs = in_range(0.2f, 5);
  s.notice_seen = chance();
  for (auto& v : s.center_mm) v = in_range(8, 250);
  s.radical = chance();
  s.ring_fill = chance();
  s.outer_on = chance();
  for (auto& v : s.outer_mm) v = in_range(8, 400);
  s.paper = in_range(0, 1);
  s.cosmos_on = chance();
  s.cosmos_cats = static_cast<uint32_t>(pick(1024));
  s.cosmos_mode = static_cast<uint32_t>(pick(3));
  s.cosmos_fixed = static_cast<uint32_t>(pick(26));
  s.cosmos_secs = in_range(10, 600);
  s.cosmos_bright = in_range(0, 1);
  s.cosmos_names = chance();
  s.halo = static_cast<uint32_t>(pick(3));
  s.halo_amt = in_range(0, 1);
  s.halo_len = in_range(0, 10);
  for (auto& list : s.circles) {
    const int n = pick(4);
    for (int i = 0; i < n; ++i) {
      // Positions are stored with four decimals, so only such values come back exactly.
      Circle c;
      // Dividing by 10000 gives the float nearest to a four-decimal number, and reading its text
      // gives that same float: 1234 becomes 0.1234, is written 0.1234 and returns unchanged. With
      // 10001 choices both 0 and 1 can occur.
      c.x = static_cast<float>(pick(10001)) / 10000.0f;
      c.y = static_cast<float>(pick(10001)) / 10000.0f;
      c.d = in_range(5, 250);
      c.text = plain_word();
      list.push_back(c);
    }
  }
  return s;
}

TEST(SettingsText, PropertyReadOfWriteGivesBackTheSettings) {
  // The fixed seed makes a failure repeatable with the same standard library. The check below
  // stops at the first mismatch and prints the file text that caused it.
  std::mt19937_64 rng(20240607);
  for (int i = 0; i < 2000; ++i) {
    const BoardSettings s = random_settings(rng);
    const std::string text = write_settings_text(s, true);
    ASSERT_EQ(read_settings_text(text), s) << text;
  }
}

// ---- [SECTION] Saving and loading the file in a folder ----

class SettingsFileTest : public ::testing::Test {
 protected:
  // dir_ refers to the path inside tmp_, and members are initialised in the order they are
  // declared, so tmp_ must stay first. Each test gets its own fixture object and with it its own
  // folder.
  test::TempDir tmp_;
  const std::filesystem::path& dir_ = tmp_.path();
};

TEST_F(SettingsFileTest, SaveWritesTheTextWithoutSeedAndLeavesNoTemporaryFile) {
  BoardSettings s(77);
  s.gap = 1.5f;
  // An empty result means success; a failure is returned as a text.
  ASSERT_EQ(save_settings_file(dir_, s), "");
  const std::string text = test::read_file(dir_ / test::u8("設定.ini"));
  EXPECT_EQ(text, write_settings_text(s, false));
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_)) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1u);
  BoardSettings back = load_settings_file(dir_);
  // The seed is not saved, so loading makes up a new one. It is set back to 77 before the whole
  // record is compared.
  back.seed = 77;
  EXPECT_EQ(back, s);
}

TEST_F(SettingsFileTest, SaveCreatesTheFolderAndReplacesTheFile) {
  // Neither of the two levels exists yet, so the first save must create both. The second finds the
  // file already there and has to replace it.
  const std::filesystem::path folder = dir_ / "a" / "b";
  BoardSettings s(1);
  ASSERT_EQ(save_settings_file(folder, s), "");
  s.mode = LayoutMode::Screen;
  ASSERT_EQ(save_settings_file(folder, s), "");
  EXPECT_EQ(load_settings_file(folder).mode, LayoutMode::Screen);
}

TEST_F(SettingsFileTest, SaveFailureIsAnErrorText) {
  // The folder's place is taken by a plain file.
  std::ofstream(dir_ / "blocked") << "x";
  const auto err = save_settings_file(dir_ / "blocked", BoardSettings(1));
  EXPECT_FALSE(err.empty());
}

TEST_F(SettingsFileTest, UnreadableOrNonUtf8FileGivesDefaults) {
  BoardSettings missing = load_settings_file(dir_);
  missing.seed = 0;
  EXPECT_EQ(missing, BoardSettings(0));

  // The mode line is valid, yet it must not take effect: one bad byte rejects the whole file. The
  // unnamed stream is closed at the end of this statement, so the bytes are on disk before the
  // load.
  std::ofstream(dir_ / test::u8("設定.ini"), std::ios::binary) << "mode=single\ncenter=\xFF\n";
  BoardSettings bad = load_settings_file(dir_);
  bad.seed = 0;
  EXPECT_EQ(bad, BoardSettings(0));

  // The file has to go first, as a folder cannot be created under a name that is taken.
  std::filesystem::remove(dir_ / test::u8("設定.ini"));
  std::filesystem::create_directory(dir_ / test::u8("設定.ini"));  // a folder in the file's place
  BoardSettings folder = load_settings_file(dir_);
  folder.seed = 0;
  EXPECT_EQ(folder, BoardSettings(0));
}

}  // namespace
}  // namespace lingban
