// Word sources: the word-library and common-character formats, the splitter, and the built-in data.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "gen/word_library.h"
#include "settings/text_syntax.h"

namespace lingban {
namespace {

std::string joined(const std::vector<Word>& words) {
  std::string out;
  for (const Word& w : words) {
    if (!out.empty()) out += ' ';
    out += word_to_utf8(w);
  }
  return out;
}

// A library as one line of text: "name[*]:word word|name:..." (* = life), then "!must must".
std::string describe(const WordLibrary& lib) {
  std::string out;
  for (const Topic& t : lib.topics) {
    if (!out.empty()) out += '|';
    out += t.name + (t.life ? "*" : "") + ":" + joined(t.words);
  }
  return out + "!" + joined(lib.must_appear);
}

TEST(WordLibraryParse, Table) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"@測試 生活\n家人 @@土地 平安", "測試*:家人 平安!土地"},
      {"@測試 生活\n家人 @@土地 平安\n@@媽祖 @@靈\n@另一個\n山川",
       "測試*:家人 平安|另一個:山川!土地 媽祖 靈"},
      // Must-appear words alone add no topic words.
      {"@@土地公 @@媽祖", "!土地公 媽祖"},
      // The same must-appear word under two topics is kept once; empty topic 甲 disappears.
      {"@甲\n@@平安\n@乙\n@@平安 山川", "乙:山川!平安"},
      // Word lines before any topic land in 未分類, which counts as daily life.
      {"家人 平安\n@甲\n山", "未分類*:家人 平安|甲:山!"},
      // A topic followed only by comments disappears.
      {"@甲\n# 只有註解 山川\n   # 縮排的註解\n@乙\n水", "乙:水!"},
      // Latin letters and digits make no word; CJK characters are kept from a mixed token.
      {"@甲\nabc123 媽祖abc x1 a林b小c", "甲:媽祖 林小!"},
      // Every separator cuts; full-width slash and bar do not.
      {"@甲\n一,二，三、四;五；六/七|八。九.十\t壹\v貳\f參\u00A0肆\u3000伍\u2028陸\u205F柒",
       "甲:一 二 三 四 五 六 七 八 九 十 壹 貳 參 肆 伍 陸 柒!"},
      {"@甲\n天／地｜人", "甲:天地人!"},
      // Life mark: any later token equal to 生活, separated by white space or commas.
      {"@甲 乙 生活\n山", "甲*:山!"},
      {"@甲,生活\n山", "甲*:山!"},
      {"@甲 生活好\n山", "甲:山!"},
      // The rest of a header line never becomes words.
      {"@甲 父母 生活\n兄弟", "甲*:兄弟!"},
      // A header preceded by must-appear tokens is still a header.
      {"@@媽祖 @甲 生活\n山", "甲*:山!媽祖"},
      // @名字 inside a word line is the word 名字.
      {"@甲\n家人 @名字", "甲:家人 名字!"},
      // Must-appear tokens without CJK are dropped; extra @ are ignored.
      {"@甲\n@@ @@abc @@@媽祖 山", "甲:山!媽祖"},
      // Duplicate words in a topic are kept; a second header of the same name is another topic.
      {"@甲\n山 山\n@甲\n水", "甲:山 山|甲:水!"},
      // A byte-order mark inside a word is dropped, at a line start it is skipped.
      {"@甲\n山\uFEFF川\n\uFEFF\uFEFF # 註解", "甲:山川!"},
      {"\uFEFF@甲\r\n山\r\n", "甲:山!"},
      {"", "!"},
      {"\n\n  \r\n", "!"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(describe(parse_word_library(c.text)), c.expected) << c.text;
  }
}

TEST(WordLibraryParse, ByteOrderMarkAndEveryLineEndParseLikePlainText) {
  const std::string plain = "# 頭\n@家人 生活\n父母，兄弟\n@@媽祖\n\n@動物\n小狗 貓咪\n";
  const std::string common = "# 的一是\n天地\n# 人\n玄黃\n";
  // Each line end replaced by CR LF (Windows) or a lone CR (old Mac editors).
  const auto with_line_end = [](const std::string& text, std::string_view end) {
    std::string out;
    for (char ch : text) {
      if (ch == '\n') {
        out += end;
      } else {
        out += ch;
      }
    }
    return out;
  };
  const WordLibrary a = parse_word_library(plain);
  EXPECT_EQ(describe(a), "家人*:父母 兄弟|動物:小狗 貓咪!媽祖");
  EXPECT_EQ(word_to_utf8(parse_common_chars(common)), "天地玄黃");
  EXPECT_EQ(describe(parse_word_library("\xEF\xBB\xBF" + plain)), describe(a));
  for (std::string_view end : {"\r\n", "\r"}) {
    EXPECT_EQ(describe(parse_word_library("\xEF\xBB\xBF" + with_line_end(plain, end))), describe(a)) << end.size();
    EXPECT_EQ(word_to_utf8(parse_common_chars(with_line_end(common, end))), "天地玄黃") << end.size();
  }
}

TEST(WordLibraryParse, MalformedBytesDoNotBreakParsing) {
  // Malformed sequences count as non-CJK characters.
  EXPECT_EQ(describe(parse_word_library("@甲\n山\xFF\xC0川 \xE4\xB8 水\xF4\x90\x80\x80")), "甲:山川 水!");
}

TEST(SplitWords, Table) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"林小明 問事", "林小明 問事"},
      {"", ""},
      {"abc 123 ,,, 。", ""},
      {"  林小明，，問事、\n", "林小明 問事"},
      {"@名字", "名字"},
      {"ｱ林かな小", "林小"},
      {"靈", "靈"},
  };
  for (const Case& c : cases) EXPECT_EQ(joined(split_words(c.text)), c.expected) << c.text;
}

TEST(CjkAndSeparators, RangeBoundaries) {
  const uint32_t cjk[] = {0x3400, 0x4DBF, 0x4E00, 0x9FFF, 0xF900, 0xFAFF, 0x20000, 0x2FFFF, 0x30000, 0x323AF};
  const uint32_t other[] = {0x33FF, 0x4DC0, 0x4DFF, 0xA000, 0xF8FF, 0xFB00, 0x1FFFF, 0x323B0, 0xF0000,
                            0x3042, 0xFF21, '0', 'a', 0x3000};
  for (uint32_t cp : cjk) EXPECT_TRUE(is_cjk(cp)) << std::hex << cp;
  for (uint32_t cp : other) EXPECT_FALSE(is_cjk(cp)) << std::hex << cp;

  const uint32_t seps[] = {'\t', '\n', '\v', '\f', '\r', ' ', 0x85, 0xA0, 0x1680, 0x2000, 0x200A,
                           0x2028, 0x2029, 0x202F, 0x205F, 0x3000, ',', 0xFF0C, 0x3001, ';',
                           0xFF1B, '/', '|', 0x3002, '.'};
  const uint32_t not_seps[] = {0xFF0F, 0xFF5C, 0x200B, 0xFEFF, 0x1F, '-', '@', '#', 0x4E00, 0x180E};
  for (uint32_t cp : seps) EXPECT_TRUE(is_separator(cp)) << std::hex << cp;
  for (uint32_t cp : not_seps) EXPECT_FALSE(is_separator(cp)) << std::hex << cp;
}

TEST(Utf8, ValidationAndRoundTrip) {
  EXPECT_TRUE(is_well_formed_utf8(""));
  EXPECT_TRUE(is_well_formed_utf8("abc 詞庫 \xF0\xA0\x80\x80"));
  const char* bad[] = {"\xFF", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                       "\xE8\xA9", "a\x80"};
  for (const char* s : bad) EXPECT_FALSE(is_well_formed_utf8(s)) << s;
  const std::vector<uint32_t> cps = {'a', 0xE9, 0x8A5E, 0x20000, 0x10FFFF};
  EXPECT_EQ(utf8_code_points(word_to_utf8(cps)), cps);
  EXPECT_EQ(utf8_code_points("\xFF" "a"), (std::vector<uint32_t>{0xFFFD, 'a'}));
}

TEST(CommonChars, FirstOccurrenceOnlyCommentsAndNoise) {
  EXPECT_EQ(word_to_utf8(parse_common_chars(
                "# 註解：的的的\n的一是，的 abc 123\n\xEF\xBB\xBF  一是不了 人人。\n   # 人我在\r\n我")),
            "的一是不了人我");
  EXPECT_TRUE(parse_common_chars("").empty());
}

// ---- Built-in data ----------------------------------------------------------------------------

TEST(BuiltinLibrary, TopicsSizesLifeMarksAndFirstWords) {
  struct Row {
    const char* name;
    bool life;
    size_t size;
    const char* first;
  };
  const Row rows[] = {
      {"家人親情", true, 48, "父母 祖父 祖母 外婆"}, {"情緒心情", true, 48, "快樂 開心 難過 傷心"},
      {"感情婚姻", true, 32, "戀愛 男友 女友 對象"}, {"吉凶命運", false, 48, "吉祥 平安 順利 好運"},
      {"民俗信仰", false, 52, "土地公 福德 媽祖 關公"}, {"靈界通靈", false, 47, "靈魂 鬼魂 冤親 債主"},
      {"時間節日", true, 48, "今天 明天 昨天 早上"}, {"數目", false, 28, "一次 兩個 三天 四年"},
      {"方位地方", true, 48, "東方 西邊 南部 北部"}, {"台灣地名", false, 31, "台北 台中 高雄 台南"},
      {"身體健康", true, 48, "頭痛 肚子 眼睛 耳朵"}, {"工作金錢", true, 48, "工作 上班 下班 老闆"},
      {"學業考試", true, 32, "考試 讀書 功課 成績"}, {"日常起居", true, 48, "吃飯 睡覺 洗澡 喝水"},
      {"飲食", true, 48, "早餐 午餐 晚餐 宵夜"},     {"自然天象", true, 48, "太陽 月亮 星星 天空"},
      {"動物", false, 42, "小狗 貓咪 老鼠 牛羊"},     {"動作行為", true, 48, "走路 跑步 跳舞 唱歌"},
      {"回應用語", true, 32, "是的 不是 可以 不行"}, {"顏色形狀", false, 26, "紅色 黃色 藍色 綠色"},
      {"人物職業", true, 32, "朋友 鄰居 客人 警察"}, {"交通旅行", true, 32, "旅行 出國 飛機 火車"},
      {"五行八卦", false, 32, "金木 水火 土石 乾坤"}, {"品德修養", false, 32, "誠實 善良 勇敢 慈悲"},
      {"物品器具", true, 32, "杯子 碗盤 筷子 湯匙"}, {"問題提問", true, 15, "什麼 為何 怎麼 哪裡"},
  };
  const WordLibrary lib = builtin_word_sources();
  ASSERT_EQ(lib.topics.size(), std::size(rows));
  EXPECT_EQ(total_words(lib), 1025u);
  EXPECT_TRUE(lib.must_appear.empty());
  EXPECT_FALSE(lib.custom);
  size_t two_char = 0;
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Topic& t = lib.topics[i];
    EXPECT_EQ(t.name, rows[i].name);
    EXPECT_EQ(t.life, rows[i].life) << t.name;
    EXPECT_EQ(t.words.size(), rows[i].size) << t.name;
    ASSERT_GE(t.words.size(), 4u);
    EXPECT_EQ(joined({t.words.begin(), t.words.begin() + 4}), rows[i].first) << t.name;
    EXPECT_EQ(std::set<Word>(t.words.begin(), t.words.end()).size(), t.words.size())
        << "duplicate word in " << t.name;
    for (const Word& w : t.words) two_char += w.size() == 2;
  }
  EXPECT_GT(two_char, 1025u * 9 / 10);
}

TEST(BuiltinLibrary, HeaderDocumentsTheFormat) {
  const std::string_view text = builtin_word_library_text();
  const char* lines[] = {
      "# 澄曜-雲箋靈板 — 詞庫",
      "#   @主題名稱            開始一個新主題",
      "#   @主題名稱 生活        這個主題也算「生活用語」（字庫選生活用語時只用這些）",
      "#   其餘每行放詞，用空白或逗號隔開",
      "#   # 開頭的是註解",
      "#   @@詞                 詞前面加兩個 @＝每張盤面都一定會出現（單字也可以，例如 @@靈）",
      "#                        詞會拆成單字、打亂順序，散在盤面某一區的附近幾格（不連在一起，但不會離太遠）；",
      "#                        整張盤面已經出現過的字不會再出現（例如 財神 的「神」已在 土地神明 出現過）。",
      "#                        ⚠️ 必出的詞太多、盤面放不下時，排不下的會被略過。",
      "# 程式產生文字時，會先在同一個主題裡連著挑幾個詞（字和字之間有牽連），",
      "# 偶爾跳到相鄰的主題、偶爾插一個單字（保留隨機性）。",
      "# 同一張紙上的字盡量不重複：一個詞只要有字已經用過，就整個跳過。",
      "# 想自己改：在程式裡按「匯出詞庫來改」，改好存檔後程式會自動改用你的版本。",
  };
  // The lines appear whole and in order, all before the first topic.
  std::vector<std::string_view> file_lines;
  for (size_t pos = 0; pos < text.size();) {
    const size_t nl = std::min(text.find('\n', pos), text.size());
    file_lines.push_back(text.substr(pos, nl - pos));
    pos = nl + 1;
  }
  size_t at = 0;
  for (const char* line : lines) {
    while (at < file_lines.size() && file_lines[at] != line) ++at;
    ASSERT_LT(at, file_lines.size()) << "missing or out of order: " << line;
    ++at;
  }
  for (size_t i = 0; i < at; ++i) EXPECT_TRUE(file_lines[i].starts_with("#")) << file_lines[i];
  EXPECT_EQ(file_lines[1], lines[0]);
  EXPECT_FALSE(text.starts_with("\xEF\xBB\xBF"));
}

TEST(BuiltinLibrary, NoSpecificReligiousTerms) {
  const char* terms[] = {"菩薩", "觀音", "佛祖", "如來", "彌勒", "地藏", "阿彌陀", "念佛",
                         "誦經", "耶穌", "上帝", "天堂", "布施", "持戒", "業障", "功德"};
  const std::string_view text = builtin_word_library_text();
  for (const char* term : terms) EXPECT_EQ(text.find(term), std::string_view::npos) << term;
}

TEST(BuiltinCommonChars, CountsAndOrder) {
  const std::string_view text = builtin_common_chars_text();
  EXPECT_TRUE(text.starts_with(
      "# 雲箋靈板 — 常用字（大致依使用頻率排列，越前面越常用）\n"
      "# 詞庫的詞挑完、或要插入隨機單字時，從這裡挑；越前面的字越容易被挑到。\n"
      "# 重複的字、標點、英數會自動略過，可以放心增刪。\n"));
  size_t with_repeats = 0;
  for (uint32_t cp : utf8_code_points(text.substr(text.find("\n的") + 1))) with_repeats += is_cjk(cp);
  EXPECT_EQ(with_repeats, 1251u);

  const std::vector<uint32_t> chars = builtin_word_sources().common_chars;
  EXPECT_EQ(chars.size(), 1194u);
  EXPECT_EQ(std::set<uint32_t>(chars.begin(), chars.end()).size(), chars.size());
  const std::string prefix =
      "的一是不了人我在有他這中大來上國個到說們為子和你地出道也時年得就那要下以生會自著去之過家學對可她裡"
      "後小麼心多天而能好都然沒日於起還發成事只作當想看文無開手十用主行方又如前所本見經頭面公同三已老從"
      "動兩長知民樣現分將外但身些與高意進把法此實回二";
  EXPECT_TRUE(word_to_utf8(chars).starts_with(prefix));
  // Every common character is a Traditional character of the Big5 frequently-used block.
  const std::vector<uint32_t> big5 = big5_fill(BIG5_FILL_TOTAL);
  const std::set<uint32_t> big5_set(big5.begin(), big5.end());
  size_t outside = 0;
  for (uint32_t cp : chars) outside += big5_set.count(cp) == 0;
  EXPECT_EQ(outside, 0u);
}

TEST(BuiltinBig5, FiveThousandFourHundredOneInCodeOrder) {
  const std::vector<uint32_t> all = big5_fill(100000);
  ASSERT_EQ(all.size(), BIG5_FILL_TOTAL);
  EXPECT_EQ(std::set<uint32_t>(all.begin(), all.end()).size(), all.size());
  for (uint32_t cp : all) ASSERT_TRUE(is_cjk(cp)) << std::hex << cp;
  // A440 一 … A44E 刁; A4FE 丙 ends the first lead byte and A540 世 starts the next;
  // C67E 籲 closes the list.
  EXPECT_TRUE(word_to_utf8(all).starts_with("一乙丁七乃九了二人儿入八几刀刁"));
  EXPECT_EQ(all.back(), 0x7C72u);
  EXPECT_EQ(all[156], U'丙');
  EXPECT_EQ(all[157], U'世');
  EXPECT_EQ(big5_fill().size(), BIG5_FILL_USED);
  EXPECT_EQ(big5_fill(), std::vector<uint32_t>(all.begin(), all.begin() + BIG5_FILL_USED));
  EXPECT_TRUE(big5_fill(0).empty());
}

// The place beside the program as the texts name it: the program is lingban.exe only on Windows.
#ifdef _WIN32
constexpr const char* BESIDE = "exe 旁";
#else
constexpr const char* BESIDE = "程式旁";
#endif

TEST(StatusTexts, CountsAndSource) {
  WordLibrary lib = builtin_word_sources();
  EXPECT_EQ(word_sources_ready_status(lib), "就緒。詞庫 26 個主題、1025 個詞、常用字 1194 個、必出詞 0 個");
  EXPECT_EQ(word_sources_reload_status(lib), "已讀取內建詞庫：26 個主題、1025 個詞、常用字 1194 個、必出詞 0 個");
  EXPECT_EQ(word_sources_in_use_text(lib), "目前用：內建詞庫");
  lib.custom = true;
  lib.library_from_file = true;
  lib.must_appear.push_back({U'靈'});
  EXPECT_EQ(word_sources_reload_status(lib), "已讀取自訂詞庫：26 個主題、1025 個詞、常用字 1194 個、必出詞 1 個");
  EXPECT_EQ(word_sources_in_use_text(lib), std::string("目前用：自訂詞庫（") + BESIDE + "的檔案）");
  // An installed copy's files are in its XDG data folder: the text names it.
  EXPECT_EQ(word_sources_in_use_text(lib, "/home/me/.local/share/lingban"),
            "目前用：自訂詞庫（/home/me/.local/share/lingban 裡的檔案）");
  // Only 常用字.txt came from disk: the line does not call the library custom.
  lib.library_from_file = false;
  EXPECT_EQ(word_sources_in_use_text(lib), std::string("目前用：內建詞庫、自訂常用字（") + BESIDE + "的檔案）");
  lib.custom = false;
  EXPECT_EQ(word_sources_in_use_text(lib, "/home/me/.local/share/lingban"), "目前用：內建詞庫");
  // Notes about the files follow the counts in both status texts.
  lib.notes = {"詞庫.txt 是 Big5 編碼，已轉成 UTF-8 讀取", "常用字.txt 無法讀取"};
  EXPECT_EQ(word_sources_ready_status(lib), "就緒。詞庫 26 個主題、1025 個詞、常用字 1194 個、必出詞 1 個"
                                            "；詞庫.txt 是 Big5 編碼，已轉成 UTF-8 讀取；常用字.txt 無法讀取");
  EXPECT_EQ(word_sources_reload_status(lib), "已讀取內建詞庫：26 個主題、1025 個詞、常用字 1194 個、必出詞 1 個"
                                             "；詞庫.txt 是 Big5 編碼，已轉成 UTF-8 讀取；常用字.txt 無法讀取");
}

}  // namespace
}  // namespace lingban
