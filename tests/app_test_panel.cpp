// The settings panel's logic without a window: slider ranges and centre buttons per product, the
// other-font text, saved configurations, the word-library row, the notice text and the save
// dialog (desktop tool and in-window checks).
//
// Index of this file: ranges and buttons, saved configurations, word-library row, notice, save
// dialog.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "app/app.h"
#include "app/configs_section.h"
#include "app/notice_page.h"
#include "app/panel_logic.h"
#include "app/save_dialog.h"
#include "app/word_files_row.h"
#include "app/export_actions.h"
#include "gen/word_library.h"
#include "platform/executable.h"
#include "raster/png_io.h"
#include "settings/saved_configs.h"
#include "board_test_support.h"
#include "test_support.h"

namespace lingban {
namespace {

namespace fs = std::filesystem;

using test::TempDir;

// Makes a small program for the dialog tests to run. The stream is a temporary, so the file is
// flushed and closed at the end of its statement, before it is made executable and before anything
// starts it. fs::permissions replaces the mode here: owner everything, group read and run, others
// nothing.
void write_script(const fs::path& p, const std::string& body) {
  std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
  fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

// ---- Ranges and buttons -----------------------------------------------------------------------

TEST(PanelLogic, RestoreDefaultAndCoinButtonsActOnTheCurrentProfile) {
  struct Case {
    LayoutMode mode;
    bool single_grid, screen_grid;
    int profile;
    float default_mm;
  };
  // The profile follows from the mode together with that mode's own grid flag: Single with
  // single_grid picks PROFILE_SINGLE_GRID, whose default is 26, while Single without it picks the
  // disc profile and 42.
  const Case cases[] = {
      {LayoutMode::Poster, false, false, PROFILE_POSTER_DISC, 57},
      {LayoutMode::Single, false, false, PROFILE_SINGLE_DISC, 42},
      {LayoutMode::Single, true, false, PROFILE_SINGLE_GRID, 26},
      {LayoutMode::Screen, false, false, PROFILE_SCREEN_DISC, 100},
      {LayoutMode::Screen, false, true, PROFILE_SCREEN_GRID, 26},
  };
  for (const Case& c : cases) {
    BoardSettings s(1);
    s.mode = c.mode;
    s.single_grid = c.single_grid;
    s.screen_grid = c.screen_grid;
    // 77 is none of the defaults, so a slot that still holds it was not written. With Poster, for
    // example, only the poster disc slot may turn from 77 into 57.
    for (float& d : s.center_mm) d = 77;
    reset_centre_default(s);
    EXPECT_FLOAT_EQ(s.center_mm[static_cast<size_t>(c.profile)], c.default_mm) << c.profile;
    for (int p = 0; p < PROFILE_COUNT; ++p) {
      if (p != c.profile) {
        EXPECT_FLOAT_EQ(s.center_mm[static_cast<size_t>(p)], 77) << "other profile " << p;
      }
    }
    // The coin size is 26 for whichever profile is current. In the two grid rows the reset has
    // already given 26, so the value moves only in the disc rows.
    set_centre_coin(s);
    EXPECT_FLOAT_EQ(current_center_mm(s), 26);
  }
}

TEST(PanelLogic, SliderRangesPerMode) {
  EXPECT_EQ(centre_slider_range(LayoutMode::Poster), (SliderRange{8, 250}));
  EXPECT_EQ(centre_slider_range(LayoutMode::Single), (SliderRange{8, 150}));
  EXPECT_EQ(centre_slider_range(LayoutMode::Screen), (SliderRange{8, 200}));
  // The lower end is the centre size plus 2, so the outer ring stays outside the centre: 240 gives
  // 242. The upper end depends on the mode.
  EXPECT_EQ(outer_slider_range(240, LayoutMode::Poster), (SliderRange{242, 380}));
  // 200 + 2 = 202 would lie above this mode's upper end of 190. The lower end is then held one
  // below the upper, giving 189 to 190, so the range never turns round or becomes empty.
  EXPECT_EQ(outer_slider_range(200, LayoutMode::Single), (SliderRange{189, 190}));
  EXPECT_EQ(outer_slider_range(57, LayoutMode::Poster), (SliderRange{59, 380}));
  EXPECT_EQ(outer_slider_range(100, LayoutMode::Screen), (SliderRange{102, 400}));
}

TEST(PanelLogic, SnapToStep) {
  // Rounds to the nearest step and keeps the result inside the limits. From 6 in steps of 0.5,
  // 11.3 is 10.6 steps up, which rounds to 11 steps and gives 11.5; 11.2 is 10.4 steps, which
  // gives 11.0.
  EXPECT_FLOAT_EQ(snap_to_step(11.3f, 6, 22, 0.5f), 11.5f);
  EXPECT_FLOAT_EQ(snap_to_step(11.2f, 6, 22, 0.5f), 11.0f);
  // Outside the limits the nearer limit wins: 23 becomes 22 and, on the next line, -1 becomes 0.
  EXPECT_FLOAT_EQ(snap_to_step(23, 6, 22, 0.5f), 22);
  EXPECT_FLOAT_EQ(snap_to_step(-1, 0, 1.2f, 0.05f), 0);
  // 0.37 is 7.4 steps of 0.05, so 7 steps, 0.35. Such steps have no exact float value, hence the
  // tolerance instead of an equality check.
  EXPECT_NEAR(snap_to_step(0.37f, 0, 1.2f, 0.05f), 0.35f, 1e-6);
  EXPECT_NEAR(snap_to_step(1.131f, 1, 1.6f, 0.02f), 1.14f, 1e-6);
  EXPECT_FLOAT_EQ(snap_to_step(0.77f, 0.05f, 1, 0), 0.77f);  // no step
}

TEST(PanelLogic, OtherFontIsTrimmedAndBlankDoesNothing) {
  BoardSettings s(1);
  // Tabs, plain spaces and the full-width space U+3000 all count as blank at both ends. The result
  // says whether a font name was taken.
  EXPECT_TRUE(apply_other_font(s, " \t華康楷書體W5\u3000 "));
  EXPECT_EQ(s.font, "華康楷書體W5");
  EXPECT_TRUE(apply_other_font(s, "Noto Serif CJK TC"));
  EXPECT_EQ(s.font, "Noto Serif CJK TC");  // inner spaces stay
  // With nothing left after trimming the call returns false and must not touch s.font, which is
  // why the last line still finds the earlier name.
  EXPECT_FALSE(apply_other_font(s, " \u3000\t "));
  EXPECT_FALSE(apply_other_font(s, ""));
  EXPECT_EQ(s.font, "Noto Serif CJK TC");
}

TEST(PanelLogic, DiscBoardsAndLabels) {
  BoardSettings s(1);
  s.mode = LayoutMode::Poster;
  s.single_grid = true;
  // single_grid is true here but belongs to another mode, so a poster is still a disc board. The
  // same flag makes the Single board a grid two lines below.
  EXPECT_TRUE(board_is_disc(s));
  s.mode = LayoutMode::Single;
  EXPECT_FALSE(board_is_disc(s));
  s.single_grid = false;
  EXPECT_TRUE(board_is_disc(s));
  s.mode = LayoutMode::Screen;
  EXPECT_FALSE(board_is_disc(s));  // screen_grid defaults to true
  s.screen_grid = false;
  EXPECT_TRUE(board_is_disc(s));

  // The first argument selects the diameter in the text: false gives 38.8, true gives 56.2. The
  // character count is passed through as given.
  EXPECT_EQ(poster_info_line(false, 669), "圓盤直徑約 38.8 公分，共 669 字");
  EXPECT_EQ(poster_info_line(true, 1234), "圓盤直徑約 56.2 公分，共 1234 字");
  EXPECT_EQ(count_info_line(0), "共 0 字");
  // s is in Screen mode by now, and the circles come from current_circles(s). With none the label
  // has no count; after two are added it shows 2.
  EXPECT_EQ(circle_button_label(s), "圓圈文字管理");
  current_circles(s).push_back(Circle{});
  current_circles(s).push_back(Circle{});
  EXPECT_EQ(circle_button_label(s), "圓圈文字管理（2 個圓圈）");
  // Unlike the circle button, this title shows its count even when it is zero.
  EXPECT_EQ(configs_section_title(0), "記住的配置（0）###saved_configs");
}

TEST(PanelLogic, NewBatchChangesOnlyTheSeed) {
  BoardSettings s(1);
  const BoardSettings before = s;
  new_batch(s);
  EXPECT_NE(s.seed, before.seed);
  // With the old seed put back, one comparison of the whole struct proves that no other setting
  // moved.
  s.seed = before.seed;
  EXPECT_EQ(s, before);
}

// The seed field takes what the settings file takes as a seed; anything else keeps the board.
TEST(PanelLogic, TheSeedFieldTakesDigitsWithOnePlusAndRefusesTheRest) {
  const std::string refused = "種子只能是數字（0 到 18446744073709551615，前面最多一個＋），盤面沒有換";
  struct Case {
    const char* text;
    bool ok;
    uint64_t seed;
  };
  // The accepted rows end at 2^64 - 1, and the next row, one higher, must be refused instead of
  // wrapping round to 0. Leading zeros are fine (007 is 7). A sign other than one plus, blanks,
  // hex, exponents and full-width digits are refused.
  const Case cases[] = {
      {"42", true, 42},
      {"+42", true, 42},
      {"0", true, 0},
      {"007", true, 7},
      {"18446744073709551615", true, 18446744073709551615ull},
      {"18446744073709551616", false, 99},
      {"", false, 99},
      {"-3", false, 99},
      {"++3", false, 99},
      {" 3", false, 99},
      {"3 ", false, 99},
      {"0x1f", false, 99},
      {"1e3", false, 99},
      {"４２", false, 99},
  };
  for (const Case& c : cases) {
    // The board starts at seed 99, so a refused row expects 99: the old seed has to survive.
    BoardSettings s(99);
    const BoardSettings before = s;
    const SeedEntry e = apply_seed_text(s, c.text);
    EXPECT_EQ(e.ok, c.ok) << c.text;
    EXPECT_EQ(s.seed, c.seed) << c.text;
    EXPECT_EQ(e.message, c.ok ? "已換成種子 " + std::to_string(c.seed) + " 的盤面" : refused) << c.text;
    // Undoing the seed leaves only side effects to compare. For refused rows this changes nothing.
    s.seed = before.seed;
    EXPECT_EQ(s, before) << c.text;  // nothing but the seed changes
  }
}

// A seed typed into the field rebuilds the board exactly as the same seed given at start-up does.
TEST(PanelLogic, ATypedSeedRebuildsTheBoardOfThatSeed) {
  auto single = [](uint64_t seed) {
    BoardSettings s(seed);
    s.mode = LayoutMode::Single;
    return s;
  };
  BoardSettings typed = single(1);
  ASSERT_TRUE(apply_seed_text(typed, "+4242").ok);
  const Board a = test::board_for(typed);
  // Equality alone would also hold if the seed had no influence, so the next line checks that the
  // starting seed 1 gives different placements.
  EXPECT_EQ(a.placements, test::board_for(single(4242)).placements);
  EXPECT_NE(a.placements, test::board_for(single(1)).placements);
}

// ---- Saved configurations ---------------------------------------------------------------------

class ConfigSectionTest : public ::testing::Test {
 protected:
  // Runs before each test of this fixture, with a new App and folder each time, so no test sees
  // configurations saved by another. The config folder points into the temporary folder, which
  // keeps the tests away from real saved configurations.
  void SetUp() override {
    app_.config_folder = dir_.path();
    app_.settings = BoardSettings(987654321);
    app_.settings.mode = LayoutMode::Single;
    app_.settings.corners = {"天", "龍", "八", "部"};
  }
  // Where a configuration is expected on disk. The name is used as it stands, so this fits only
  // names that saving does not have to clean.
  fs::path file_of(const std::string& name) const { return dir_.path() / "配置" / (name + ".ini"); }

  // Members are destroyed in reverse order, so declaring the folder first makes it outlive the App
  // that holds its path.
  TempDir dir_;
  App app_;
};

TEST_F(ConfigSectionTest, SaveOverwriteWarningAndOneEntryPerName) {
  app_.config_name_text = "問事盤";
  EXPECT_FALSE(config_name_would_overwrite(app_));
  // One call writes the file, refreshes config_names and sets the status; the checks below cover
  // all three.
  remember_current_config(app_);
  EXPECT_EQ(app_.status, "已記住配置「問事盤」（存在程式旁的「配置」資料夾）");
  EXPECT_EQ(app_.config_names, std::vector<std::string>{"問事盤"});
  EXPECT_TRUE(fs::exists(file_of("問事盤")));

  // Typing the same name (with spaces) warns before saving; saving replaces it.
  app_.config_name_text = "  問事盤 ";
  // The check works on the cleaned name: the blanks around it do not hide that the file exists.
  EXPECT_TRUE(config_name_would_overwrite(app_));
  // A new seed tells the second save from the first, which stored 987654321. Reading back 5 from
  // disk proves the file was replaced, and the list must still hold one entry.
  app_.settings.seed = 5;
  remember_current_config(app_);
  EXPECT_EQ(app_.config_name_text, "問事盤");  // the cleaned name goes back into the box
  EXPECT_EQ(app_.config_names, std::vector<std::string>{"問事盤"});
  EXPECT_EQ(load_config(dir_.path(), "問事盤").settings->seed, 5u);

  // A cleaned name differs from what was typed.
  app_.config_name_text = "a/b";
  // The slash becomes an underscore, so a name cannot lead into a subfolder. The first
  // configuration stays, which makes two.
  remember_current_config(app_);
  EXPECT_EQ(app_.config_name_text, "a_b");
  EXPECT_EQ(app_.config_names.size(), 2u);
}

TEST_F(ConfigSectionTest, InstalledCopyNamesTheRealFolder) {
  // An installed copy keeps its settings in the XDG folder, not beside the program.
  app_.config_place = ConfigFolderPlace::Elsewhere;
  // config_place changes only the wording of the status. The file still goes to the same place
  // below config_folder, as the last check shows.
  app_.config_name_text = "問事盤";
  remember_current_config(app_);
  EXPECT_EQ(app_.status, "已記住配置「問事盤」（存在「" + (dir_.path() / "配置").string() + "」資料夾）");
  EXPECT_TRUE(fs::exists(file_of("問事盤")));
}

TEST_F(ConfigSectionTest, BlankNameWritesNothing) {
  app_.config_name_text = " \u3000 ";
  remember_current_config(app_);
  EXPECT_EQ(app_.status, "沒有存成：請先輸入配置名稱");
  EXPECT_TRUE(app_.config_names.empty());
  // Either state is fine: no folder or an empty one. The order matters, because fs::is_empty
  // throws when the path does not exist.
  EXPECT_TRUE(!fs::exists(dir_.path() / "配置") || fs::is_empty(dir_.path() / "配置"));
}

TEST_F(ConfigSectionTest, LoadReplacesTheSettingsWholeAndBringsBackTheCharacters) {
  // Font, word sources and face name are all set before the first ensure_board, since this test
  // compares whole boards and not just settings.
  app_.font = test::kai_font();
  app_.words = builtin_word_sources();
  app_.face_in_use = "標楷體";
  ASSERT_TRUE(ensure_board(app_));
  // Both are copies, so the changes below cannot alter what the loaded state is compared with.
  const Board saved_board = app_.board;
  const BoardSettings saved_settings = app_.settings;
  app_.config_name_text = "盤一";
  remember_current_config(app_);

  // Change a lot, then load.
  app_.settings.seed = 1;
  app_.settings.mode = LayoutMode::Poster;
  app_.settings.corners_on = false;
  // Adds a circle that the saved configuration does not have. Loading must drop it again, not
  // merge the two sets, and must clear the selection set on the next line.
  app_.settings.circles[0].push_back(Circle{0.2f, 0.2f, 30, "是"});
  app_.selection.index = 0;
  app_.config_name_text = "別的";
  ensure_board(app_);
  // Guards the final comparison: if the changes had left the board as it was, finding saved_board
  // again later would prove nothing.
  ASSERT_NE(app_.board, saved_board);

  ASSERT_TRUE(load_saved_config(app_, "盤一"));
  EXPECT_EQ(app_.settings, saved_settings);
  EXPECT_FALSE(app_.selection.index.has_value());
  EXPECT_EQ(app_.config_name_text, "盤一");
  EXPECT_EQ(app_.status, "已載入配置「盤一」");
  // The board is brought up to date from the loaded settings and must equal the first one, so the
  // saved file holds enough to place the same characters again.
  ensure_board(app_);
  EXPECT_EQ(app_.board, saved_board);
}

TEST_F(ConfigSectionTest, LoadOfAnUnreadableConfigurationChangesNothing) {
  const BoardSettings before = app_.settings;
  app_.config_name_text = "留著";
  // Settings, name box and selection all get known values first, because a failed load may change
  // the status and nothing else checked here.
  app_.selection.index = 2;
  EXPECT_FALSE(load_saved_config(app_, "不存在"));
  EXPECT_EQ(app_.status, "讀不到配置「不存在」");
  EXPECT_EQ(app_.settings, before);
  EXPECT_EQ(app_.config_name_text, "留著");
  EXPECT_EQ(app_.selection.index, std::optional<size_t>(2));
}

TEST_F(ConfigSectionTest, DeleteAsksFirstAndCancelKeepsTheFile) {
  for (const char* name : {"甲", "乙"}) {
    app_.config_name_text = name;
    remember_current_config(app_);
  }
  ASSERT_EQ(app_.config_names.size(), 2u);

  ask_delete_config(app_, "甲");
  EXPECT_EQ(app_.pending_delete, std::optional<std::string>("甲"));
  // pending_delete holds a single name, so a second question replaces the first without deleting
  // anything.
  ask_delete_config(app_, "乙");  // only one row asks at a time
  EXPECT_EQ(app_.pending_delete, std::optional<std::string>("乙"));
  cancel_delete_config(app_);
  EXPECT_FALSE(app_.pending_delete.has_value());
  EXPECT_TRUE(fs::exists(file_of("乙")));

  // A marker text: after a real deletion it must be gone, and in the last part, where there was no
  // file left to delete, it must still be there.
  app_.status = "之前";
  ask_delete_config(app_, "乙");
  confirm_delete_config(app_, "乙");
  EXPECT_EQ(app_.status, "已刪除配置「乙」");
  EXPECT_FALSE(app_.pending_delete.has_value());
  EXPECT_EQ(app_.config_names, std::vector<std::string>{"甲"});
  EXPECT_FALSE(fs::exists(file_of("乙")));

  // A configuration that vanished meanwhile: no message, the mark goes, the list is read again.
  fs::remove(file_of("甲"));
  app_.status = "之前";
  ask_delete_config(app_, "甲");
  confirm_delete_config(app_, "甲");
  EXPECT_EQ(app_.status, "之前");
  EXPECT_FALSE(app_.pending_delete.has_value());
  EXPECT_TRUE(app_.config_names.empty());
}

// ---- Word-library row -------------------------------------------------------------------------

TEST(WordFilesRow, FolderNamedWhenNotBesideTheProgram) {
  App app;
  app.panel.data_folder = executable_folder();  // portable use: the texts say "程式旁" ("exe 旁" on Windows)
  // An empty path means the data folder is the program's own, and the texts then need no folder
  // name.
  EXPECT_EQ(word_folder_elsewhere(app), fs::path());
  TempDir dir;  // any other folder, as the XDG data folder of an installed copy
  app.panel.data_folder = dir.path();
  EXPECT_EQ(word_folder_elsewhere(app), dir.path());
  // Both flags are set by hand. Only the wording is tested, and no word file is read.
  app.words.custom = true;
  app.words.library_from_file = true;
  EXPECT_EQ(word_sources_in_use_text(app.words, word_folder_elsewhere(app)),
            "目前用：自訂詞庫（" + dir.path().string() + " 裡的檔案）");
}

TEST(WordFilesRow, FolderShownShortUnderHome) {
  struct Case {
    const char* folder;
    std::optional<fs::path> home;
    const char* shown;
  };
  // The home folder is matched name by name along the path, with or without a trailing slash. That
  // keeps /home/me2 from being shortened for /home/me, and without a known home the folder is
  // shown in full.
  const Case cases[] = {
      {"/home/me/.local/share/lingban", fs::path("/home/me"), "~/.local/share/lingban"},
      {"/home/me/.local/share/lingban", fs::path("/home/me/"), "~/.local/share/lingban"},
      {"/home/me", fs::path("/home/me"), "~"},
      {"/home/me2/data", fs::path("/home/me"), "/home/me2/data"},  // only whole folder names count
      {"/x/data/lingban", fs::path("/home/me"), "/x/data/lingban"},
      {"/x/data/lingban", std::nullopt, "/x/data/lingban"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(folder_for_display(c.folder, c.home), c.shown) << c.folder;
  }
}

// Back from the editor (the window regains focus): word files saved, added or removed since they
// were read are read again; unchanged files are left alone.
TEST(WordFilesRow, ChangedFilesAreReadAgainOnReturn) {
  TempDir dir;
  App app;
  app.panel.data_folder = dir.path();
  // This first read also sets the state that later calls compare with. The folder is empty, so the
  // built-in words are in use.
  reload_word_files(app);
  EXPECT_FALSE(app.words.custom);
  app.status = "之前";
  EXPECT_FALSE(reload_changed_word_files(app));
  EXPECT_EQ(app.status, "之前");

  // The steps run in order on one folder, each starting from the files the step before left. After
  // the removal the built-in library returns with its 26 topics.
  const struct {
    const char* what;
    const char* library;  // nullptr: remove 詞庫.txt
    size_t topics;
  } steps[] = {
      {"added", "@甲\n天地\n", 1},
      {"saved again", "@甲\n天地\n@乙\n日月\n", 2},
      {"removed", nullptr, 26},
  };
  for (const auto& step : steps) {
    if (step.library) {
      std::ofstream(dir.path() / "詞庫.txt", std::ios::binary) << step.library;
    } else {
      fs::remove(dir.path() / "詞庫.txt");
    }
    // A non-empty key stands for a board already built. The reload must empty it, or the board
    // would keep characters from the old words.
    app.board_key = "old";
    EXPECT_TRUE(reload_changed_word_files(app)) << step.what;
    EXPECT_EQ(app.words.topics.size(), step.topics) << step.what;
    EXPECT_EQ(app.status, word_sources_reload_status(app.words)) << step.what;
    EXPECT_TRUE(app.board_key.empty()) << step.what;
    app.status = "之前";
    // Asking again at once finds nothing new, so the reload has taken the present files as its new
    // reference and leaves the status alone.
    EXPECT_FALSE(reload_changed_word_files(app)) << step.what;
    EXPECT_EQ(app.status, "之前") << step.what;
  }
}

TEST(WordFilesRow, ExportTwiceThenReloadAndFallBack) {
  TempDir dir;
  App app;
  app.panel.data_folder = dir.path();
  std::vector<fs::path> opened;
  // Takes the place of the text editor, so no program starts, and records which file would have
  // been opened.
  app.panel.text_opener = [&](const fs::path& p) { opened.push_back(p); };
  const std::string where = dir.path().string();

  export_word_files(app);
  EXPECT_EQ(app.status, "已匯出 詞庫.txt、常用字.txt 到 " + where + "，改好存檔後按「重新讀取」");
  // Two files are written but only the library is opened.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], dir.path() / "詞庫.txt");
  const std::string library = test::read_file(dir.path() / "詞庫.txt");
  const std::string common = test::read_file(dir.path() / "常用字.txt");
  // The files begin with the UTF-8 byte order mark, EF BB BF, followed by the built-in text
  // unchanged.
  EXPECT_EQ(library, "\xEF\xBB\xBF" + std::string(builtin_word_library_text()));
  EXPECT_EQ(common, "\xEF\xBB\xBF" + std::string(builtin_common_chars_text()));

  // The user edits the library; a second export overwrites nothing.
  const std::string edited = "\xEF\xBB\xBF@測試\n天地 日月 山河 @@靈驗\n";
  std::ofstream(dir.path() / "詞庫.txt", std::ios::binary) << edited;
  export_word_files(app);
  EXPECT_EQ(app.status, "詞庫檔已在 " + where + "，改好存檔後按「重新讀取」");
  // The file is opened again even though nothing was exported this time, so the button also serves
  // to get back to the editor.
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_EQ(test::read_file(dir.path() / "詞庫.txt"), edited);

  // Reload reads the edited file and asks for a rebuild.
  app.board_key = "old";
  reload_word_files(app);
  EXPECT_TRUE(app.words.custom);
  EXPECT_EQ(app.words.topics.size(), 1u);
  EXPECT_EQ(app.status, word_sources_reload_status(app.words));
  // rfind with position 0 tests for a prefix. The rest of the line is left open here.
  EXPECT_EQ(app.status.rfind("已讀取自訂詞庫：1 個主題、3 個詞、", 0), 0u) << app.status;
  EXPECT_TRUE(app.board_key.empty());

  // Without 詞庫.txt the common characters still come from disk: still "自訂".
  fs::remove(dir.path() / "詞庫.txt");
  reload_word_files(app);
  EXPECT_EQ(app.status.rfind("已讀取自訂詞庫：", 0), 0u) << app.status;
  // Without either file: the built-in sources.
  fs::remove(dir.path() / "常用字.txt");
  reload_word_files(app);
  EXPECT_FALSE(app.words.custom);
  EXPECT_EQ(app.status.rfind("已讀取內建詞庫：", 0), 0u) << app.status;
  EXPECT_EQ(word_sources_in_use_text(app.words), "目前用：內建詞庫");
}

// ---- Notice ---------------------------------------------------------------------------------------

TEST(Notice, TextLineForLine) {
  // The checks below use fixed positions, so adding or removing a line of the notice shifts them
  // and the counts have to be adjusted together.
  const std::vector<std::string_view> lines = notice_lines();
  ASSERT_EQ(lines.size(), 41u);
  EXPECT_EQ(lines.front(), "澄曜-雲箋靈板\u3000使用須知與免責聲明");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "開始使用本軟體，即表示你已閱讀並同意以下內容。");
  EXPECT_EQ(lines.back(), "    造成的直接或間接損害，開發者不負賠償責任。");
  // Ten parts: the title and the lead sentence, then eight headed sections.
  int headings = 0, empties = 0;
  for (std::string_view line : lines) {
    if (line.empty()) ++empties;
    for (const char* h : {"一、", "二、", "三、", "四、", "五、", "六、", "七、", "八、"}) {
      if (line.rfind(h, 0) == 0) ++headings;
    }
    // An indented line starts with at least two spaces; a single one would be a slip in the text.
    if (!line.empty() && line.front() == ' ') {
      EXPECT_TRUE(line.rfind("  ", 0) == 0) << line;
    }
  }
  EXPECT_EQ(headings, 8);
  // Ten parts with one blank line between neighbours make nine blanks.
  EXPECT_EQ(empties, 9);
  EXPECT_EQ(lines[28], "  ・如果有傷害自己的念頭，請立刻撥打 1925 安心專線（24 小時）或 1995 生命線。");
}

TEST(Notice, WrapsAtAnyCharacterButKeepsClosingPunctuationAndIndent) {
  // A made-up font: ASCII is 5 wide and everything else 10, so the two-space indent takes 10. In
  // the comma case three characters already fill the width of 30, and the comma still joins them,
  // making that piece 40 wide.
  const auto advance = [](uint32_t cp) { return cp < 0x80 ? 5.0f : 10.0f; };
  // Wide enough: one piece.
  EXPECT_EQ(wrap_line("  一二三", 100, advance), std::vector<std::string>{"  一二三"});
  // 10 + 4 × 10 = 50 fits, the fifth character does not.
  EXPECT_EQ(wrap_line("  一二三四五六", 50, advance), (std::vector<std::string>{"  一二三四", "  五六"}));
  // A comma never starts a piece.
  EXPECT_EQ(wrap_line("一二三，四", 30, advance), (std::vector<std::string>{"一二三，", "四"}));
  // A piece holds at least one character even when narrower than it.
  EXPECT_EQ(wrap_line("一二", 5, advance), (std::vector<std::string>{"一", "二"}));
  // Every notice line survives wrapping whole.
  for (std::string_view line : notice_lines()) {
    std::string joined;
    size_t indent = 0;
    while (indent < line.size() && line[indent] == ' ') ++indent;
    const std::vector<std::string> pieces = wrap_line(line, 200, advance);
    // Each later piece repeats the indent of the line, so it is cut off before joining. Otherwise
    // the joined text would hold the indent once per piece.
    for (size_t i = 0; i < pieces.size(); ++i) joined += i ? pieces[i].substr(indent) : pieces[i];
    EXPECT_EQ(joined, line);
  }
}

// ---- Save dialog ----------------------------------------------------------------------------------

TEST(SaveDialog, ExtensionIsAddedWhenMissing) {
  // The extension is compared without regard to case, so .PNG stays. A different extension is kept
  // and the right one added after it, which leaves the user's name whole.
  EXPECT_EQ(with_extension("/a/b", "png"), "/a/b.png");
  EXPECT_EQ(with_extension("/a/b.PNG", "png"), "/a/b.PNG");
  EXPECT_EQ(with_extension("/a/b.pdf", "png"), "/a/b.pdf.png");
  EXPECT_EQ(with_extension("x.pdf", "pdf"), "x.pdf");
}

TEST(SaveDialog, FindsZenityBeforeKdialogAndIgnoresRelativeFolders) {
  TempDir dir;
  // a comes before b in the search path below, so a usable program in a would win.
  const fs::path a = dir.path() / "a", b = dir.path() / "b";
  fs::create_directories(a);
  fs::create_directories(b);
  EXPECT_FALSE(find_desktop_dialog((a.string() + ":" + b.string())).has_value());
  write_script(b / "kdialog", "exit 0");
  auto tool = find_desktop_dialog(a.string() + ":" + b.string());
  ASSERT_TRUE(tool.has_value());
  EXPECT_EQ(tool->kind, DesktopDialogKind::Kdialog);
  EXPECT_EQ(tool->program, b / "kdialog");
  // Now both programs are in the same folder, and zenity is preferred.
  write_script(b / "zenity", "exit 0");
  tool = find_desktop_dialog(a.string() + ":" + b.string());
  EXPECT_EQ(tool->kind, DesktopDialogKind::Zenity);
  // A file that cannot be run does not count.
  std::ofstream(a / "zenity") << "text";
  fs::permissions(a / "zenity", fs::perms::owner_read);
  EXPECT_EQ(find_desktop_dialog(a.string() + ":" + b.string())->program, b / "zenity");

  // Relative entries would depend on the current folder.
  const fs::path cwd = fs::current_path();
  // From here "b" and "./b" do lead to a folder with runnable dialogs, so finding nothing shows
  // that relative entries are skipped. The current folder belongs to the whole process and is put
  // back afterwards; EXPECT instead of ASSERT makes sure that line is reached.
  fs::current_path(dir.path());
  EXPECT_FALSE(find_desktop_dialog("b:./b").has_value());
  fs::current_path(cwd);
}

// The proposed name says what the file holds: the poster on one page is an A2 (A1) page; its PNG
// sheets, which "整張一頁" does not change, keep the four-sheet name.
TEST(SaveDialog, OnePagePosterIsNamedByItsPage) {
  const struct {
    bool a3, one_page;
    ExportKind kind;
    const char* name;
  } cases[] = {
      {false, false, ExportKind::Pdf, "碟仙大圓盤_A4x4.pdf"}, {false, true, ExportKind::Pdf, "碟仙大圓盤_A2.pdf"},
      {true, true, ExportKind::Pdf, "碟仙大圓盤_A1.pdf"},     {false, true, ExportKind::Png, "碟仙大圓盤_A4x4.png"},
  };
  for (const auto& c : cases) {
    App app;
    app.settings.mode = LayoutMode::Poster;
    // The name depends on two places: the paper size in the board settings and the one-page choice
    // in the panel. With one page, a3 turns A2 into A1.
    app.settings.a3 = c.a3;
    app.panel.pdf_choices.one_page = c.one_page;
    EXPECT_EQ(save_request_for(app, c.kind).file_name, c.name);
  }
}

TEST(SaveDialog, ArgumentVectorsCarryTheRequestAsSeparateArguments) {
  // The folder contains a space. Each element of the result is one complete argument, so nothing
  // is quoted or escaped.
  SaveRequest r{"存成 PDF", "PDF", "pdf", "碟仙大圓盤_A4x4.pdf", "/home/u/文件 夾"};
  const std::vector<std::string> z = desktop_dialog_args({DesktopDialogKind::Zenity, "/usr/bin/zenity"}, r);
  const std::vector<std::string> zw = {"/usr/bin/zenity",
                                       "--file-selection",
                                       "--save",
                                       "--confirm-overwrite",
                                       "--title=存成 PDF",
                                       "--filename=/home/u/文件 夾/碟仙大圓盤_A4x4.pdf",
                                       "--file-filter=PDF | *.pdf"};
  EXPECT_EQ(z, zw);
  // kdialog takes the start path and the filter as plain arguments, and its filter has the pattern
  // before the label, the reverse of zenity's.
  const std::vector<std::string> k = desktop_dialog_args({DesktopDialogKind::Kdialog, "/usr/bin/kdialog"}, r);
  const std::vector<std::string> kw = {"/usr/bin/kdialog", "--title", "存成 PDF", "--getsavefilename",
                                       "/home/u/文件 夾/碟仙大圓盤_A4x4.pdf", "*.pdf|PDF"};
  EXPECT_EQ(k, kw);
}

// Polls a dialog until it is no longer running (a few seconds at most).
DesktopDialogRun::State wait_for(DesktopDialogRun& run, std::string& chosen) {
  for (int i = 0; i < 500; ++i) {
    const DesktopDialogRun::State st = run.poll(chosen);
    if (st != DesktopDialogRun::State::Running) return st;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return DesktopDialogRun::State::Running;
}

TEST(SaveDialog, DesktopDialogAnswersAreReadWithoutBlocking) {
  TempDir dir;
  const fs::path tool = dir.path() / "zenity";
  // The arguments arrive unchanged; the answer is the first line of the output.
  write_script(tool, "printf '%s\\n' \"$5\"; echo second line");
  {
    DesktopDialogRun run;
    // The tool's path is $0 in the script, so $5 is the --filename argument. It contains a space,
    // a semicolon and a command substitution: if a shell had expanded it, the text would differ
    // and the file "owned" would exist.
    ASSERT_EQ(run.start({tool.string(), "--file-selection", "--save", "--confirm-overwrite", "--title=t",
                         "--filename=/x/a b;$(touch " + (dir.path() / "owned").string() + ").png", "f"}),
              "");
    std::string chosen;
    EXPECT_EQ(wait_for(run, chosen), DesktopDialogRun::State::Chosen);
    EXPECT_EQ(chosen, "--filename=/x/a b;$(touch " + (dir.path() / "owned").string() + ").png");
    EXPECT_FALSE(fs::exists(dir.path() / "owned"));  // nothing went through a shell
  }
  // Exit code 1 without output is the user's cancel and must stay distinct from the failure below.
  write_script(tool, "exit 1");
  {
    DesktopDialogRun run;
    ASSERT_EQ(run.start({tool.string()}), "");
    std::string chosen;
    EXPECT_EQ(wait_for(run, chosen), DesktopDialogRun::State::Cancelled);
  }
  // Another non-zero code means the dialog itself did not work, which the caller can answer with a
  // different dialog.
  write_script(tool, "exit 5");
  {
    DesktopDialogRun run;
    ASSERT_EQ(run.start({tool.string()}), "");
    std::string chosen;
    EXPECT_EQ(wait_for(run, chosen), DesktopDialogRun::State::Failed);
  }
  {
    DesktopDialogRun run;
    // start returns an error text, empty on success. A program that cannot be started is reported
    // right here, not by a later poll.
    EXPECT_NE(run.start({(dir.path() / "missing").string()}), "");
    EXPECT_FALSE(run.running());
  }
  // Closing while the dialog is open ends it.
  write_script(tool, "sleep 30");
  DesktopDialogRun run;
  ASSERT_EQ(run.start({tool.string()}), "");
  EXPECT_TRUE(run.running());
  run.cancel();
  EXPECT_FALSE(run.running());
}

TEST(SaveDialog, FailingDesktopDialogGivesWayToTheInWindowOne) {
  TempDir dir;
  write_script(dir.path() / "zenity", "exit 5");
  SaveDialog d;
  d.open({"存成圖片 PNG", "PNG 圖片", "png", "a.png", dir.path()}, DesktopDialogTool{DesktopDialogKind::Zenity, dir.path() / "zenity"});
  EXPECT_TRUE(d.desktop_running());
  std::optional<std::string> chosen;
  // The loop ends when the desktop program is done, so chosen holds the result of the last poll.
  // The pass limit keeps a stuck program from blocking the test.
  for (int i = 0; i < 500 && d.desktop_running(); ++i) {
    chosen = d.poll_desktop();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(chosen.has_value());
  ASSERT_NE(d.in_window(), nullptr);
  // The request is carried over: the same proposed name and folder appear in the window, and the
  // user loses nothing.
  EXPECT_EQ(d.in_window()->name_text, "a.png");
  EXPECT_EQ(d.in_window()->folder_text, dir.path().string());
}

TEST(SaveDialog, DesktopAnswerWithoutExtensionThatNamesAnExistingFileAsksAgain) {
  TempDir dir;
  std::ofstream(dir.path() / "old.png") << "x";
  // The answer is ".../old", which becomes ".../old.png" once the extension is added. The desktop
  // dialog could only have asked about the name it returned, so the question about the real file
  // has to come afterwards.
  write_script(dir.path() / "zenity", "echo " + (dir.path() / "old").string());
  SaveDialog d;
  d.open({"存成圖片 PNG", "PNG 圖片", "png", "a.png", dir.path()}, DesktopDialogTool{DesktopDialogKind::Zenity, dir.path() / "zenity"});
  std::optional<std::string> chosen;
  for (int i = 0; i < 500 && d.desktop_running(); ++i) {
    chosen = d.poll_desktop();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(chosen.has_value());
  ASSERT_NE(d.in_window(), nullptr);
  ASSERT_TRUE(d.in_window()->confirm.has_value());
  EXPECT_EQ(*d.in_window()->confirm, dir.path() / "old.png");
  // Agreeing hands out the path with its extension and closes the dialog.
  EXPECT_EQ(d.confirm_replace(), std::optional<std::string>((dir.path() / "old.png").string()));
  EXPECT_FALSE(d.active());
}

TEST(SaveDialog, InWindowChecksAndOverwriteQuestion) {
  TempDir dir;
  fs::create_directories(dir.path() / "sub");
  fs::create_directories(dir.path() / ".hidden");
  // A folder whose name ends in .pdf: it must be listed among the folders, and must be refused as
  // a file to save to.
  fs::create_directories(dir.path() / "taken.pdf");
  std::ofstream(dir.path() / "exists.pdf") << "x";
  std::ofstream(dir.path() / "B.PDF") << "x";
  std::ofstream(dir.path() / "note.txt") << "x";

  // Hidden folders and files with another extension are left out. B.PDF is in the list because the
  // extension is compared without regard to case.
  const FolderListing l = list_save_folder(dir.path(), "pdf");
  EXPECT_EQ(l.folders, (std::vector<std::string>{"sub", "taken.pdf"}));
  EXPECT_EQ(l.files, (std::vector<std::string>{"B.PDF", "exists.pdf"}));
  EXPECT_FALSE(list_save_folder(dir.path() / "nope", "pdf").error.empty());

  const std::string folder = dir.path().string();
  EXPECT_EQ(check_save_target(folder, "  ", "pdf").error, "請輸入檔名");
  // A name with a "/" names a folder inside the one shown, which must exist.
  EXPECT_EQ(check_save_target(folder, "a/b", "pdf").error, "找不到資料夾「" + folder + "/a」");
  EXPECT_EQ(check_save_target(folder, "..", "pdf").error, "檔名不能是「..」");
  EXPECT_EQ(check_save_target(folder + "/nope", "a", "pdf").error, "找不到資料夾「" + folder + "/nope」");
  // The extension is added before the check, so "taken" becomes "taken.pdf" and meets the folder
  // of that name.
  EXPECT_EQ(check_save_target(folder, "taken", "pdf").error, "「taken.pdf」是資料夾");
  // Blanks around the name are trimmed and the extension added: " new " gives new.pdf.
  const SaveTarget fresh = check_save_target(folder, " new ", "pdf");
  EXPECT_EQ(fresh.error, "");
  EXPECT_FALSE(fresh.exists);
  EXPECT_EQ(fresh.path, dir.path() / "new.pdf");
  // An existing file is not an error. It only sets exists, which makes the dialog ask.
  EXPECT_TRUE(check_save_target(folder, "exists", "pdf").exists);

  SaveDialog d;
  // Without a desktop program the dialog in the window opens directly.
  d.open({"存成 PDF", "PDF", "pdf", "exists.pdf", dir.path()}, std::nullopt);
  ASSERT_NE(d.in_window(), nullptr);
  EXPECT_EQ(d.press_save(), std::nullopt);  // asks first
  ASSERT_TRUE(d.in_window()->confirm.has_value());
  // The question about exists.pdf is still open when the name changes. Pressing save again must
  // withdraw it, or agreeing would refer to a name no longer in the box.
  d.in_window()->name_text = "";
  EXPECT_EQ(d.press_save(), std::nullopt);
  EXPECT_EQ(d.in_window()->error, "請輸入檔名");
  EXPECT_FALSE(d.in_window()->confirm.has_value());
  d.enter_folder("sub");
  EXPECT_EQ(d.in_window()->folder_text, (dir.path() / "sub").string());
  d.go_up();
  EXPECT_EQ(fs::path(d.in_window()->folder_text), dir.path());
  d.in_window()->name_text = "brand new";
  // A free name needs no question: the path is returned at once and the dialog closes.
  EXPECT_EQ(d.press_save(), std::optional<std::string>((dir.path() / "brand new.pdf").string()));
  EXPECT_FALSE(d.active());
}

// Asking for the system's dialog where the system has none (this one) falls back in order: the
// desktop's dialog program when one is given, else the dialog in the window.
TEST(SaveDialog, SystemDialogWhereThereIsNoneFallsBack) {
  // The rest of the test only means something where the system offers no dialog of its own.
  ASSERT_FALSE(native_save_dialog_available());
  TempDir dir;
  // Keeps the desktop dialog open long enough to be seen running; close() then ends it.
  write_script(dir.path() / "zenity", "sleep 30");
  SaveDialog with_tool;
  // The last argument asks for the system's dialog first. The tool given with it is the next
  // choice, so no dialog in the window may appear.
  with_tool.open({"存成圖片 PNG", "PNG 圖片", "png", "a.png", dir.path()},
                 DesktopDialogTool{DesktopDialogKind::Zenity, dir.path() / "zenity"}, true);
  EXPECT_TRUE(with_tool.desktop_running());
  EXPECT_EQ(with_tool.in_window(), nullptr);
  with_tool.close();
  EXPECT_FALSE(with_tool.active());

  SaveDialog without;
  without.open({"存成圖片 PNG", "PNG 圖片", "png", "a.png", dir.path()}, std::nullopt, true);
  EXPECT_FALSE(without.desktop_running());
  ASSERT_NE(without.in_window(), nullptr);
  EXPECT_EQ(without.in_window()->name_text, "a.png");
}

// The whole path of "存成圖片 PNG…" with a desktop dialog: its answer starts the export.
TEST(SaveDialog, DesktopAnswerStartsTheExport) {
  TempDir dir;
  const fs::path bin = dir.path() / "bin";
  fs::create_directories(bin);
  // The answer has no extension, so the export has to write chosen.png. The script lives in its
  // own folder, which goes to the front of PATH and so comes before an installed zenity.
  write_script(bin / "zenity", "echo '" + (dir.path() / "chosen").string() + "'");
  const char* old_path = std::getenv("PATH");
  // Copied into a string because setenv may invalidate the pointer that getenv returned.
  const std::string saved_path = old_path ? old_path : "";
  ::setenv("PATH", (bin.string() + ":" + saved_path).c_str(), 1);

  App app;
  app.settings = BoardSettings(7);
  app.settings.mode = LayoutMode::Screen;
  app.settings.screen_w = 400;
  app.settings.screen_h = 300;
  app.font = test::kai_font();
  app.words = builtin_word_sources();
  app.face_in_use = "標楷體";
  ensure_board(app);
  // Looks for the dialog program and starts it, so the changed PATH is needed only during this
  // call. It is restored before the first ASSERT, since a failing ASSERT leaves the test at once
  // and later tests would inherit the changed PATH.
  save_png_action(app);
  ::setenv("PATH", saved_path.c_str(), 1);
  ASSERT_TRUE(save_dialog_open(app));
  EXPECT_EQ(app.panel.save_dialog.request().file_name, "指仙全螢幕_400x300.png");
  // Each step polls the dialog, as a frame of the window would. Once the answer is there the
  // export starts, and export_receiver is set.
  for (int i = 0; i < 500 && !app.export_receiver; ++i) {
    save_dialog_step(app);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(app.export_receiver.has_value());
  EXPECT_FALSE(save_dialog_open(app));
  // The receiver is emptied when the export has finished. 3000 passes of 10 ms allow it about 30
  // seconds.
  for (int i = 0; i < 3000 && app.export_receiver; ++i) {
    poll_export(app);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const fs::path written = dir.path() / "chosen.png";
  EXPECT_EQ(app.status, "已存檔：" + written.string());
  Image img;
  // The file is read back as a PNG, so the test covers the written picture and not just the
  // status; its width must be the board's page width.
  ASSERT_EQ(read_png(written.string(), img), "");
  EXPECT_EQ(img.width, static_cast<uint32_t>(app.board.page_w));
  // The folder of the answer is remembered, without the file name.
  EXPECT_EQ(app.panel.last_save_folder, dir.path());
}

}  // namespace
}  // namespace lingban
