// Batch export's "--vector" and "--one-page": the report's last line names the kind written, the
// file is the same for the same seed, and PNG outputs refuse both.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "test_support.h"

namespace fs = std::filesystem;

namespace lingban {
namespace {

using test::read_file;
using test::RunResult;
using test::TempDir;

RunResult run(const std::vector<std::string>& args) {
  test::RunOptions options;
  options.err = test::RunOptions::Stderr::Discard;
  return test::run_program(LINGBAN_EXE, args, options);
}

std::string last_line(const std::string& text) {
  const size_t end = text.size() && text.back() == '\n' ? text.size() - 1 : text.size();
  const size_t start = text.rfind('\n', end ? end - 1 : 0);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

TEST(BatchPdfKinds, LastLineNamesTheKindAndTheFileRepeats) {
  struct Case {
    std::vector<std::string> options;
    const char* mode;
    const char* words;  // before the seconds
  };
  const Case cases[] = {
      {{"--vector"}, "poster", "向量，"},
      {{"--vector", "--one-page"}, "poster", "向量，整張一頁，"},
      {{"--one-page", "--vector", "--a3"}, "poster", "向量，整張一頁，"},
      // The single sheet is one page already: an ordinary PDF, named as such.
      {{"--one-page"}, "single", ""},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    std::vector<std::string> args = {"--export", c.mode, "--seed", "42", "--out", dir / "a.pdf"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const RunResult a = run(args);
    ASSERT_EQ(a.status, 0) << a.out;
    EXPECT_TRUE(std::regex_match(last_line(a.out),
                                 std::regex("已輸出 .*/a\\.pdf（" + std::string(c.words) + "[0-9]+\\.[0-9]{2} 秒）")))
        << a.out;
    const std::string pdf = read_file(dir / "a.pdf");
    EXPECT_EQ(pdf.rfind("%PDF-1.4", 0), 0u);
    if (&c == &cases[1]) {  // the same seed again: the same bytes
      args[5] = dir / "b.pdf";
      ASSERT_EQ(run(args).status, 0);
      EXPECT_TRUE(pdf == read_file(dir / "b.pdf"));
    }
    EXPECT_EQ(pdf.find("/Subtype /Image") == std::string::npos, std::string(c.words).rfind("向量", 0) == 0);
  }
}

TEST(BatchPdfKinds, PngOutputsRefuseVectorAndOnePage) {
  struct Case {
    const char* mode;
    const char* out;
    const char* option;
  };
  TempDir dir;
  for (const Case& c : {Case{"poster", "p.png", "--vector"}, Case{"single", "s.PNG", "--one-page"},
                        Case{"screen", "x.pdf", "--vector"}}) {
    SCOPED_TRACE(c.out);
    const RunResult r = run({"--export", c.mode, "--out", dir / c.out, c.option, "--seed", "1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "失敗：" + std::string(c.option) + " 只能用在 PDF（大圓盤或單張，--out 不是 .png）\n");
    EXPECT_TRUE(fs::is_empty(dir.path())) << "nothing is written";
  }
}

}  // namespace
}  // namespace lingban
