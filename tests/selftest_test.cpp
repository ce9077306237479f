// The built-in self-check: a run of the program with "--selftest", a failing check reported as
// such, and the temporary PNG of the image check.
#include <cerrno>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/error_text.h"
#include "raster/glyph_rasterizer.h"
#include "selftest/checks.h"
#include "selftest/selftest.h"
#include "selftest_test_support.h"
#include "test_support.h"

namespace lingban {
namespace {

namespace fs = std::filesystem;

using selftest_test::expect_all_passed;
using selftest_test::line_for;
using selftest_test::lines_of;
using selftest_test::run_program;
using test::RunResult;
using test::TempDir;

// The environment that makes `dir` the program's temporary folder (TMP on Windows).
std::vector<std::pair<std::string, std::string>> temp_folder_variables(const fs::path& dir) {
  return {{"TMPDIR", dir.string()}, {"TMP", dir.string()}};
}

// Also: the temporary PNG of the image check goes to the temporary folder and is removed.
TEST(SelfCheck, CorrectBuildPassesEveryCheck) {
  const TempDir tmp;
  const fs::path& dir = tmp.path();
  expect_all_passed(run_program({"--selftest"}, temp_folder_variables(dir)));
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST(SelfCheck, WinsOverOtherOptions) {
  const TempDir tmp;
  const fs::path out = tmp.path() / "export.png";
  expect_all_passed(run_program({"--export", "single", "--out", out.string(), "--mode", "screen", "--selftest"}));
  EXPECT_FALSE(fs::exists(out)) << "batch export ran as well";
}

TEST(SelfCheck, UnloadableFontIsReportedAsFailure) {
  ScopedUnloadableFont gone("標楷體");
  std::ostringstream out;
  const int status = run_selftest(out);
  EXPECT_EQ(status, 1);
  const auto lines = lines_of(out.str());
  ASSERT_EQ(lines.size(), 39u) << out.str();
  const std::string font_line = line_for(lines, "載入字型");
  EXPECT_EQ(font_line.rfind("[X]  載入字型  ", 0), 0u) << font_line;
  // The board font falls back to the next face of the table, which is named in the detail.
  EXPECT_NE(font_line.find("Noto Sans CJK TC"), std::string::npos) << font_line;
  EXPECT_EQ(lines.back().rfind("38 項檢查，", 0), 0u);
  EXPECT_EQ(lines.back().find("38 項檢查，0 項失敗"), std::string::npos);
}



}  // namespace
}  // namespace lingban
