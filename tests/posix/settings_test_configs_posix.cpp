// Saved configurations and what only POSIX systems have: a named pipe in the configurations
// folder never holds the window up; a folder this user may not write into is named.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <chrono>
#include <filesystem>

#include "platform/error_text.h"
#include "settings/saved_configs.h"
#include "test_support.h"

namespace lingban {
namespace {

namespace fs = std::filesystem;

// A named pipe in the folder is listed like a file; loading it says so at once instead of
// waiting for a writer.
TEST(SavedConfigsPipe, LoadingAPipeSaysSoAtOnce) {
  test::TempDir tmp;
  const fs::path folder = tmp.path() / test::u8("配置");
  fs::create_directories(folder);
  const fs::path fifo = folder / test::u8("管.ini");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ConfigLoadResult piped;
  ASSERT_TRUE(test::returns_within(std::chrono::seconds(30), {fifo}, [&] { piped = load_config(tmp.path(), "管"); }));
  EXPECT_FALSE(piped.settings.has_value());
  EXPECT_EQ(piped.message, "讀不到配置「管」");
  EXPECT_TRUE(fs::is_fifo(fifo));
}

// A folder the user may not write into: the message names it, not only the reason.
TEST(SavedConfigsPermissions, AFailureNamesTheFolder) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  test::TempDir tmp;
  const fs::path folder = tmp.path() / "配置";
  fs::create_directory(folder);
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  const ConfigSaveResult r = save_config(tmp.path(), "甲", BoardSettings(1));
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_FALSE(r.saved);
  EXPECT_EQ(r.message, "沒有存成：" + error_text(EACCES) + "（資料夾「" + folder.string() + "」）");
}

}  // namespace
}  // namespace lingban
