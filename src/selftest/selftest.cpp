// The self-check runner and its table of checks.
#include "selftest/selftest.h"

#include <exception>
#include <iostream>
#include <string>

#include "selftest/checks.h"

namespace lingban {

namespace selftest {

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. Its order is the order of running and printing.
const std::vector<Check>& check_table() {
  static const std::vector<Check> table = {
      {"內建詞庫", check_builtin_library},
      {"內建常用字", check_builtin_common},
      {"生活用語主題", check_life_topics},
      {"載入字型", check_font_loads},
      {"常用字都有字形", check_common_glyphs},
      {"900 字不重複", check_900_distinct},
      {"同種子結果相同", check_same_seed},
      {"字不夠時允許重複", check_repeats_allowed},
      {"亂數排字約四千字不重複", check_4000_distinct},
      {"字與字有牽連", check_words_linked},
      {"自訂詞會完整出現", check_reserved_words},
      {"詞庫 @@ 必出詞解析", check_must_parse},
      {"@@ 必出詞每張都出現", check_must_every_board},
      {"28 個必出詞打散", check_must_scattered},
      {"大圓盤", check_poster},
      {"內圈連貫字串", check_fixed_runs},
      {"大圓盤中心是白圈黑點", check_poster_centre},
      {"大圓盤字不重複", check_poster_distinct},
      {"單張 A4 方格", check_single_grid},
      {"單張方格中心本位圈", check_single_grid_centre},
      {"方格從中心往外排", check_grid_outward},
      {"全螢幕方格", check_screen_grid},
      {"全螢幕中心本位圈、圈內沒有字", check_screen_grid_centre},
      {"全螢幕圓盤中心是白圈黑點", check_screen_disc_centre},
      {"中心圓大小可調", check_centre_size},
      {"依部首有序亂數", check_radical_order},
      {"自訂圓圈（避開、圈內字、不重複）", check_custom_circles},
      {"以圓輻射填滿空白", check_ring_fill},
      {"方格四角字（擺正、不壓字）", check_grid_corners},
      {"記住的配置存讀一致", check_saved_config},
      {"背景紙張濃度（消失→飽和）", check_paper_strength},
      {"宇宙景色與著色器編號一致", check_cosmos_text},
      {"中心外圈（圈裡不放字、把字往外推）", check_outer_ring},
      {"隨機擺放圓圈", check_arrange_circles},
      {"指到字", check_hit_test},
      {"智慧連詞", check_word_links},
      {"PDF 四頁", check_pdf_pages},
      {"內建詞庫無特定宗教用語", check_no_religious_terms},
  };
  return table;
}

}  // namespace selftest

int run_selftest(std::ostream& out) {
  using namespace selftest;
  // One context serves the whole run, so the font is loaded once and later checks reuse remembered
  // texts and boards. It is built outside the try block below, so an exception from its
  // constructor leaves this function instead of becoming a failed check.
  Context ctx;
  size_t failed = 0;
  const auto& table = check_table();
  for (const Check& check : table) {
    CheckResult r;
    // Catching inside the loop turns an exception into one failed line and lets the remaining
    // checks run. Only types derived from std::exception are caught.
    try {
      r = check.run(ctx);
    } catch (const std::exception& e) {
      r = {false, std::string("例外：") + e.what()};
    }
    if (!r.ok) ++failed;
    // Both marks are five characters wide, so the labels line up. Flushing after each line keeps
    // finished results visible if a later check ends the program.
    out << (r.ok ? "[OK] " : "[X]  ") << check.label << "  " << r.detail << '\n' << std::flush;
  }
  out << table.size() << " 項檢查，" << failed << " 項失敗\n" << std::flush;
  return failed == 0 ? 0 : 1;
}

int run_selftest() { return run_selftest(std::cout); }

}  // namespace lingban
