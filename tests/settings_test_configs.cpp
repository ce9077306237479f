/*
 * Saves, loads, lists and deletes named configurations in a temporary folder and checks both the
 * results and the messages shown to the user. A typed name is cleaned on saving and becomes the
 * file name, while loading and deleting take the name as it is and refuse one that leads
 * elsewhere. The tests look at the folder directly as well as through the functions, so a wrong
 * file left behind is noticed. The fixture supplies the paths, and one fixed sample board serves
 * as the settings to compare.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/error_text.h"
#include "settings/saved_configs.h"
#include "settings/settings_file.h"
#include "test_support.h"

namespace lingban {
namespace {

namespace fs = std::filesystem;

// googletest builds a new fixture for each test, so each has its own temporary directory and
// starts without a configuration folder.
class SavedConfigsTest : public ::testing::Test {
 protected:
  fs::path folder() const { return dir_ / test::u8("配置"); }
  std::vector<std::string> files() const {
    std::vector<std::string> out;
    // Before the first save there is no folder, and directory_iterator would throw on it; an empty
    // list lets tests check that nothing was written.
    if (!fs::exists(folder())) return out;
    for (const auto& e : fs::directory_iterator(folder())) out.push_back(test::u8_name(e.path()));
    // Directory order is unspecified, so the names are sorted to compare with fixed lists.
    std::sort(out.begin(), out.end());
    return out;
  }
  // Gives a file a modification time `seconds` from now, so the order does not rest on timing.
  void touch(const std::string& file, int seconds) {
    fs::last_write_time(folder() / test::u8(file), fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
  }

  test::TempDir tmp_;
  // Must stay below tmp_: members are initialised in declaration order, and this reference is
  // taken from tmp_.
  const fs::path& dir_ = tmp_.path();
};

BoardSettings sample_settings() {
  // The fixed seed makes separate calls return equal boards, which lets tests compare a loaded
  // board with a new sample. The corners and circles set below keep a board of plain defaults from
  // passing as a loaded one.
  BoardSettings s(123456789);
  s.corners = {"天", "龍", "八", "部"};
  s.circles[0].push_back(Circle{0.25f, 0.5f, 30, "土地公保佑"});
  s.circles[0].push_back(Circle{0.75f, 0.5f, 22, "是"});
  return s;
}

TEST(ConfigName, Cleaning) {
  struct Case {
    const char* name;
    const char* want;
  };
  // Each replaced character gives one underscore, however many bytes it has: the delete character
  // and two two-byte controls become three. A byte that is not valid UTF-8 also gives one. White
  // space, the ideographic space included, is trimmed only at the ends, and a name may end up
  // empty.
  const Case cases[] = {
      {"a/b:c", "a_b_c"},
      {"  問事 \u3000", "問事"},
      {"\\*?\"<>|", "_______"},
      {"tab\there", "tab_here"},
      {"del\x7f\xc2\x85\xc2\x9f!", "del___!"},
      {"\xc2\xa0nbsp\xc2\xa0", "nbsp"},  // U+00A0 at the ends is white space and is trimmed
      {"a\xc2\xa0" "b", "a\xc2\xa0" "b"},   // inside it stays
      {"..", ".."},
      {"bad\xff", "bad_"},
      {"   ", ""},
      {"中文 名字", "中文 名字"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clean_config_name(c.name), c.want) << c.name;
  }
}

TEST_F(SavedConfigsTest, SaveThenLoadGivesTheSameSettingsWithSeed) {
  const BoardSettings s = sample_settings();
  const ConfigSaveResult saved = save_config(dir_, " 問事 ", s);
  ASSERT_TRUE(saved.saved) << saved.message;
  EXPECT_EQ(saved.cleaned_name, "問事");
  EXPECT_EQ(saved.message, "已記住配置「問事」（存在程式旁的「配置」資料夾）");
  EXPECT_EQ(files(), std::vector<std::string>{"問事.ini"});

  const std::string text = test::read_file(folder() / test::u8("問事.ini"));
  // The name is written only in a "#" line ahead of the settings; the load below shows that the
  // reader passes over it.
  EXPECT_EQ(text, "# 澄曜-雲箋靈板 記住的配置：問事\n" + write_settings_text(s, true));

  const ConfigLoadResult loaded = load_config(dir_, "問事");
  // ASSERT stops the test here if nothing was loaded, because dereferencing an empty optional
  // below would be undefined.
  ASSERT_TRUE(loaded.settings.has_value());
  EXPECT_EQ(*loaded.settings, s);
  EXPECT_EQ(loaded.message, "已載入配置「問事」");
}

TEST_F(SavedConfigsTest, SaveMessageNamesWhereTheFolderReallyIs) {
  // Beside the program (portable use) the message says so; elsewhere (an installed copy's XDG
  // folder) it gives the real folder, which holds the file.
  const std::string real = utf8_of(dir_ / test::u8("配置"));
  struct Case {
    ConfigFolderPlace place;
    std::string message;
  };
  const Case cases[] = {
      {ConfigFolderPlace::BesideProgram, "已記住配置「問事」（存在程式旁的「配置」資料夾）"},
      {ConfigFolderPlace::Elsewhere, "已記住配置「問事」（存在「" + real + "」資料夾）"},
  };
  // The place changes only the wording. Both rounds write the same file under dir_, the second
  // over the first.
  for (const Case& c : cases) {
    const ConfigSaveResult saved = save_config(dir_, "問事", sample_settings(), c.place);
    ASSERT_TRUE(saved.saved) << saved.message;
    EXPECT_EQ(saved.message, c.message);
    EXPECT_TRUE(fs::is_regular_file(dir_ / test::u8("配置") / test::u8("問事.ini")));
  }
  // Refusals read the same wherever the folder is.
  EXPECT_EQ(save_config(dir_, " ", sample_settings(), ConfigFolderPlace::Elsewhere).message,
            "沒有存成：請先輸入配置名稱");
}

TEST_F(SavedConfigsTest, NameWithEqualsSignDoesNotDisturbReading) {
  const BoardSettings s = sample_settings();
  // The name lands in the file's first line. Were that line read as a setting, it would switch the
  // mode and the comparison would fail.
  ASSERT_TRUE(save_config(dir_, "mode=screen", s).saved);
  EXPECT_EQ(*load_config(dir_, "mode=screen").settings, s);
}

TEST_F(SavedConfigsTest, EmptyNameIsRefused) {
  const ConfigSaveResult r = save_config(dir_, " \u3000 ", sample_settings());
  EXPECT_FALSE(r.saved);
  EXPECT_EQ(r.message, "沒有存成：請先輸入配置名稱");
  // The refusal comes before anything is created on disk, even the folder.
  EXPECT_FALSE(fs::exists(folder()));
}

TEST_F(SavedConfigsTest, CleanedNameIsTheFileName) {
  const ConfigSaveResult r = save_config(dir_, "a/b:c", sample_settings());
  ASSERT_TRUE(r.saved);
  EXPECT_EQ(r.cleaned_name, "a_b_c");
  EXPECT_EQ(files(), std::vector<std::string>{"a_b_c.ini"});
  // The list gives names without the extension, ready to be passed to load_config.
  EXPECT_EQ(list_configs(dir_), std::vector<std::string>{"a_b_c"});
}

TEST_F(SavedConfigsTest, NamesCannotReachOutsideTheFolder) {
  // Dots alone are ordinary names: the file stays inside "配置".
  for (const char* name : {"..", ".", "..."}) {
    const ConfigSaveResult r = save_config(dir_, name, sample_settings());
    ASSERT_TRUE(r.saved) << name << r.message;
    EXPECT_EQ(*load_config(dir_, name).settings, sample_settings()) << name;
  }
  // The extension is added to the dots: "." becomes "..ini", ".." becomes "...ini" and "..."
  // becomes "....ini". A dot sorts before "i", so the longest comes first.
  EXPECT_EQ(files(), (std::vector<std::string>{"....ini", "...ini", "..ini"}));
  EXPECT_FALSE(fs::exists(dir_ / "..ini"));
  // A separator is cleaned away on saving.
  ASSERT_TRUE(save_config(dir_, "../設定", sample_settings()).saved);
  // Only the slash is replaced. The dots stay, harmless once they are part of a longer file name.
  EXPECT_TRUE(fs::exists(folder() / test::u8(".._設定.ini")));
  EXPECT_FALSE(fs::exists(dir_ / test::u8("設定.ini")));

  // Loading and deleting refuse anything that would name another place.
  std::ofstream(dir_ / "outside.ini") << "seed=1\n";
  // The file exists and holds a valid line, so this failure comes from refusing the name, not from
  // finding nothing. The name is not cleaned first either: the message quotes it as given.
  const ConfigLoadResult outside = load_config(dir_, "../outside");
  EXPECT_FALSE(outside.settings.has_value());
  EXPECT_EQ(outside.message, "讀不到配置「../outside」");
  EXPECT_FALSE(delete_config(dir_, "../outside").deleted);
  EXPECT_TRUE(fs::exists(dir_ / "outside.ini"));
  EXPECT_FALSE(load_config(dir_, "").settings.has_value());
  // The explicit length keeps the zero byte inside the name; built from the literal alone, the
  // string would end after "a".
  EXPECT_FALSE(load_config(dir_, std::string("a\0b", 3)).settings.has_value());
}

TEST_F(SavedConfigsTest, OverlongNameGivesAClearMessage) {
  // Common file systems allow at most 255 units in one file name, so 300 letters fail even before
  // the extension is added.
  const std::string name(300, 'x');
  const ConfigSaveResult r = save_config(dir_, name, sample_settings());
  EXPECT_FALSE(r.saved);
  // rfind with position 0 matches only at the start, so this is a prefix test.
  EXPECT_EQ(r.message.rfind("沒有存成：", 0), 0u) << r.message;
  EXPECT_NE(r.message.find("檔名太長"), std::string::npos) << r.message;
  // Nothing is left behind, not even the temporary file.
  EXPECT_TRUE(files().empty());

  const std::string chinese_name(100, 'a');  // 100 bytes: fits
  EXPECT_TRUE(save_config(dir_, chinese_name, sample_settings()).saved);
}

TEST_F(SavedConfigsTest, FolderCreationFailureIsReported) {
  // A plain file takes the folder's path, so creating the directory must fail whatever rights the
  // user has. The temporary stream closes at the end of the statement.
  std::ofstream(dir_ / test::u8("配置")) << "a file where the folder should be";
  const ConfigSaveResult r = save_config(dir_, "甲", sample_settings());
  EXPECT_FALSE(r.saved);
  EXPECT_EQ(r.message.rfind("沒有存成：", 0), 0u) << r.message;
  // The system's reason differs between platforms, so the test only asks that some text follows
  // the prefix.
  EXPECT_GT(r.message.size(), std::string("沒有存成：").size());
  EXPECT_NE(r.message.find("（資料夾「" + utf8_of(dir_ / test::u8("配置")) + "」）"), std::string::npos) << r.message;
}

TEST_F(SavedConfigsTest, SavingTwiceKeepsOneFileWithTheSecondSettings) {
  // The two boards differ in seed and mode, so the load at the end tells which save survived.
  BoardSettings first = sample_settings();
  BoardSettings second = sample_settings();
  second.seed = 42;
  second.mode = LayoutMode::Screen;
  ASSERT_TRUE(save_config(dir_, "同名", first).saved);
  ASSERT_TRUE(save_config(dir_, "同名", second).saved);
  EXPECT_EQ(files(), std::vector<std::string>{"同名.ini"});
  EXPECT_EQ(*load_config(dir_, "同名").settings, second);
}

TEST_F(SavedConfigsTest, ListIsNewestFirst) {
  ASSERT_TRUE(save_config(dir_, "A", sample_settings()).saved);
  touch("A.ini", -20);
  ASSERT_TRUE(save_config(dir_, "B", sample_settings()).saved);
  touch("B.ini", -10);
  EXPECT_EQ(list_configs(dir_), (std::vector<std::string>{"B", "A"}));
  // Saving A again makes it the most recent.
  ASSERT_TRUE(save_config(dir_, "A", sample_settings()).saved);
  // The new save stamps A with the present time, which is later than B's, set ten seconds back.
  EXPECT_EQ(list_configs(dir_), (std::vector<std::string>{"A", "B"}));
}

TEST_F(SavedConfigsTest, OnlyLowerCaseIniFilesAreListed) {
  fs::create_directories(folder());
  // Besides other extensions and capitals, ".ini" is left out because no name stands before the
  // extension. "a.b.ini" loses only its last part and is listed as "a.b".
  for (const char* name : {"甲.ini", "乙.INI", "丙.txt", "丁.ini.bak", ".ini", "戊.Ini", "a.b.ini"}) {
    std::ofstream(folder() / test::u8(name)) << "seed=1\n";
  }
  std::vector<std::string> listed = list_configs(dir_);
  // Files written this quickly may share a modification time, so their newest-first order is not
  // fixed and the list is sorted here.
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"a.b", "甲"}));
}

TEST_F(SavedConfigsTest, MissingFolderListsNothing) { EXPECT_TRUE(list_configs(dir_).empty()); }

TEST_F(SavedConfigsTest, LoadOfUnreadableConfiguration) {
  const ConfigLoadResult missing = load_config(dir_, "沒有");
  EXPECT_FALSE(missing.settings.has_value());
  EXPECT_EQ(missing.message, "讀不到配置「沒有」");

  fs::create_directories(folder());
  // 0xC3 opens a two-byte UTF-8 sequence that the line end cannot complete. One such line makes
  // the whole file unreadable, although the seed line before it is valid.
  std::ofstream(folder() / test::u8("壞.ini"), std::ios::binary) << "seed=1\ncenter=\xC3\n";
  const ConfigLoadResult bad = load_config(dir_, "壞");
  EXPECT_FALSE(bad.settings.has_value());
  EXPECT_EQ(bad.message, "讀不到配置「壞」");
}

TEST_F(SavedConfigsTest, DeleteReportsOnlySuccess) {
  ASSERT_TRUE(save_config(dir_, "刪我", sample_settings()).saved);
  const ConfigDeleteResult deleted = delete_config(dir_, "刪我");
  EXPECT_TRUE(deleted.deleted);
  EXPECT_EQ(deleted.message, "已刪除配置「刪我」");
  EXPECT_TRUE(list_configs(dir_).empty());
  // Already removed by someone else: no message, and the list no longer has it.
  const ConfigDeleteResult again = delete_config(dir_, "刪我");
  // A second delete is told apart by the flag alone; the empty message leaves nothing to show the
  // user.
  EXPECT_FALSE(again.deleted);
  EXPECT_EQ(again.message, "");
  EXPECT_TRUE(list_configs(dir_).empty());
}

}  // namespace
}  // namespace lingban
