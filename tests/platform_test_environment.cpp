// The environment and folder services behind the window: environment variables, the announced
// window system, program search in a PATH text, folder listing and path kinds.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/environment.h"
#include "platform/folder_list.h"
#include "test_support.h"

namespace lingban {
namespace {

namespace fs = std::filesystem;

using test::ScopedEnv;

// Checks the environment and folder functions against the real process environment and real
// temporary folders. ScopedEnv puts a variable into the state a case needs, and a null value
// stands for an unset one. The search and folder tests build small trees in a TempDir and compare
// complete results, so an extra or misplaced entry fails too. The program search test changes its
// tree as it goes, so its steps depend on their order.
TEST(Environment, VariablesSetEmptyOrMissing) {
  {
    ScopedEnv v("LINGBAN_TEST_VARIABLE", "雲箋");
    EXPECT_EQ(environment_variable("LINGBAN_TEST_VARIABLE"), std::optional<std::string>("雲箋"));
  }
  {
    ScopedEnv v("LINGBAN_TEST_VARIABLE", "");
    EXPECT_EQ(environment_variable("LINGBAN_TEST_VARIABLE"), std::optional<std::string>(""));
  }
  ScopedEnv v("LINGBAN_TEST_VARIABLE", nullptr);
  EXPECT_EQ(environment_variable("LINGBAN_TEST_VARIABLE"), std::nullopt);
}

TEST(Environment, AWindowSystemIsAnnouncedByANonEmptyDisplayVariable) {
  struct Case {
    const char* x11;
    const char* wayland;
    bool announced;
  };
  // The last case keeps an empty DISPLAY from hiding a usable WAYLAND_DISPLAY: either variable is
  // enough, but only with text in it.
  const Case cases[] = {
      {nullptr, nullptr, false}, {"", "", false}, {":0", nullptr, true}, {nullptr, "wayland-0", true}, {"", "w", true},
  };
  for (const Case& c : cases) {
    ScopedEnv x("DISPLAY", c.x11);
    ScopedEnv w("WAYLAND_DISPLAY", c.wayland);
    // A null char pointer must not be streamed, so unset values are printed as "-".
    EXPECT_EQ(display_announced(), c.announced) << (c.x11 ? c.x11 : "-") << " " << (c.wayland ? c.wayland : "-");
  }
}

TEST(Environment, ProgramsAreFoundInAbsoluteFoldersInOrder) {
  test::TempDir dir;
  const fs::path a = dir.path() / "a", b = dir.path() / "b";
  fs::create_directories(a);
  fs::create_directories(b);
  // The unnamed stream closes at the end of the statement, so the file is complete before its
  // permissions or the search matter.
  std::ofstream(a / "tool") << "#!/bin/sh\n";  // not executable
  std::ofstream(b / "tool") << "#!/bin/sh\n";
  fs::permissions(b / "tool", fs::perms::owner_all);
  // The double colon puts an empty entry between the two folders; the search has to get past it to
  // reach b.
  const std::string path = a.string() + "::" + b.string();
  EXPECT_EQ(find_in_search_path(path, "tool"), std::optional<fs::path>(b / "tool"));
  fs::permissions(a / "tool", fs::perms::owner_all);
  EXPECT_EQ(find_in_search_path(path, "tool"), std::optional<fs::path>(a / "tool")) << "the first folder wins";
  EXPECT_EQ(find_in_search_path(path, "missing"), std::nullopt);
  EXPECT_EQ(find_in_search_path("", "tool"), std::nullopt);

  // A relative entry is skipped, whatever the current folder holds.
  const fs::path here = fs::current_path();
  // Both tools are executable by now and reachable from here, so nullopt can only come from
  // skipping the relative entries. The current folder belongs to the whole process and is put back
  // afterwards.
  fs::current_path(dir.path());
  EXPECT_EQ(find_in_search_path("a:./b", "tool"), std::nullopt);
  fs::current_path(here);

  ScopedEnv p("PATH", path.c_str());
  EXPECT_EQ(find_in_search_path("tool"), std::optional<fs::path>(a / "tool"));
}

TEST(FolderList, VisibleEntriesSortedAndAnUnreadableFolderSaysSo) {
  test::TempDir dir;
  fs::create_directories(dir.path() / "z folder");
  fs::create_directories(dir.path() / "字");
  fs::create_directories(dir.path() / ".hidden");
  std::ofstream(dir.path() / "b.txt") << "x";
  std::ofstream(dir.path() / "A.png") << "x";
  std::ofstream(dir.path() / ".secret") << "x";
  const FolderEntries e = list_folder(dir.path());
  // Directory iteration has no fixed order, so the sorting is what makes these comparisons hold.
  // In bytes, z (7A) comes before 字 (E5 first), and A (41) before b (62).
  EXPECT_EQ(e.folders, (std::vector<std::string>{"z folder", "字"}));
  EXPECT_EQ(e.files, (std::vector<std::string>{"A.png", "b.txt"}));
  EXPECT_EQ(e.error, "");

  const FolderEntries missing = list_folder(dir.path() / "nope");
  EXPECT_TRUE(missing.folders.empty());
  EXPECT_TRUE(missing.files.empty());
  // rfind with position 0 matches only at the start, so this tests the prefix and leaves the
  // reason after it open.
  EXPECT_EQ(missing.error.rfind("讀不到資料夾：", 0), 0u) << missing.error;
}

TEST(FolderList, PathKinds) {
  test::TempDir dir;
  std::ofstream(dir.path() / "f") << "x";
  fs::create_symlink(dir.path(), dir.path() / "link to folder");
  fs::create_symlink(dir.path() / "gone", dir.path() / "dangling");
  EXPECT_EQ(path_kind(dir.path()), PathKind::Folder);
  EXPECT_EQ(path_kind(dir.path() / "link to folder"), PathKind::Folder);
  EXPECT_EQ(path_kind(dir.path() / "f"), PathKind::File);
  EXPECT_EQ(path_kind(dir.path() / "dangling"), PathKind::Missing);
  EXPECT_EQ(path_kind(dir.path() / "nope"), PathKind::Missing);
  // The system reports ENOTDIR here rather than ENOENT, and both must come out as Missing.
  EXPECT_EQ(path_kind(dir.path() / "f" / "below a file"), PathKind::Missing);
}

}  // namespace
}  // namespace lingban
