// The self-check's image check and its private temporary folder: a link planted by another
// account, and a temporary folder this user cannot write (POSIX links, accounts and modes).
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/error_text.h"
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

// A link another account planted at a name the image check could have used (the process keeps
// its id across exec, so the child plants it before starting the program) is left alone, and so
// is the file it points to: the check's PNG goes into a private folder of its own, removed after.
TEST(SelfCheck, ImageCheckWritesOnlyIntoItsOwnPrivateFolder) {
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
