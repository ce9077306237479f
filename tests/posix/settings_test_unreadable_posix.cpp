// A settings file this user may not read or keep aside, or a named pipe in its place: POSIX
// permissions and FIFOs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "settings/settings_file.h"
#include "test_support.h"

namespace lingban {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

const std::string FILE_NAME(SETTINGS_FILE_NAME);

std::string kept(int n) {
  std::string name = FILE_NAME + std::string(UNREADABLE_SUFFIX);
  return n > 1 ? name + "." + std::to_string(n) : name;
}

TEST(UnreadableSettings, NoReadPermission) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempDir dir;
  ASSERT_TRUE(test::write_file(dir.path() / test::u8(FILE_NAME), "gap=2\n"));
  ::chmod((dir.path() / test::u8(FILE_NAME)).c_str(), 0200);
  bool keep = read_settings_file(dir.path()).unreadable;
  ASSERT_TRUE(keep);
  const SettingsSave save = save_settings_file_keeping(dir.path(), BoardSettings(1), keep);
  EXPECT_EQ(save.message, "設定檔無法讀取，已另存為「" + kept(1) + "」，改用預設值");
  ::chmod((dir.path() / test::u8(kept(1))).c_str(), 0600);
  EXPECT_EQ(test::read_file(dir.path() / test::u8(kept(1))), "gap=2\n");
}

TEST(UnreadableSettings, WhenTheFileCannotBeKeptNothingIsWritten) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  TempDir dir;
  ASSERT_TRUE(test::write_file(dir.path() / test::u8(FILE_NAME), "font=Caf\xE9\n"));
  ::chmod(dir.path().c_str(), 0500);
  bool keep = true;
  const SettingsSave save = save_settings_file_keeping(dir.path(), BoardSettings(1), keep);
  ::chmod(dir.path().c_str(), 0700);
  EXPECT_TRUE(keep);
  EXPECT_FALSE(save.error.empty());
  EXPECT_EQ(save.message.rfind("設定檔無法讀取，也無法另存，所以沒有存檔：", 0), 0u) << save.message;
  EXPECT_EQ(test::read_file(dir.path() / test::u8(FILE_NAME)), "font=Caf\xE9\n");
}

// A named pipe in the settings file's place would keep a reader (the window at start) or a
// writer (every save) waiting for the other end. It reads as the defaults at once, and it is
// neither moved aside nor written into, whether or not the start flagged it: the status line
// says why nothing was saved.
TEST(UnreadableSettings, APipeIsNeitherReadNorMovedNorWritten) {
  for (bool flagged : {false, true}) {
    TempDir dir;
    const fs::path fifo = dir.path() / test::u8(FILE_NAME);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    SettingsFileLoad load;
    load.settings.gap = -1.0f;
    SettingsSave save;
    bool keep = flagged;
    ASSERT_TRUE(test::returns_within(std::chrono::seconds(30), {fifo}, [&] {
      load = read_settings_file(dir.path());
      BoardSettings s(1);
      s.gap = 1.0f;
      save = save_settings_file_keeping(dir.path(), s, keep);
    })) << flagged;
    EXPECT_FALSE(load.unreadable);
    EXPECT_TRUE(load.not_a_file);
    EXPECT_EQ(load.settings, BoardSettings(load.settings.seed));
    EXPECT_EQ(save.error, fifo.string() + " 不是一般檔案");
    EXPECT_EQ(save.message, "設定檔無法讀取，所以沒有存檔：" + save.error);
    EXPECT_EQ(keep, flagged);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(dir.entries(), 1u) << "nothing kept aside, no temporary file left";
  }
  // The same for a link to a pipe; a folder in the file's place is refused alike.
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
  fs::create_symlink("pipe", dir.path() / test::u8(FILE_NAME));
  bool keep = false;
  SettingsSave save;
  ASSERT_TRUE(test::returns_within(std::chrono::seconds(30), {dir.path() / "pipe"},
                                   [&] { save = save_settings_file_keeping(dir.path(), BoardSettings(1), keep); }));
  EXPECT_EQ(save.message, "設定檔無法讀取，所以沒有存檔：" + (dir.path() / test::u8(FILE_NAME)).string() + " 不是一般檔案");
  EXPECT_TRUE(fs::is_symlink(dir.path() / test::u8(FILE_NAME)));
  TempDir other;
  fs::create_directory(other.path() / test::u8(FILE_NAME));
  EXPECT_EQ(save_settings_file(other.path(), BoardSettings(1)), (other.path() / test::u8(FILE_NAME)).string() + " 不是一般檔案");
}

}  // namespace
}  // namespace lingban
