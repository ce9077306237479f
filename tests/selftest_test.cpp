// The built-in self-check: a run of the program with "--selftest", a failing check reported as
// such, and the temporary PNG of the image check.
#include <pwd.h>
#include <unistd.h>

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
#include "test_support.h"

namespace lingban {
namespace {

namespace fs = std::filesystem;

using test::RunResult;
using test::TempDir;

// Runs the program with the arguments and extra environment variables, collecting its standard
// output.
RunResult run_program(const std::vector<std::string>& args,
                      const std::vector<std::pair<std::string, std::string>>& env = {},
                      const std::function<void()>& in_child = {}) {
  test::RunOptions options;
  options.env = env;
  options.in_child = in_child;
  return test::run_program(LINGBAN_EXE, args, options);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();  // Windows' text-mode output
    lines.push_back(line);
  }
  return lines;
}

// The check line of a label, or empty.
std::string line_for(const std::vector<std::string>& lines, const std::string& label) {
  for (const auto& l : lines)
    if (l.substr(5, label.size() + 2) == label + "  ") return l;
  return {};
}

// The environment that makes `dir` the program's temporary folder (TMP on Windows).
std::vector<std::pair<std::string, std::string>> temp_folder_variables(const fs::path& dir) {
  return {{"TMPDIR", dir.string()}, {"TMP", dir.string()}};
}

// A correct build passes every check: one "[OK]" line per check in table order, the summary,
// status 0.
void expect_all_passed(const RunResult& r) {
  EXPECT_EQ(r.status, 0) << r.out;
  const auto lines = lines_of(r.out);
  const auto& table = selftest::check_table();
  ASSERT_EQ(table.size(), 38u);
  ASSERT_EQ(lines.size(), table.size() + 1) << r.out;
  for (size_t i = 0; i < table.size(); ++i)
    EXPECT_EQ(lines[i].rfind(std::string("[OK] ") + table[i].label + "  ", 0), 0u) << lines[i];
  EXPECT_EQ(lines.back(), "38 項檢查，0 項失敗");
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

// A link another account planted at a name the image check could have used (the process keeps
// its id across exec, so the child plants it before starting the program) is left alone, and so
// is the file it points to: the check's PNG goes into a private folder of its own, removed after.
TEST(SelfCheck, ImageCheckWritesOnlyIntoItsOwnPrivateFolder) {
#ifdef _WIN32
  GTEST_SKIP() << "the planted link is named by the process id, known on Windows only once it runs";
#endif
  const TempDir tmp;
  const fs::path& dir = tmp.path();
  fs::create_directory(dir / "private");
  fs::permissions(dir / "private", fs::perms::owner_all);
  const fs::path victim = dir / "private" / "victim";
  ASSERT_TRUE(test::write_file(victim, "secret"));
  const RunResult r = run_program({"--selftest"}, {{"TMPDIR", dir.string()}}, [&dir, &victim] {
    fs::create_symlink(victim, dir / ("lingban-selftest-" + std::to_string(getpid()) + ".png"));
  });
  expect_all_passed(r);
  EXPECT_EQ(test::read_file(victim), "secret");
  size_t entries = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    ++entries;
    EXPECT_TRUE(e.is_symlink() || e.path() == dir / "private") << e.path();
  }
  EXPECT_EQ(entries, 2u);
}

// Without a private folder the image check fails and says why: the temporary folder cannot be
// written (root writes everywhere, so the program then runs as nobody).
TEST(SelfCheck, ImageCheckFailsWithReasonWhenItsFolderCannotBeMade) {
  const TempDir tmp;
  const fs::path locked = tmp.path() / "locked";
  fs::create_directory(locked);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_TRUE(nobody);
  const bool root = ::geteuid() == 0;
  const uid_t uid = nobody->pw_uid;
  const gid_t gid = nobody->pw_gid;
  const RunResult r = run_program({"--selftest"}, {{"TMPDIR", locked.string()}}, [root, uid, gid] {
    if (root && (::setgid(gid) != 0 || ::setuid(uid) != 0)) _exit(125);
  });
  EXPECT_EQ(r.status, 1);
  const auto lines = lines_of(r.out);
  const std::string line = line_for(lines, "背景紙張濃度（消失→飽和）");
  EXPECT_EQ(line.rfind("[X]  ", 0), 0u) << r.out;
  EXPECT_NE(line.find("，PNG 半透明白 無法建立暫存資料夾 " + locked.string() + "：" + error_text(EACCES)),
            std::string::npos)
      << line;
  EXPECT_EQ(lines.back(), "38 項檢查，1 項失敗");
  EXPECT_TRUE(fs::is_empty(locked));
}

}  // namespace
}  // namespace lingban
