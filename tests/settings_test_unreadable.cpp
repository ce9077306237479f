// A settings file that cannot be read as this program's text gives the defaults, and is kept
// beside the new file ("設定.ini.無法讀取", ".2", …) before the first write over it; a file with
// merely unknown keys or bad values reads line by line as always and is written over.
#include <gtest/gtest.h>

#include <cstddef>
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

// The whole literal, NUL bytes included.
template <size_t N>
std::string raw(const char (&text)[N]) {
  return std::string(text, N - 1);
}

struct Bytes {
  const char* what;
  std::string bytes;
  bool unreadable;
};

std::vector<Bytes> cases() {
  return {
      {"Latin-1 é", "# 澄曜-雲箋靈板 設定\nfont=Caf\xE9\ngap=2\n", true},
      {"Big5 comment", "# \xB3\x5D\xA9\x77\ngap=2\n", true},
      {"UTF-16 with its byte-order mark", raw("\xFF\xFEg\0a\0p\0=\0" "2\0\n\0"), true},
      {"UTF-16 without a byte-order mark", raw("g\0a\0p\0=\0" "2\0\n\0"), true},
      {"a NUL byte", raw("gap=2\n\0\n"), true},
      {"unknown keys and bad values", "colour=blue\ngap=lots\nmode=Single\n", false},
      {"UTF-8 byte-order mark and CR LF", "\xEF\xBB\xBFgap=2\r\n", false},
      {"empty", "", false},
  };
}

TEST(UnreadableSettings, WhatCountsAsUnreadable) {
  for (const Bytes& c : cases()) {
    EXPECT_EQ(is_unreadable_settings_text(c.bytes), c.unreadable) << c.what;
    TempDir dir;
    ASSERT_TRUE(test::write_file(dir.path() / test::u8(FILE_NAME), c.bytes));
    const SettingsFileLoad load = read_settings_file(dir.path());
    EXPECT_EQ(load.unreadable, c.unreadable) << c.what;
    if (c.unreadable) {
      BoardSettings defaults(load.settings.seed);
      EXPECT_EQ(load.settings, defaults) << c.what;
    }
  }
  TempDir dir;
  EXPECT_FALSE(read_settings_file(dir.path()).unreadable);  // missing is not unreadable
  fs::create_directory(dir.path() / test::u8(FILE_NAME));
  EXPECT_FALSE(read_settings_file(dir.path()).unreadable);  // nor a folder in its place
}

TEST(UnreadableSettings, KeptAsideOnceBeforeTheFirstWrite) {
  for (const Bytes& c : cases()) {
    TempDir dir;
    ASSERT_TRUE(test::write_file(dir.path() / test::u8(FILE_NAME), c.bytes));
    bool keep = read_settings_file(dir.path()).unreadable;
    BoardSettings s(1);
    s.gap = 1.0f;
    const SettingsSave first = save_settings_file_keeping(dir.path(), s, keep);
    EXPECT_EQ(first.error, "") << c.what;
    EXPECT_FALSE(keep) << c.what;
    EXPECT_EQ(read_settings_file(dir.path()).settings.gap, 1.0f) << c.what;
    if (c.unreadable) {
      EXPECT_EQ(first.message, "設定檔無法讀取，已另存為「" + kept(1) + "」，改用預設值") << c.what;
      EXPECT_EQ(test::read_file(dir.path() / test::u8(kept(1))), c.bytes) << c.what;
      EXPECT_EQ(dir.entries(), 2u) << c.what;
    } else {
      EXPECT_EQ(first.message, "") << c.what;
      EXPECT_EQ(dir.entries(), 1u) << c.what;
    }
    // The second save writes over the program's own file without a word.
    s.gap = 2.0f;
    const SettingsSave second = save_settings_file_keeping(dir.path(), s, keep);
    EXPECT_EQ(second.message, "") << c.what;
    EXPECT_EQ(read_settings_file(dir.path()).settings.gap, 2.0f) << c.what;
  }
}

TEST(UnreadableSettings, AnEarlierKeptFileIsNeverReplaced) {
  TempDir dir;
  ASSERT_TRUE(test::write_file(dir.path() / test::u8(kept(1)), "first kept"));
  ASSERT_TRUE(test::write_file(dir.path() / test::u8(kept(2)), "second kept"));
  ASSERT_TRUE(test::write_file(dir.path() / test::u8(FILE_NAME), "font=Caf\xE9\n"));
  bool keep = read_settings_file(dir.path()).unreadable;
  ASSERT_TRUE(keep);
  const SettingsSave save = save_settings_file_keeping(dir.path(), BoardSettings(1), keep);
  EXPECT_EQ(save.message, "設定檔無法讀取，已另存為「" + kept(3) + "」，改用預設值");
  EXPECT_EQ(test::read_file(dir.path() / test::u8(kept(1))), "first kept");
  EXPECT_EQ(test::read_file(dir.path() / test::u8(kept(2))), "second kept");
  EXPECT_EQ(test::read_file(dir.path() / test::u8(kept(3))), "font=Caf\xE9\n");
  EXPECT_EQ(dir.entries(), 4u);
}

TEST(UnreadableSettings, AFileFixedOrRemovedMeanwhileIsSimplyWritten) {
  TempDir dir;
  bool keep = true;  // unreadable at start, but by now the user mended it
  ASSERT_TRUE(test::write_file(dir.path() / test::u8(FILE_NAME), "gap=2\n"));
  const SettingsSave save = save_settings_file_keeping(dir.path(), BoardSettings(1), keep);
  EXPECT_EQ(save.message, "");
  EXPECT_FALSE(keep);
  EXPECT_EQ(dir.entries(), 1u);
}

}  // namespace
}  // namespace lingban
