// "--help" and "--version": what they print, that they need no window, and that the usage text,
// the manual page's source, and the bash completion name every option the program reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "main/build_info.h"
#include "main/usage.h"
#include "test_support.h"

namespace lingban {
namespace {

// Every "--option" written as a string literal in the sources that read the command line.
std::set<std::string> options_read_by_the_program() {
  std::set<std::string> found;
  const std::regex literal("\"(--[a-z0-9-]+)\"");
  for (const char* file : {"src/main/options.cpp", "src/main/batch_export.cpp", "src/main/circle_option.cpp",
                           "src/app/start_options.cpp"}) {
    const std::string text = test::read_file(std::string(LINGBAN_SOURCE_DIR) + "/" + file);
    EXPECT_FALSE(text.empty()) << file;
    for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) found.insert((*it)[1]);
  }
  return found;
}

TEST(Usage, NamesEveryOptionAndCompletionOffersIt) {
  const std::set<std::string> options = options_read_by_the_program();
  // The program's own options, not a stray literal: the batch and window options are all there.
  ASSERT_GE(options.size(), 25u);
  const std::string usage(usage_text());
  const std::string completion = test::read_file(std::string(LINGBAN_SOURCE_DIR) + "/dist/linux/lingban.bash");
  ASSERT_FALSE(completion.empty());
  for (const std::string& option : options) {
    // An option line of the usage text: two spaces, the option, then a space or the line's end.
    const std::regex line("(^|\n)  " + option + "( |\n)");
    EXPECT_TRUE(std::regex_search(usage, line)) << option << " is not explained by --help";
    EXPECT_TRUE(std::regex_search(completion, std::regex("[ '\n]" + option + "[ '\n]")))
        << option << " is not completed";
  }
}

TEST(Usage, TextShapeTheManualPageNeeds) {
  // cmake/help_to_man.cmake relies on this shape: a NAME line, headings ending in "：", option
  // lines of two spaces and "-", everything else indented; no tab, every line ends with "\n".
  const std::string usage(usage_text());
  ASSERT_FALSE(usage.empty());
  EXPECT_EQ(usage.rfind("lingban — ", 0), 0u);
  EXPECT_EQ(usage.back(), '\n');
  EXPECT_EQ(usage.find('\t'), std::string::npos);
  for (const char* heading : {"\n用法：\n", "\n結束狀態：\n", "\n檔案放在哪裡：\n"}) {
    EXPECT_NE(usage.find(heading), std::string::npos) << heading;
  }
}

TEST(Version, ReproducibleDateAndNumber) {
  EXPECT_TRUE(std::regex_match(std::string(program_version()), std::regex("[0-9]+\\.[0-9]+\\.[0-9]+")));
  // A date (not the compiler's __DATE__ form "Dec 14 2026").
  EXPECT_TRUE(std::regex_match(std::string(program_build_date()), std::regex("20[0-9]{2}-[01][0-9]-[0-3][0-9]")));
  EXPECT_EQ(version_text(), "澄曜-雲箋靈板 (lingban) " + std::string(program_version()) + "\n建置日期：" +
                                std::string(program_build_date()) + "\n");
}

TEST(Usage, ProgramPrintsAndExitsWithoutAWindow) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{"--help"}, std::string(usage_text())},
      {{"--mode", "screen", "--help"}, std::string(usage_text())},
      {{"--export", "poster", "--help"}, std::string(usage_text())},  // no --out: still no error
      {{"--version"}, version_text()},
  };
  for (const Case& c : cases) {
    test::RunOptions options;
    options.err = test::RunOptions::Stderr::Merge;
    options.in_child = [] {  // no display at all: a window could not open
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
    };
    const test::RunResult r = test::run_program(LINGBAN_EXE, c.args, options);
    EXPECT_EQ(r.status, 0) << c.args.front();
    EXPECT_EQ(r.out, c.out) << c.args.front();
  }
}

}  // namespace
}  // namespace lingban
