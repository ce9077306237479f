// Batch export from the command line: the report, the files, determinism, and bad input.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/error_text.h"
#include "settings/text_syntax.h"
#include "raster/png_io.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace lingban {
namespace {

using test::read_file;
using test::RunResult;
using test::TempDir;

// Runs the program with arguments (no shell), in `cwd` when given, capturing standard output.
RunResult run(const std::vector<std::string>& args, const std::string& exe = LINGBAN_EXE,
              const std::string& cwd = "") {
  test::RunOptions options;
  options.err = test::RunOptions::Stderr::Discard;
  options.cwd = cwd;
  return test::run_program(exe, args, options);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The report without its timing (the last line's seconds).
std::string without_seconds(const std::string& report) {
  return std::regex_replace(report, std::regex("（[0-9]+\\.[0-9]{2} 秒）"), "（秒）");
}

std::string seed_of(const std::string& report) {
  std::smatch m;
  return std::regex_search(report, m, std::regex("（種子 ([0-9]+)）")) ? m[1].str() : "";
}

bool has_line_starting(const std::string& report, const std::string& prefix) {
  for (const std::string& l : lines_of(report)) {
    if (l.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

TEST(Batch, MissingOut) {
  for (const auto& args : std::vector<std::vector<std::string>>{{"--export", "single"}, {"--export", "single", "--out"}}) {
    const RunResult r = run(args);
    EXPECT_EQ(r.out, "缺少 --out\n");
    EXPECT_EQ(r.status, 2);
  }
}

TEST(Batch, SameSeedSameReportAndFiles) {
  TempDir dir;
  const RunResult a = run({"--export", "single", "--out", dir / "a.pdf", "--seed", "42", "--text", dir / "a.txt"});
  const RunResult b = run({"--export", "single", "--out", dir / "a2.pdf", "--seed", "42", "--text", dir / "b.txt"});
  ASSERT_EQ(a.status, 0) << a.out;
  ASSERT_EQ(b.status, 0) << b.out;
  const auto la = lines_of(a.out), lb = lines_of(b.out);
  ASSERT_EQ(la.size(), 3u) << a.out;
  EXPECT_EQ(la[0], lb[0]);
  EXPECT_EQ(la[1], lb[1]);
  EXPECT_TRUE(std::regex_match(la[2], std::regex("已輸出 .*/a\\.pdf（[0-9]+\\.[0-9]{2} 秒）"))) << la[2];
  EXPECT_TRUE(std::regex_match(la[0], std::regex("字型 .+，盤面 [0-9]+ 字（種子 42）"))) << la[0];
  const std::string pdf = read_file(dir / "a.pdf");
  EXPECT_EQ(pdf.rfind("%PDF-1.4", 0), 0u);
  EXPECT_TRUE(pdf == read_file(dir / "a2.pdf"));
  // The text file holds the whole board text; the report shows its first 120 characters.
  const std::string text = read_file(dir / "a.txt");
  EXPECT_EQ(text, read_file(dir / "b.txt"));
  EXPECT_EQ(text.rfind("神仙聖真", 0), 0u);
  EXPECT_EQ(la[1].rfind("前 120 字：", 0), 0u);
  const std::string head = la[1].substr(std::string("前 120 字：").size());
  EXPECT_EQ(text.rfind(head, 0), 0u);
  EXPECT_EQ(head.size(), 120u * 3);  // 120 CJK characters, three bytes each
  EXPECT_FALSE(has_line_starting(a.out, "@@"));  // the built-in library has no must-appear words

  const RunResult s1 = run({"--export", "screen", "--out", dir / "s1.png", "--seed", "42", "--w", "640", "--h", "360"});
  const RunResult s2 = run({"--export", "screen", "--out", dir / "s2.png", "--seed", "42", "--w", "640", "--h", "360"});
  ASSERT_EQ(s1.status, 0) << s1.out;
  EXPECT_TRUE(read_file(dir / "s1.png") == read_file(dir / "s2.png"));
}

TEST(Batch, SeedSyntax) {
  TempDir dir;
  const RunResult plus = run({"--export", "screen", "--out", dir / "p.png", "--seed", "+42", "--w", "640", "--h", "360"});
  const RunResult plain = run({"--export", "screen", "--out", dir / "q.png", "--seed", "42", "--w", "640", "--h", "360"});
  EXPECT_EQ(seed_of(plus.out), "42");
  EXPECT_EQ(without_seconds(lines_of(plus.out)[1]), without_seconds(lines_of(plain.out)[1]));
  for (const std::string bad : {"-1", "4x", "", " 42"}) {
    const RunResult r1 = run({"--export", "screen", "--out", dir / "r.png", "--seed", bad, "--w", "320", "--h", "240"});
    const RunResult r2 = run({"--export", "screen", "--out", dir / "r.png", "--seed", bad, "--w", "320", "--h", "240"});
    ASSERT_EQ(r1.status, 0) << r1.out;
    EXPECT_NE(seed_of(r1.out), "42");
    EXPECT_NE(seed_of(r1.out), seed_of(r2.out)) << "'" << bad << "'";
  }
}

TEST(Batch, CircleListKeepsOnlyWellFormedItems) {
  TempDir dir;
  auto board = [&](const std::string& name, const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"--export", "screen", "--out", dir / name, "--seed", "7", "--grid",
                                     "--w", "800", "--h", "600", "--text", dir / (name + ".txt")};
    args.insert(args.end(), extra.begin(), extra.end());
    const RunResult r = run(args);
    EXPECT_EQ(r.status, 0) << r.out;
    return read_file(dir / name);
  };
  const std::string three = board("three.png", {"--circle", " 0.5 ,\u30000.5, 30,是;一個詞;0.2,0.2,20,否,多"});
  const std::string one = board("one.png", {"--circle", "0.5,0.5,30,是"});
  const std::string none = board("none.png", {});
  EXPECT_TRUE(three == one);
  EXPECT_FALSE(one == none);
  EXPECT_EQ(read_file(dir / "one.png.txt").find("是"), std::string::npos);
}

TEST(Batch, ArrangePatterns) {
  TempDir dir;
  const std::string circles = "0.5,0.5,22,是;0.5,0.5,22,否;0.5,0.5,22,吉;0.5,0.5,22,凶";
  const RunResult none = run({"--export", "single", "--out", dir / "n.png", "--seed", "5", "--circle", circles});
  const RunResult nine =
      run({"--export", "single", "--out", dir / "m.png", "--seed", "5", "--circle", circles, "--arrange", "9"});
  ASSERT_EQ(nine.status, 0) << nine.out;
  EXPECT_FALSE(has_line_starting(nine.out, "排法："));
  EXPECT_TRUE(read_file(dir / "n_1.png") == read_file(dir / "m_1.png"));
  const RunResult ring =
      run({"--export", "single", "--out", dir / "r.png", "--seed", "5", "--circle", circles, "--arrange", "0"});
  ASSERT_EQ(ring.status, 0) << ring.out;
  EXPECT_EQ(lines_of(ring.out)[0], "排法：環繞一圈");
  EXPECT_FALSE(read_file(dir / "r_1.png") == read_file(dir / "n_1.png"));
  // The two rows are named by where they stand: left and right of the centre on a wide board.
  struct RowsCase {
    std::vector<std::string> product;
    const char* name;
  };
  const RowsCase rows[] = {{{"single"}, "排法：上下兩排"},
                           {{"screen", "--w", "1920", "--h", "1080"}, "排法：左右兩排"},
                           {{"screen", "--w", "1080", "--h", "1920"}, "排法：上下兩排"}};
  for (const RowsCase& c : rows) {
    std::vector<std::string> args = {"--export"};
    args.insert(args.end(), c.product.begin(), c.product.end());
    args.insert(args.end(), {"--out", dir / "rows.png", "--seed", "5", "--circle", circles, "--arrange", "5"});
    const RunResult two = run(args);
    ASSERT_EQ(two.status, 0) << two.out;
    EXPECT_EQ(lines_of(two.out)[0], c.name) << c.product[0] << " " << two.out;
  }
  // Without circles nothing can be arranged: no line.
  const RunResult empty = run({"--export", "single", "--out", dir / "e.png", "--seed", "5", "--arrange", "0"});
  EXPECT_FALSE(has_line_starting(empty.out, "排法："));
}

TEST(Batch, PaperPngSheetsAreNumbered) {
  TempDir dir;
  const RunResult single = run({"--export", "single", "--out", dir / "X.PNG", "--seed", "3"});
  ASSERT_EQ(single.status, 0) << single.out;
  EXPECT_TRUE(fs::exists(dir / "X_1.png"));
  EXPECT_FALSE(fs::exists(dir / "X.PNG"));
  // The report names the file written, not the name asked for.
  EXPECT_EQ(lines_of(single.out).back().rfind("已輸出 " + (dir / "X_1.png") + "（", 0), 0u) << single.out;
  Image sheet;
  ASSERT_EQ(read_png(dir / "X_1.png", sheet), "");
  EXPECT_EQ(sheet.width, 1240u);
  EXPECT_EQ(sheet.height, 1754u);

  const RunResult poster = run({"--export", "poster", "--out", dir / "P.Png", "--seed", "3"});
  ASSERT_EQ(poster.status, 0) << poster.out;
  for (int n = 1; n <= 4; ++n) EXPECT_TRUE(fs::exists(dir / ("P_" + std::to_string(n) + ".png"))) << n;
  EXPECT_EQ(lines_of(poster.out).back().rfind("已輸出 " + (dir / "P_1.png") + "、" + (dir / "P_2.png") + "、" +
                                                  (dir / "P_3.png") + "、" + (dir / "P_4.png") + "（", 0), 0u)
      << poster.out;
  EXPECT_FALSE(fs::exists(dir / "P_5.png"));
}

TEST(Batch, ScreenModeAlwaysWritesPng) {
  TempDir dir;
  const RunResult r = run({"--export", "screen", "--out", dir / "x.img", "--w", "0", "--h", "0", "--paper", "0"});
  ASSERT_EQ(r.status, 0) << r.out;
  Image png;
  ASSERT_EQ(read_png(dir / "x.img", png), "");
  EXPECT_EQ(png.width, 320u);  // the board area is at least 320 × 240
  EXPECT_EQ(png.height, 240u);
  EXPECT_EQ(png.pixel(0, 0)[3], 0);  // paper strength 0: transparent background
}

// A ".pdf" name for the full-screen board, which is always a PNG image, is refused like
// "--vector" with a PNG name: a bad command line, nothing written.
TEST(Batch, ScreenBoardRefusesAPdfName) {
  TempDir dir;
  for (const std::string name : {"s.pdf", "S.PDF"}) {
    const RunResult r = run({"--export", "screen", "--out", dir / name, "--w", "320", "--h", "240"});
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_EQ(r.out, "失敗：全螢幕盤面只輸出 PNG 圖檔，--out 不能用 .pdf 結尾\n");
    EXPECT_FALSE(fs::exists(dir / name));
  }
}

// Values the program replaces or leaves out are named on standard output with what was used.
TEST(Batch, ReplacedValuesAreNoted) {
  TempDir dir;
  struct Case {
    std::vector<std::string> args;  // after "--export {mode} --out {dir}/n.png --seed 9" unless "--seed" given
    const char* mode;
    std::vector<std::string> notes;  // line starts that must be in the report
  };
  const Case cases[] = {
      {{"--circle", "0.5,0.5,5000,是"}, "single", {"註：圓圈「是」直徑 5000 mm 放不下，實際用 "}},
      {{"--circle", "0.5,0.5,5000,是"}, "poster", {"註：圓圈「是」直徑 5000 mm 放不下，實際用 250.0 mm"}},
      {{"--circle", "0.3，0.3，20，是;0.7、0.7、20、否"}, "single", {}},
      {{"--circle", "abc;0.5,0.5,20,是"}, "single", {"註：--circle 有 1 項看不懂，沒有用（每項要寫成 x,y,直徑,文字，例如 0.5,0.5,30,是）：「abc」"}},
      {{"--circle", ""}, "single", {"註：--circle 沒有內容，沒有加上圓圈"}},
      {{"--circle", "0.5,0.5,20,"}, "single", {"註：有 1 個圓圈沒有文字，畫成空白圓圈"}},
      {{"--seed", "-1"}, "single", {"註：種子「-1」不能用（要 0 到 18446744073709551615 的十進位整數），改用 "}},
      {{"--seed", "0x10"}, "single", {"註：種子「0x10」不能用"}},
      {{"--seed", "18446744073709551616"}, "single", {"註：種子「18446744073709551616」不能用"}},
      {{"--w", "100", "--h", "abc"}, "screen", {"註：--w 100 小於最小的 320，實際用 320", "註：--h「abc」不是整數，實際用 1080"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--export", c.mode, "--out", dir / "n.png"};
    if (std::find(c.args.begin(), c.args.end(), "--seed") == c.args.end()) args.insert(args.end(), {"--seed", "9"});
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = run(args);
    const std::string label = c.args[0] + " " + c.args[1];
    EXPECT_EQ(r.status, 0) << label << "\n" << r.out;
    for (const std::string& note : c.notes) EXPECT_TRUE(has_line_starting(r.out, note)) << label << "\n" << r.out;
    if (c.notes.empty()) {
      EXPECT_FALSE(has_line_starting(r.out, "註：")) << label << "\n" << r.out;
    }
    // A board left without characters is never passed over in silence.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex("盤面 ([0-9]+) 字"))) << r.out;
    EXPECT_EQ(m[1].str() == "0", has_line_starting(r.out, "註：盤面上沒有位置可以放字")) << label << "\n" << r.out;
    if (std::string(c.mode) == "poster") {
      EXPECT_GT(std::stoul(m[1].str()), 0u) << label;  // a 250 mm circle leaves room on the poster
    }
    // The seed the note names is the one used.
    if (c.args[0] == "--seed") {
      ASSERT_TRUE(std::regex_search(r.out, m, std::regex("改用 ([0-9]+)\n"))) << r.out;
      EXPECT_EQ(m[1].str(), seed_of(r.out));
    }
  }
  // Full-width separators give the same board as commas.
  auto board = [&](const std::string& name, const std::string& circles) {
    const RunResult r = run({"--export", "screen", "--out", dir / name, "--seed", "7", "--w", "800", "--h", "600",
                             "--circle", circles});
    EXPECT_EQ(r.status, 0) << r.out;
    return read_file(dir / name);
  };
  const std::string ascii = board("a.png", "0.3,0.3,20,是;0.7,0.7,20,否");
  EXPECT_TRUE(board("w.png", "0.3，0.3，20，是;0.7、0.7、20、否") == ascii);
  EXPECT_FALSE(board("none.png", "") == ascii);
}

TEST(Batch, WriteFailuresAreReported) {
  TempDir dir;
  const std::string target = dir / "no_such_folder/x.pdf";
  const RunResult r = run({"--export", "single", "--out", target, "--seed", "1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(has_line_starting(r.out, "失敗：無法建立 " + target + "：")) << r.out;
  EXPECT_FALSE(has_line_starting(r.out, "已輸出"));
  // A folder in the way of the output file.
  fs::create_directories(dir / "taken.pdf");
  const RunResult f = run({"--export", "single", "--out", dir / "taken.pdf", "--seed", "1"});
  EXPECT_EQ(f.status, 1);
  EXPECT_TRUE(has_line_starting(f.out, "失敗：無法建立 ")) << f.out;
  EXPECT_TRUE(fs::is_directory(dir / "taken.pdf"));
}

// Standard output as the output ("-" as Unix tools take it, its names under /dev and /proc, or
// the very file it was sent to): the file holds the PDF alone and the report goes to standard
// error.
TEST(Batch, OutputOnStandardOutputKeepsTheReportOutOfIt) {
  TempDir dir;
  const std::string sent_to = dir / "stdout.pdf";
  for (const std::string& out : {std::string("-"), std::string("/dev/stdout"), std::string("/proc/self/fd/1"), sent_to}) {
    test::RunOptions options;
    options.cwd = dir.path().string();
    options.out_file = sent_to;
    options.err_file = dir / "stderr.txt";
    const RunResult r = test::run_program(LINGBAN_EXE, {"--export", "single", "--out", out, "--seed", "4"}, options);
    const std::string pdf = read_file(sent_to), report = read_file(dir / "stderr.txt");
    EXPECT_EQ(r.status, 0) << out << ": " << report;
    EXPECT_EQ(pdf.rfind("%PDF-1.4", 0), 0u) << out;
    EXPECT_TRUE(pdf.ends_with("%%EOF\n")) << out;
    EXPECT_EQ(pdf.find("已輸出"), std::string::npos) << out;
    EXPECT_EQ(pdf.find("前 120 字："), std::string::npos) << out;
    EXPECT_TRUE(has_line_starting(report, "前 120 字：")) << out << ": " << report;
    EXPECT_TRUE(has_line_starting(report, "已輸出 " + out + "（")) << out << ": " << report;
    EXPECT_EQ(dir.entries(), 2u) << out;  // no file named "-", no temporary file
  }
}

// A reader that goes away: the program is not ended by SIGPIPE but says it failed, with status
// 1, and leaves no temporary file, whether the output or the report went into that pipe.
TEST(Batch, ReaderThatClosesThePipeIsAFailure) {
  TempDir dir;
  fs::create_directory(dir.path() / "tmp");
  struct Case {
    std::vector<std::string> args;
    std::string failure;
  };
  const Case cases[] = {
      {{"--export", "single", "--out", "-", "--seed", "5"}, "失敗：無法建立 /dev/stdout：" + error_text(EPIPE)},
      {{"--export", "screen", "--w", "320", "--h", "240", "--out", dir / "s.png"}, "失敗：無法寫出報告：" + error_text(EPIPE)},
  };
  for (const Case& c : cases) {
    test::RunOptions options;
    options.cwd = dir.path().string();
    options.out_broken_pipe = true;
    options.err_file = dir / "stderr.txt";
    options.env = {{"TMPDIR", dir / "tmp"}};
    const RunResult r = test::run_program(LINGBAN_EXE, c.args, options);
    const std::string report = read_file(dir / "stderr.txt");
    EXPECT_EQ(r.status, 1) << c.args[3] << ": " << report;
    EXPECT_TRUE(has_line_starting(report, c.failure)) << report;
    EXPECT_EQ(dir.entries(), 2u) << c.args[3];  // "tmp" and stderr.txt: nothing written, nothing left
    EXPECT_TRUE(fs::is_empty(dir.path() / "tmp")) << c.args[3];
  }
}

TEST(Batch, ImpossibleImageSizeFailsFast) {
  TempDir dir;
  const RunResult r = run({"--export", "screen", "--out", dir / "x.png", "--w", "4294967295", "--h", "4294967295"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(has_line_starting(r.out, "失敗：圖片太大")) << r.out;
  EXPECT_LT(r.seconds, 10.0);
  EXPECT_FALSE(fs::exists(dir / "x.png"));
}

TEST(Batch, BadOptionValuesStillMakeABoard) {
  TempDir dir;
  // Thousands of circle items among garbage, and an arrangement request for all of them.
  std::string many;
  for (int i = 0; i < 3000; ++i) {
    many += std::to_string((i % 50) / 50.0) + "," + std::to_string((i / 50) / 60.0) + ",3,;";
    many += (i % 3 == 0) ? ",,,;" : "garbage;1,2;";
  }
  const RunResult circles =
      run({"--export", "single", "--out", dir / "c.png", "--seed", "2", "--circle", many, "--arrange", "0"});
  EXPECT_EQ(circles.status, 0) << circles.out;
  EXPECT_TRUE(has_line_starting(circles.out, "註：圓圈有 3000 個")) << circles.out;

  const RunResult font = run({"--export", "screen", "--out", dir / "f.png", "--font", "沒有這種字型", "--w", "320", "--h", "240"});
  EXPECT_EQ(font.status, 0) << font.out;
  EXPECT_TRUE(has_line_starting(font.out, "註：這台電腦沒有安裝「沒有這種字型」字型")) << font.out;

  const RunResult fixed = run({"--export", "single", "--out", dir / "x.png", "--seed", "2", "--fixed", std::string(100000, 'a') + "天地人"});
  EXPECT_EQ(fixed.status, 0) << fixed.out;

  // Centre sizes: unusable ones fall back to the profile's size, oversized ones are reported.
  const RunResult neg = run({"--export", "single", "--grid", "--out", dir / "g.png", "--center-mm", "-5"});
  EXPECT_EQ(neg.status, 0) << neg.out;
  EXPECT_TRUE(has_line_starting(neg.out, "註：中心圓直徑 -5 mm 不能用，改用預設的 26 mm")) << neg.out;
  const RunResult inf = run({"--export", "single", "--grid", "--out", dir / "h.png", "--center-mm", "inf"});
  EXPECT_EQ(inf.status, 0) << inf.out;
  EXPECT_TRUE(has_line_starting(inf.out, "註：中心圓直徑 inf mm 放不下，實際用 174.6 mm")) << inf.out;

  // Endless circle values are replaced by drawable ones and reported.
  const RunResult endless = run({"--export", "single", "--out", dir / "i.png", "--circle", "inf,-inf,inf,大;0.5,0.5,-10,小"});
  EXPECT_EQ(endless.status, 0) << endless.out;
  EXPECT_TRUE(has_line_starting(endless.out, "註：圓圈「大」的 inf,-inf,inf 無法直接使用，改用 1,0,")) << endless.out;
  EXPECT_TRUE(has_line_starting(endless.out, "註：圓圈「小」直徑 -10 mm 太小，實際用 1.00 mm")) << endless.out;
}

// Must-appear words from a word library next to the program: the "@@" line.
TEST(Batch, MustAppearStatistics) {
  TempDir dir;
  const fs::path exe = dir.path() / "lingban";
  fs::copy_file(LINGBAN_EXE, exe);
  fs::permissions(exe, fs::perms::owner_all);
  {
    std::ofstream lib(dir.path() / "詞庫.txt", std::ios::binary);
    lib << "@@土地 @@平安\n@測試 生活\n山川 日月 風雨 雷電 春夏 秋冬 花草 樹木\n";
  }
  const RunResult r = run({"--export", "single", "--out", dir / "m.png", "--seed", "11"}, exe.string(), dir.path().string());
  ASSERT_EQ(r.status, 0) << r.out;
  bool found = false;
  for (const std::string& l : lines_of(r.out)) {
    if (l.rfind("@@", 0) != 0) continue;
    found = true;
    EXPECT_TRUE(std::regex_match(l, std::regex("@@ 必出詞 2 個，盤面缺的字：，重複字 [0-9]+ 個，同詞最遠 [0-9]+\\.[0-9] 字寬")))
        << l;
  }
  EXPECT_TRUE(found) << r.out;
}

// Must-appear words larger than the board: the report says how many characters were left off.
TEST(Batch, MustAppearLeftOffIsCounted) {
  TempDir dir;
  const fs::path exe = dir.path() / "lingban";
  fs::copy_file(LINGBAN_EXE, exe);
  fs::permissions(exe, fs::perms::owner_all);
  // A screen board of 320 × 240 holds far fewer than the 2000 distinct characters asked for.
  std::string words;
  for (uint32_t cp = 0x4E00; cp < 0x4E00 + 2000; cp += 4) {
    words += "@@";
    for (uint32_t k = 0; k < 4; ++k) append_utf8(words, cp + k);
    words += "\n";
  }
  std::ofstream(dir.path() / "詞庫.txt", std::ios::binary) << "@測試 生活\n山川 日月\n" << words;
  const RunResult r = run({"--export", "screen", "--out", dir / "m.png", "--seed", "11", "--w", "320", "--h", "240"},
                          exe.string(), dir.path().string());
  ASSERT_EQ(r.status, 0) << r.out;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.out, m, std::regex("註：必出詞有 ([0-9]+) 個字放不下，盤面上沒有\n"))) << r.out;
  const size_t left_off = std::stoul(m[1].str());
  ASSERT_TRUE(std::regex_search(r.out, m, std::regex("盤面 ([0-9]+) 字"))) << r.out;
  const size_t board = std::stoul(m[1].str());
  EXPECT_GT(left_off, 0u);
  EXPECT_GE(left_off + board, 2000u);
}

// Named pipes under the names of the program's own files beside it are not waited on: the
// export goes ahead with the built-in word library, and the pipes stay as they were.
TEST(Batch, PipesBesideTheProgramDoNotHoldItUp) {
  TempDir dir;
  const fs::path exe = dir.path() / "lingban";
  fs::copy_file(LINGBAN_EXE, exe);
  fs::permissions(exe, fs::perms::owner_all);
  std::vector<fs::path> fifos;
  for (const char* name : {"詞庫.txt", "常用字.txt", "設定.ini"}) {
    fifos.push_back(dir.path() / name);
    ASSERT_EQ(::mkfifo(fifos.back().c_str(), 0600), 0) << name;
  }
  RunResult r;
  ASSERT_TRUE(test::returns_within(std::chrono::seconds(120), fifos, [&] {
    r = run({"--export", "single", "--out", dir / "p.png", "--seed", "3"}, exe.string(), dir.path().string());
  })) << r.out;
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(has_line_starting(r.out, "@@")) << r.out;  // the built-in library has no must-appear words
  EXPECT_TRUE(fs::is_regular_file(dir.path() / "p_1.png")) << r.out;
  for (const fs::path& f : fifos) EXPECT_TRUE(fs::is_fifo(f)) << f;
}

}  // namespace
}  // namespace lingban
