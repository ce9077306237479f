// The window's frame logic without a window: build key, board rebuilds, autosave, font fallback,
// start options, the notice flag, screen size, circle dragging, export polling and the
// screenshot run.
//
// Index of this file: build key, ensure_board, autosave, font change, start options, screen size
// (capture and cap), preview geometry, circle dragging, export polling and the screenshot run,
// repaint requests and the font atlas's characters.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/frame_logic.h"
#include "app/glfw_shell.h"
#include "app/ui_glyphs.h"
#include "app/start_options.h"
#include "platform/error_text.h"
#include "settings/settings_file.h"
#include "app_test_shell.h"
#include "test_support.h"

namespace lingban {
namespace {

// ---- Build key ------------------------------------------------------------------------------

using Mutation = std::function<void(BoardSettings&)>;

// ensure_board uses this key to decide on a rebuild, so a field listed here can change while the
// board in hand stays. The entries run one at a time on a copy of the base, and the name printed
// with a failure tells which field got into the key.
TEST(BuildKey, DisplayOnlySettingsLeaveItUnchanged) {
  const BoardSettings base(42);
  const std::string key = build_key(base, "標楷體");
  const std::vector<std::pair<const char*, Mutation>> display_only = {
      {"cosmos_on", [](BoardSettings& s) { s.cosmos_on = !s.cosmos_on; }},
      {"cosmos_names", [](BoardSettings& s) { s.cosmos_names = !s.cosmos_names; }},
      {"cosmos_mode", [](BoardSettings& s) { s.cosmos_mode = 2; }},
      {"cosmos_fixed", [](BoardSettings& s) { s.cosmos_fixed = 3; }},
      {"cosmos_cats", [](BoardSettings& s) { s.cosmos_cats = 5; }},
      {"cosmos_secs", [](BoardSettings& s) { s.cosmos_secs = 90; }},
      {"cosmos_bright", [](BoardSettings& s) { s.cosmos_bright = 0.2f; }},
      {"halo", [](BoardSettings& s) { s.halo = 2; }},
      {"halo_amt", [](BoardSettings& s) { s.halo_amt = 0.3f; }},
      {"halo_len", [](BoardSettings& s) { s.halo_len = 9.5f; }},
  };
  for (const auto& [name, change] : display_only) {
    BoardSettings s = base;
    change(s);
    EXPECT_EQ(build_key(s, "標楷體"), key) << name;
  }
}

// The counterpart of the list above: a field the board depends on but the key lacks would leave an
// outdated board on screen. A new field of BoardSettings belongs in one of the two lists. An entry
// must set a value other than the one BoardSettings(42) starts with, or the keys come out equal
// and it fails.
TEST(BuildKey, EveryOtherSettingAndTheFaceChangeIt) {
  const BoardSettings base(42);
  const std::string key = build_key(base, "標楷體");
  const std::vector<std::pair<const char*, Mutation>> shaping = {
      {"center", [](BoardSettings& s) { s.center = "神"; }},
      {"corners[2]", [](BoardSettings& s) { s.corners[2] = "佛"; }},
      {"corners moved between fields", [](BoardSettings& s) { s.corners[0] = "神仙"; s.corners[1] = ""; }},
      {"corners_on", [](BoardSettings& s) { s.corners_on = false; }},
      {"fixed", [](BoardSettings& s) { s.fixed = "張三"; }},
      {"font", [](BoardSettings& s) { s.font = "細明體"; }},
      {"seed", [](BoardSettings& s) { s.seed = 43; }},
      {"mode", [](BoardSettings& s) { s.mode = LayoutMode::Single; }},
      {"a3", [](BoardSettings& s) { s.a3 = true; }},
      {"single_grid", [](BoardSettings& s) { s.single_grid = true; }},
      {"screen_grid", [](BoardSettings& s) { s.screen_grid = false; }},
      {"screen_w", [](BoardSettings& s) { s.screen_w = 1920; }},
      {"screen_h", [](BoardSettings& s) { s.screen_h = 1080; }},
      {"screen_theme", [](BoardSettings& s) { s.screen_theme = 3; }},
      {"poster_mm", [](BoardSettings& s) { s.poster_mm = 11.5f; }},
      {"single_mm", [](BoardSettings& s) { s.single_mm = 8.0001f; }},
      {"screen_px", [](BoardSettings& s) { s.screen_px = 57; }},
      {"bold", [](BoardSettings& s) { s.bold = 0.4f; }},
      {"gap", [](BoardSettings& s) { s.gap = 1.14f; }},
      {"ganzhi", [](BoardSettings& s) { s.ganzhi = false; }},
      {"daily", [](BoardSettings& s) { s.daily = true; }},
      {"radical", [](BoardSettings& s) { s.radical = true; }},
      {"ring_fill", [](BoardSettings& s) { s.ring_fill = true; }},
      {"coin_on", [](BoardSettings& s) { s.coin_on = false; }},
      {"center_mm[4]", [](BoardSettings& s) { s.center_mm[4] = 27; }},
      {"outer_on", [](BoardSettings& s) { s.outer_on = true; }},
      {"outer_mm[3]", [](BoardSettings& s) { s.outer_mm[3] = 171; }},
      {"circle added", [](BoardSettings& s) { s.circles[2].push_back(Circle{}); }},
      {"paper", [](BoardSettings& s) { s.paper = 0.5f; }},
      {"link_on", [](BoardSettings& s) { s.link_on = false; }},
      {"link_secs", [](BoardSettings& s) { s.link_secs = 1.0f; }},
      {"notice_seen", [](BoardSettings& s) { s.notice_seen = true; }},
  };
  for (const auto& [name, change] : shaping) {
    // A fresh copy for each entry keeps the changes from adding up; otherwise one field that
    // counts would hide a later one that doesn't.
    BoardSettings s = base;
    change(s);
    EXPECT_NE(build_key(s, "標楷體"), key) << name;
  }
  // The settings are untouched here and just the second argument differs, so the face in use has
  // to enter the key on its own, apart from settings.font.
  EXPECT_NE(build_key(base, "細明體"), key);
}

// Beyond the values themselves, the key must hold where they sit. "是" and "否" joined without a
// mark between them give the same "是否" as "是否" and "", the swap keeps the same two circles in
// another order, and the last change moves the same circles to another list.
TEST(BuildKey, EveryFieldOfACustomCircleCounts) {
  BoardSettings base(7);
  base.circles[0] = {Circle{0.2f, 0.3f, 22, "是"}, Circle{0.7f, 0.3f, 22, "否"}};
  const std::string key = build_key(base, "f");
  const std::vector<Mutation> changes = {
      [](BoardSettings& s) { s.circles[0][1].x = 0.71f; },
      [](BoardSettings& s) { s.circles[0][1].y = 0.31f; },
      [](BoardSettings& s) { s.circles[0][0].d = 23; },
      [](BoardSettings& s) { s.circles[0][0].text = "吉"; },
      // Texts moved between circles must not collide with the original.
      [](BoardSettings& s) { s.circles[0][0].text = "是否"; s.circles[0][1].text = ""; },
      [](BoardSettings& s) { std::swap(s.circles[0][0], s.circles[0][1]); },
      [](BoardSettings& s) { s.circles[1] = s.circles[0]; s.circles[0].clear(); },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    BoardSettings s = base;
    changes[i](s);
    // These changes have no names, so the index into the list is what identifies a failing one.
    EXPECT_NE(build_key(s, "f"), key) << "change " << i;
  }
}

// ---- ensure_board --------------------------------------------------------------------------------

struct CountingApp {
  // An App with a stub builder, so ensure_board can run without a font or a word library; the face
  // is just a name that goes into the key.
  App app;
  int builds = 0;
  CountingApp() {
    app.settings = BoardSettings(11);
    app.face_in_use = "標楷體";
    // The lambda keeps the address of this object for its counter, so a CountingApp has to stay
    // where it was made: the builder of a copy would count in the original.
    app.builder = [this](const BoardSettings& s, const WordLibrary&, const FontHandle&) {
      ++builds;
      Board b;
      b.page_w = 100;
      b.board_count = s.seed;  // marks which settings built it
      return b;
    };
  }
};

// The count traces the builds: 1 for the first call, still 1 after the halo and cosmos changes,
// then 2 for the paper, 3 for the theme, 4 for the face and 5 for the seed.
TEST(EnsureBoard, RebuildsOnlyWhenTheKeyChanges) {
  CountingApp c;
  EXPECT_TRUE(ensure_board(c.app));
  EXPECT_FALSE(ensure_board(c.app));
  EXPECT_EQ(c.builds, 1);

  c.app.settings.halo_amt = 0.2f;
  c.app.settings.cosmos_secs = 100;
  EXPECT_FALSE(ensure_board(c.app)) << "display-only changes keep the board";
  EXPECT_EQ(c.builds, 1);

  c.app.settings.paper = 0.5f;
  EXPECT_TRUE(ensure_board(c.app));
  c.app.settings.screen_theme = 2;
  EXPECT_TRUE(ensure_board(c.app));
  // Only the face changes, not settings.font, as the key takes the face from the App.
  c.app.face_in_use = "細明體";
  EXPECT_TRUE(ensure_board(c.app));
  EXPECT_EQ(c.builds, 4);

  c.app.settings.seed = 12;
  EXPECT_TRUE(ensure_board(c.app));
  // The stub puts the seed in board_count, so 12 shows both that the builder got the current
  // settings and that its result was stored in app.board.
  EXPECT_EQ(c.app.board.board_count, 12u);
  EXPECT_FALSE(ensure_board(c.app));
  EXPECT_EQ(c.builds, 5);
}

// Emptying board_key is how other code forces a rebuild, as apply_font_change does after loading a
// font. The build stores a new key, so the force lasts for one call.
TEST(EnsureBoard, AClearedKeyRebuildsOnce) {
  CountingApp c;
  ensure_board(c.app);
  c.app.board_key.clear();
  EXPECT_TRUE(ensure_board(c.app));
  EXPECT_FALSE(ensure_board(c.app));
  EXPECT_EQ(c.builds, 2);
}

// No builder is set here, so the App's own one runs. A change of paper alters the key and builds
// anew, yet the characters must land exactly where they were: the layout may depend on the seed
// but not on the paper.
TEST(EnsureBoard, RealPipelineKeepsTheCharactersWhenOnlyThePaperChanges) {
  App app;
  app.settings = BoardSettings(2024);
  app.settings.mode = LayoutMode::Screen;
  app.settings.screen_w = 800;
  app.settings.screen_h = 600;
  LoadedFont f = load_font(app.settings.font);
  // The font, its name and the word library are handed to the builder or the key by ensure_board,
  // so they have to be in place before the first call.
  app.font = f.rasterizer;
  app.face_in_use = f.display_name;
  app.words = builtin_word_sources();
  ASSERT_TRUE(ensure_board(app));
  // Guards the comparisons below: two empty boards would be equal as well and prove nothing.
  ASSERT_GT(app.board.board_count, 50u);
  const std::vector<Placement> before = app.board.placements;
  app.settings.paper = 0.3f;
  ASSERT_TRUE(ensure_board(app));
  EXPECT_EQ(app.board.placements, before);
  app.settings.seed = 2025;
  ASSERT_TRUE(ensure_board(app));
  EXPECT_NE(app.board.placements, before);
}

// ---- Autosave ------------------------------------------------------------------------------------

TEST(Autosave, WaitsForTheButtonAndWritesOnce) {
  const test::TempDir tmp;
  const std::filesystem::path& dir = tmp.path();
  const auto file = dir / std::string(SETTINGS_FILE_NAME);
  App app;
  app.config_folder = dir;
  app.settings = BoardSettings(5);
  // app.saved is the copy autosave compares with; making it equal to the settings means no change
  // is waiting.
  app.saved = app.settings;

  EXPECT_FALSE(autosave(app, false)) << "nothing changed";
  EXPECT_FALSE(std::filesystem::exists(file));

  // A slider dragged over several frames with the button held.
  for (float v : {12.0f, 13.0f, 14.5f}) {
    // While the second argument says a button is held, autosave leaves app.saved alone, so the
    // change stays pending. The values 12, 13 and 14.5 therefore end in a single write of 14.5.
    app.settings.poster_mm = v;
    EXPECT_FALSE(autosave(app, true));
  }
  EXPECT_FALSE(std::filesystem::exists(file));

  EXPECT_TRUE(autosave(app, false)) << "first frame after the release";
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(load_settings_file(dir).poster_mm, 14.5f);
  EXPECT_EQ(app.saved, app.settings);

  // With the file gone, a needless second write would show as a new file.
  std::filesystem::remove(file);
  EXPECT_FALSE(autosave(app, false));
  EXPECT_FALSE(std::filesystem::exists(file)) << "written once, not again";
}

// The result true means that a write was tried, not that it worked. The saved copy follows the
// settings even on failure, since a copy left behind would make the next frame try again.
TEST(Autosave, AFailedWriteStillRefreshesTheSavedCopy) {
  App app;
  app.config_folder = "/nonexistent/lingban/folder";
  app.settings = BoardSettings(5);
  app.saved = app.settings;
  app.settings.bold = 0.9f;
  EXPECT_TRUE(autosave(app, false));
  EXPECT_EQ(app.saved, app.settings);
  EXPECT_FALSE(autosave(app, false));
}

TEST(Autosave, AnUnreadableSettingsFileIsKeptAsideOnceAndSaid) {
  const test::TempDir tmp;
  const std::filesystem::path& dir = tmp.path();
  ASSERT_TRUE(test::write_file(dir / std::string(SETTINGS_FILE_NAME), "font=Caf\xE9\n"));
  App app;
  app.config_folder = dir;
  // The reader reports the bad file and the App carries that flag until the first save, which
  // needs it to move the old file aside before writing a new one. In "font=Caf\xE9\n" the byte E9
  // is followed by a line end, which is not valid UTF-8.
  app.settings_file_unreadable = read_settings_file(dir).unreadable;
  app.settings = BoardSettings(5);
  app.saved = app.settings;
  app.settings.bold = 0.9f;
  EXPECT_TRUE(autosave(app, false));
  const std::string kept = std::string(SETTINGS_FILE_NAME) + std::string(UNREADABLE_SUFFIX);
  EXPECT_EQ(app.status, "設定檔無法讀取，已另存為「" + kept + "」，改用預設值");
  // The kept file must match byte for byte, the undecodable one included, so that the user can
  // still recover the settings from it.
  EXPECT_EQ(test::read_file(dir / kept), "font=Caf\xE9\n");
  // The comparison is exact, so a float has to survive being written as text and read back without
  // losing a bit.
  EXPECT_EQ(load_settings_file(dir).bold, 0.9f);
  // Later saves write without a word.
  app.status = "其他訊息";
  app.settings.bold = 0.5f;
  EXPECT_TRUE(autosave(app, false));
  EXPECT_EQ(app.status, "其他訊息");
  EXPECT_EQ(load_settings_file(dir).bold, 0.5f);
  // Two entries are the settings file and the one kept aside; the second save must not set another
  // file aside.
  EXPECT_EQ(tmp.entries(), 2u);
}

// Runs `write` with files limited to `bytes` (SIGXFSZ ignored, so a write past it fails as on a
// full disk), then lifts the limit again.
template <class F>
void with_file_size_limit(rlim_t bytes, F write) {
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  // The default action of SIGXFSZ ends the process. With the signal ignored the write returns the
  // error EFBIG instead, which the status line is later checked for.
  auto* old_handler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Only the soft limit goes down. The hard limit keeps its old value, so a process without
  // special rights may raise the soft one again afterwards.
  small.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &small);
  // The limit holds for the whole process, so nothing but the call under test belongs in `write`.
  // A failed ASSERT in the lambda returns from the lambda alone, and the limit is still lifted.
  write();
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, old_handler);
}

// A write that fails (here: files limited to 64 bytes, as on a full disk) keeps the old file and
// says so with the folder and the reason; it is not repeated frame after frame, the next change
// tries again, and the first write that works says so.
TEST(Autosave, AFailedWriteKeepsTheOldFileSaysWhyAndTheNextChangeTriesAgain) {
  const test::TempDir tmp;
  const std::filesystem::path& dir = tmp.path();
  const auto file = dir / std::string(SETTINGS_FILE_NAME);
  // These 12 bytes fit under the 64-byte limit, while the full settings written by autosave do
  // not.
  ASSERT_TRUE(test::write_file(file, "mode=single\n"));
  App app;
  app.config_folder = dir;
  app.status = "就緒";
  app.settings = BoardSettings(5);
  app.saved = app.settings;

  app.settings.bold = 0.9f;
  with_file_size_limit(64, [&] { EXPECT_TRUE(autosave(app, false)); });
  // Writing straight over the old file would have destroyed it before the limit was reached, so
  // the new text has to be complete before it takes the old one's place.
  EXPECT_EQ(test::read_file(file), "mode=single\n") << "the old file stays";
  EXPECT_EQ(tmp.entries(), 1u) << "no temporary file left";
  EXPECT_EQ(app.status,
            "設定沒有存進「" + dir.string() + "」：" + error_text(EFBIG) + "；原來的設定檔沒有動，下次改設定時再存一次");
  // After a failed write app.saved equals the settings again, so comparing the two no longer shows
  // that the file lacks something. This flag remembers it, for the message after the next good
  // write and for the save at exit.
  EXPECT_TRUE(app.settings_file_behind);

  app.status = "其他訊息";
  EXPECT_FALSE(autosave(app, false)) << "no change: no new try";
  EXPECT_EQ(test::read_file(file), "mode=single\n");

  app.settings.gap = 1.5f;  // the next change, with room on the disk again
  EXPECT_TRUE(autosave(app, false));
  // A save writes the settings as a whole rather than the field just changed, which is how 0.9
  // from the failed attempt gets into the file together with the new gap.
  const BoardSettings back = load_settings_file(dir);
  EXPECT_EQ(back.bold, 0.9f) << "the change of the failed write is in it too";
  EXPECT_EQ(back.gap, 1.5f);
  EXPECT_EQ(app.status, "設定已存進「" + dir.string() + "」");
  EXPECT_FALSE(app.settings_file_behind);

  // The flag is off by now, so this success has no earlier failure to answer and must leave the
  // status line as it is.
  app.status = "其他訊息";
  app.settings.gap = 1.2f;
  EXPECT_TRUE(autosave(app, false));
  EXPECT_EQ(app.status, "其他訊息") << "writes that keep working say nothing";
}

// Closing the window tries once more when the file is behind, and otherwise only when a change
// was never written (a button still held at the last frame).
TEST(Autosave, ClosingTheWindowWritesWhatTheFileLacks) {
  const test::TempDir tmp;
  const std::filesystem::path& dir = tmp.path();
  const auto file = dir / std::string(SETTINGS_FILE_NAME);
  App app;
  app.config_folder = dir;
  app.settings = BoardSettings(5);
  app.saved = app.settings;
  EXPECT_FALSE(save_settings_at_exit(app)) << "nothing to write";
  EXPECT_FALSE(std::filesystem::exists(file));

  // First way to have unsaved work: the write failed, app.saved already matches the settings, and
  // only settings_file_behind tells the exit to write. A good write clears it, so a second call
  // finds nothing to do.
  app.settings.bold = 0.9f;
  with_file_size_limit(64, [&] { EXPECT_TRUE(autosave(app, false)); });
  ASSERT_TRUE(app.settings_file_behind);
  EXPECT_TRUE(save_settings_at_exit(app));
  EXPECT_EQ(load_settings_file(dir).bold, 0.9f);
  EXPECT_FALSE(save_settings_at_exit(app)) << "written: nothing left";

  // Second way: the held button kept autosave from writing, so the flag is off but app.saved still
  // differs from the settings.
  app.settings.bold = 0.4f;
  EXPECT_FALSE(autosave(app, true)) << "the button is still held";
  EXPECT_TRUE(save_settings_at_exit(app));
  EXPECT_EQ(load_settings_file(dir).bold, 0.4f);
}

// ---- Font change ---------------------------------------------------------------------------------

TEST(FontChange, AMissingFontFallsBackAndRewritesTheSetting) {
  App app;
  app.settings = BoardSettings(3);
  LoadedFont first = load_font(app.settings.font);
  app.font = first.rasterizer;
  // apply_font_change looks for a difference between requested_font and settings.font, so they
  // must start out equal for the first call to find nothing to do.
  app.requested_font = app.settings.font;
  app.face_in_use = first.display_name;
  // A marker in place of a real key: it survives a call that does nothing and is emptied by one
  // that loads a font.
  app.board_key = "old";

  EXPECT_FALSE(apply_font_change(app)) << "unchanged font";
  EXPECT_EQ(app.board_key, "old");

  app.settings.font = "不存在的字型甲乙";
  EXPECT_TRUE(apply_font_change(app));
  // The setting takes the name of the face that was really loaded, so the window and the settings
  // file don't go on naming a font that isn't there.
  EXPECT_EQ(app.settings.font, app.face_in_use);
  // requested_font has to follow the rewritten setting. If it kept the missing name, the next call
  // would see a change again, load again and repeat the message.
  EXPECT_EQ(app.requested_font, app.settings.font);
  EXPECT_TRUE(font_is_listed(app.settings.font));
  EXPECT_NE(app.status.find("不存在的字型甲乙"), std::string::npos) << app.status;
  EXPECT_NE(app.status.find("；改用 " + app.face_in_use), std::string::npos) << app.status;
  EXPECT_TRUE(app.board_key.empty());
  EXPECT_FALSE(apply_font_change(app)) << "the message is shown once";
}

TEST(FontChange, AListedFontThatLoadsKeepsTheStatus) {
  App app;
  app.settings = BoardSettings(3);
  app.requested_font = "標楷體";
  app.settings.font = "細明體";
  app.status = "before";
  // This loader answers with the very name it was asked for, which counts as a font that was
  // found, so no fallback message may replace the status.
  app.font_loader = [](std::string_view name) {
    LoadedFont f;
    f.display_name = std::string(name);
    return f;
  };
  EXPECT_TRUE(apply_font_change(app));
  EXPECT_EQ(app.settings.font, "細明體");
  EXPECT_EQ(app.face_in_use, "細明體");
  EXPECT_EQ(app.status, "before");
}

// ---- Start options -----------------------------------------------------------------------------

TEST(StartOptions, ClampsAsTheCommandLineGivesThem) {
  // "-3" right after "--halo-len" is read as its value and not as another option. The out-of-range
  // numbers move to the nearest bound: 40 to 25, 7 to 2, -3 to 0 and 2 to 1.
  const StartOptions opts = parse_start_options(
      {"--cosmos", "40", "--halo", "7", "--halo-len", "-3", "--paper", "2", "--mode", "single"});
  BoardSettings s(1);
  apply_start_options(s, opts);
  // One option sets three fields: "--cosmos 40" turns the display on, puts it in mode 2 and picks
  // the number shown there.
  EXPECT_TRUE(s.cosmos_on);
  EXPECT_EQ(s.cosmos_mode, 2u);
  EXPECT_EQ(s.cosmos_fixed, 25u);
  EXPECT_EQ(s.halo, 2u);
  EXPECT_EQ(s.halo_len, 0.0f);
  EXPECT_EQ(s.paper, 1.0f);
  EXPECT_EQ(s.mode, LayoutMode::Single);
}

TEST(StartOptions, ValuesInsideTheRangesPassAndAbsentOnesChangeNothing) {
  BoardSettings s(1);
  apply_start_options(s, parse_start_options({"--cosmos", "3", "--halo", "1", "--halo-len", "4.5", "--paper", "0.25"}));
  EXPECT_EQ(s.cosmos_fixed, 3u);
  EXPECT_EQ(s.halo, 1u);
  EXPECT_EQ(s.halo_len, 4.5f);
  EXPECT_EQ(s.paper, 0.25f);

  BoardSettings t(1);
  // Text that is no number is dropped as if the option were absent; it must not turn into 0, which
  // would be a valid paper value.
  apply_start_options(t, parse_start_options({"--paper", "abc"}));
  EXPECT_EQ(t, BoardSettings(1));
}

// "--seed" is read as the settings file reads a seed; a value it refuses keeps the loaded seed.
TEST(StartOptions, TheSeedIsReadAsTheSettingsFileReadsIt) {
  struct Case {
    const char* value;
    uint64_t want;
  };
  // 18446744073709551615 is the largest 64-bit value, and one more must be refused rather than
  // wrap round to 0. A single plus sign passes, while a minus, a second sign, a leading space,
  // hexadecimal digits and an empty value leave the loaded seed, 5.
  const Case cases[] = {
      {"42", 42}, {"+42", 42}, {"18446744073709551615", 18446744073709551615ull},
      {"-1", 5}, {"++1", 5}, {" 7", 5}, {"0x10", 5}, {"18446744073709551616", 5}, {"", 5},
  };
  for (const Case& c : cases) {
    BoardSettings s(5);
    // The mode travels along to show that a refused seed doesn't stop the other options from being
    // applied.
    apply_start_options(s, parse_start_options({"--mode", "single", "--seed", c.value}));
    EXPECT_EQ(s.seed, c.want) << c.value;
    EXPECT_EQ(s.mode, LayoutMode::Single);
  }
}

TEST(StartOptions, InitTakesTheSavedCopyAfterTheOptions) {
  App app;
  LoadedFont f;
  f.display_name = "標楷體";
  BoardSettings loaded(9);
  // init_app has to copy the settings into app.saved after applying the options. Copied before,
  // the paper value 0.5 would count as a change and the first autosave would write a one-time
  // option to the file.
  init_app(app, loaded, parse_start_options({"--paper", "0.5", "--circle-page"}), f, WordLibrary{});
  EXPECT_EQ(app.settings.paper, 0.5f);
  EXPECT_EQ(app.saved, app.settings) << "start options reach the file only after a later change";
  EXPECT_TRUE(app.circle_page_open);
  // An empty key makes the first ensure_board build a board.
  EXPECT_TRUE(app.board_key.empty());
  EXPECT_NE(app.status.find("就緒。詞庫 0 個主題"), std::string::npos) << app.status;
}

TEST(StartOptions, NoticeOpensUnlessAcknowledgedOrScreenshot) {
  BoardSettings unseen(1);
  BoardSettings seen(1);
  seen.notice_seen = true;
  const StartOptions plain = parse_start_options({});
  const StartOptions shot = parse_start_options({"--shot", "x.png"});
  // Of the four combinations only this one opens the notice: not yet acknowledged, and no "--shot"
  // on the command line.
  EXPECT_TRUE(notice_open_at_start(unseen, plain));
  EXPECT_FALSE(notice_open_at_start(unseen, shot));
  EXPECT_FALSE(notice_open_at_start(seen, plain));
  EXPECT_FALSE(notice_open_at_start(seen, shot));
}

// Names are compared whole, the space included, so "微軟正黑體 粗" is on the list and the same name
// without its space is not.
TEST(StartOptions, FontListMembershipIsExact) {
  EXPECT_TRUE(font_is_listed("微軟正黑體 粗"));
  EXPECT_FALSE(font_is_listed("微軟正黑體粗"));
  EXPECT_TRUE(font_is_listed("新細明體"));
  EXPECT_FALSE(font_is_listed("AR PL UKai TW"));
}

// ---- Screen size ---------------------------------------------------------------------------------

TEST(ScreenSize, CapturedFromTheMonitorOnlyWhenUnsetOrForced) {
  BoardSettings s(1);
  // Sizes in points are multiplied by the density to get pixels: 2048 × 1.25 = 2560 and 1152 ×
  // 1.25 = 1440.
  capture_screen_size_points(s, 2048.0, 1152.0, 1.25, false);
  EXPECT_EQ(s.screen_w, 2560u);
  EXPECT_EQ(s.screen_h, 1440u);

  capture_screen_size(s, MonitorPixels{3840, 2160}, false);
  EXPECT_EQ(s.screen_w, 2560u) << "already set";
  capture_screen_size(s, MonitorPixels{3840, 2160}, true);
  EXPECT_EQ(s.screen_w, 3840u);
  EXPECT_EQ(s.screen_h, 2160u);

  // Force asks for a new reading, but without a monitor there is none, so a size already set is
  // kept. The default of 1920 × 1080 is only for a size still unset, as in the next case.
  capture_screen_size(s, std::nullopt, true);
  EXPECT_EQ(s.screen_w, 3840u) << "unknown monitor keeps a set size";
  BoardSettings t(1);
  capture_screen_size(t, std::nullopt, false);
  EXPECT_EQ(t.screen_w, 1920u);
  EXPECT_EQ(t.screen_h, 1080u);
  BoardSettings u(1);
  capture_screen_size_points(u, -5.0, 100.0, 1.0, false);
  EXPECT_EQ(u.screen_w, 1920u) << "a non-positive width counts as unknown";
}

// The longer side comes down to 8192 and the other shrinks by the same factor, then is raised to
// the layout's minimum if needed. 16384 × 9216 halves to 8192 × 4608. For 9000 × 100 the height
// would be 100 × 8192 / 9000, about 91, and becomes 240.
TEST(ScreenSize, TooLargeSizesFitTheCapKeepingTheirAspect) {
  struct Case {
    // Sides go up to the largest 32-bit value, and 4294967295 × 8192 no longer fits in 32 bits, so
    // the scaling needs a wider type.
    uint32_t w, h;
    ScreenPixels want;
  };
  const Case cases[] = {
      {0, 0, {0, 0}},                    // not captured yet
      {1920, 1080, {1920, 1080}},
      {8192, 8192, {8192, 8192}},        // the largest left alone
      {8193, 8192, {8192, 8191}},
      {1000000, 1000000, {8192, 8192}},
      {4294967295u, 4294967295u, {8192, 8192}},
      {16384, 9216, {8192, 4608}},       // 16:9 stays 16:9
      {9000, 100, {8192, 240}},          // the layout's smallest height
      {4294967295u, 1080, {8192, 240}},
      {100, 4294967295u, {320, 8192}},   // and its smallest width
      {0, 20000, {320, 8192}},           // 0 counts as the layout's 320
  };
  for (const Case& c : cases) {
    EXPECT_EQ(capped_screen_size(c.w, c.h), c.want) << c.w << " x " << c.h;
  }
}

TEST(ScreenSize, TheBoardIsBuiltAtTheCapWithAStatusMessage) {
  CountingApp c;
  c.app.settings.mode = LayoutMode::Screen;
  c.app.settings.screen_w = 4294967295u;
  c.app.settings.screen_h = 4294967295u;
  uint32_t built_w = 0, built_h = 0;
  // Replaces the counting builder with one that records the size it is given. ensure_board must
  // cap the size before calling it, since a board of the size asked for would be far too big to
  // build.
  c.app.builder = [&](const BoardSettings& s, const WordLibrary&, const FontHandle&) {
    built_w = s.screen_w;
    built_h = s.screen_h;
    return Board{};
  };
  EXPECT_TRUE(ensure_board(c.app));
  EXPECT_EQ(built_w, 8192u);
  EXPECT_EQ(built_h, 8192u);
  EXPECT_EQ(c.app.settings.screen_w, 8192u) << "the fields show the size in use";
  EXPECT_EQ(c.app.status, "螢幕尺寸太大，已改用 8192 × 8192");

  // A size typed later goes the same way; one that fits leaves the status line alone.
  c.app.settings.screen_w = 1000000;
  // 1000000 × 500000 has the aspect 2:1, so the width becomes 8192 and the height 4096. The
  // message has to come again for each size that is cut down.
  c.app.settings.screen_h = 500000;
  EXPECT_TRUE(ensure_board(c.app));
  EXPECT_EQ(c.app.status, "螢幕尺寸太大，已改用 8192 × 4096");
  c.app.status = "其他";
  c.app.settings.screen_w = 2560;
  c.app.settings.screen_h = 1440;
  EXPECT_TRUE(ensure_board(c.app));
  EXPECT_EQ(built_w, 2560u);
  EXPECT_EQ(c.app.status, "其他");
}

TEST(ScreenSize, AMonitorLargerThanTheCapIsCappedToo) {
  CountingApp c;
  // The factor is 8192 / 20480 = 0.4, which turns the height 4320 into 1728.
  capture_screen_size(c.app.settings, MonitorPixels{20480, 4320}, true);
  ensure_board(c.app);
  EXPECT_EQ(c.app.settings.screen_w, 8192u);
  EXPECT_EQ(c.app.settings.screen_h, 1728u);
}

// ---- Preview geometry ----------------------------------------------------------------------------

TEST(Preview, PageFitsCentredAndTinyTargetsDrawNothing) {
  // The scale is the smaller of 400 / 200 = 2 and 400 / 100 = 4. The page is then 400 × 200, and
  // half of the 200 units left over in height puts its top at 50 + 100 = 150.
  const auto fit = fit_page({100, 50, 400, 400}, 200, 100, 1);
  ASSERT_TRUE(fit);
  EXPECT_FLOAT_EQ(fit->scale, 2.0f);
  EXPECT_EQ(fit->page, (ViewRect{100, 150, 400, 200}));
  EXPECT_FALSE(fit_page({0, 0, 19, 400}, 200, 100, 1));
  // A page without width has no scale, so it gets no result instead of a division by zero.
  EXPECT_FALSE(fit_page({0, 0, 400, 400}, 0, 100, 1));
  // The least size is 20 points whatever the density: on a screen of double density a target
  // of 30 units is 15 points.
  const struct {
    float units_per_point, side;
    bool fits;
  } sizes[] = {{1, 20, true}, {1, 30, true}, {2, 30, false}, {2, 39, false}, {2, 40, true}, {1.5f, 29, false}};
  // The width and the height are tried in turn, as either one alone can make the target too small.
  // At density 2 a side of 39 is 19.5 points and fails, while 40 is exactly 20 and passes.
  for (const auto& c : sizes) {
    EXPECT_EQ(fit_page({0, 0, c.side, 400}, 200, 100, c.units_per_point).has_value(), c.fits)
        << c.side << " units at " << c.units_per_point;
    EXPECT_EQ(fit_page({0, 0, 400, c.side}, 200, 100, c.units_per_point).has_value(), c.fits)
        << c.side << " units at " << c.units_per_point;
  }
  // The side in pixels is the product 1.25 × 388 × 2 = 970. The key then carries the pixel size
  // after the board's own key, so the same board at another size gets a texture of its own.
  EXPECT_EQ(texture_side(1.25f, 388, 2.0f), 970u);
  EXPECT_EQ(texture_key("k|標楷體", 552, 800), "k|標楷體|552x800");
}

// A dash starts every 8 + 5 = 13 units: at 0, 13 and 26. The third would reach 34 and is cut to
// 30. A line of length 0 yields no dash at all, not one of length 0.
TEST(Preview, DashesOf8WithGapsOf5CutAtTheEnd) {
  const auto d = dash_segments(30);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0], (std::pair<float, float>{0, 8}));
  EXPECT_EQ(d[1], (std::pair<float, float>{13, 21}));
  EXPECT_EQ(d[2], (std::pair<float, float>{26, 30}));
  EXPECT_TRUE(dash_segments(0).empty());
}

// ---- Circle dragging -----------------------------------------------------------------------------

// A poster page 100 × 200 layout units drawn at scale 2 from (10, 20): circle centres on screen
// are (10 + 2x, 20 + 2y).
struct DragFixture : ::testing::Test {
  BoardSettings s{1};
  CircleDrag drag;
  const ViewRect page{10, 20, 200, 400};
  const float scale = 2;
  std::vector<CircleOutline> outlines;

  void SetUp() override {
    s.mode = LayoutMode::Poster;
    // A circle's x and y are fractions of the page and its third value is a diameter: 0.2 × 100 =
    // 20, 0.1 × 200 = 20, and 10 / 2 gives the radius 5 in the first outline.
    s.circles[0] = {Circle{0.2f, 0.1f, 10, " 是 "}, Circle{0.8f, 0.1f, 10, "否"}, Circle{0.5f, 0.5f, 10, "吉"}};
    // An outline belongs to the circle with the same index. These are laid out by hand and don't
    // follow a drop, so after a move a test still grabs at the old place.
    outlines = {{20, 20, 5, 1}, {80, 20, 5, 1}, {50, 100, 5, 1}};
  }
  DragOutcome step(std::optional<Vec2> pos, bool ctrl, bool pressed, bool down) {
    // `pressed` is true only in the frame of the press and `down` for as long as the button is
    // held. A release is therefore a step with both false while a drag is under way.
    return drag_circles_step(s, drag, page, scale, outlines, PointerInput{pos, ctrl, pressed, down});
  }
  static Vec2 at(const CircleOutline& o) { return {10 + 2 * o.x, 20 + 2 * o.y}; }
};

TEST_F(DragFixture, CtrlPressDragAndDropOnAnotherCircleSwaps) {
  DragOutcome o = step(at(outlines[0]), true, true, true);
  EXPECT_TRUE(drag.dragging);
  EXPECT_TRUE(o.clear_selection);
  EXPECT_FALSE(o.changed);

  // Over the second circle with the button held: feedback, closed hand, nothing changed yet.
  o = step(Vec2{at(outlines[1]).x + 3, at(outlines[1]).y}, false, false, true);
  EXPECT_EQ(o.cursor, CursorShape::ClosedHand);
  EXPECT_TRUE(o.repaint);
  EXPECT_FALSE(o.changed);
  ASSERT_EQ(o.shapes.size(), 6u);
  EXPECT_EQ(o.shapes[0].kind, DragShape::FillCircle);
  EXPECT_EQ(o.shapes[0].colour, (Rgba{255, 122, 26, 60}));
  EXPECT_EQ(o.shapes[1].radius, 14.0f);  // target radius 10 + 4
  EXPECT_EQ(o.shapes[3].kind, DragShape::DashedLine);
  // The settings stay as they were until the release. Circles are part of the build key, so moving
  // them during the drag would rebuild the board in each frame.
  EXPECT_EQ(s.circles[0][0].x, 0.2f);

  // Released there.
  o = step(Vec2{at(outlines[1]).x + 3, at(outlines[1]).y}, false, false, false);
  EXPECT_TRUE(o.changed);
  EXPECT_FALSE(drag.dragging);
  EXPECT_EQ(s.circles[0][0].x, 0.8f);
  EXPECT_EQ(s.circles[0][1].x, 0.2f);
  EXPECT_EQ(s.circles[0][0].text, " 是 ") << "texts stay with their circles";
  // The message trims the text to 「是」, while the circle itself keeps its spaces.
  EXPECT_EQ(o.status, "「是」和「否」已對調位置");
}

TEST_F(DragFixture, DropOnEmptyPaperMovesAndClampsOutsideThePage) {
  step(at(outlines[2]), true, true, true);
  // In fractions this is (110 - 10) / 200 = 0.5 and (220 - 20) / 400 = 0.5, the place of the
  // dragged circle itself. It must be left out when a target is looked for, or the drop would
  // count as a swap with itself.
  DragOutcome o = step(Vec2{110, 220}, false, false, false);  // the page centre
  EXPECT_TRUE(o.changed);
  EXPECT_FLOAT_EQ(s.circles[0][2].x, 0.5f);
  EXPECT_FLOAT_EQ(s.circles[0][2].y, 0.5f);
  EXPECT_EQ(o.status, "圓圈已移動（Ctrl＋左鍵按住圓圈就能拖；放在別的圓圈上會對調位置）");

  step(at(outlines[2]), true, true, true);
  // The fractions would be (-50 - 10) / 200 = -0.3 and (900 - 20) / 400 = 2.2; the drop clamps
  // them to 0 and 1, a corner of the page.
  step(Vec2{-50, 900}, false, false, true);  // the pointer may leave the page while dragging
  o = step(Vec2{-50, 900}, false, false, false);
  EXPECT_TRUE(o.changed);
  EXPECT_EQ(s.circles[0][2].x, 0.0f);
  EXPECT_EQ(s.circles[0][2].y, 1.0f);
}

TEST_F(DragFixture, AReleaseOutsideTheWindowDropsAtTheClampedEdge) {
  // The window lost the pointer after it was last seen left of and below the page.
  step(at(outlines[2]), true, true, true);
  step(Vec2{-50, 900}, false, false, true);
  DragOutcome o = step(std::nullopt, false, false, true);
  EXPECT_TRUE(drag.dragging) << "the drag waits while the button is held";
  EXPECT_FALSE(o.changed);
  // With no position in the frame of the release, the drop uses the last one seen, (-50, 900), and
  // clamps it as usual.
  o = step(std::nullopt, false, false, false);
  EXPECT_FALSE(drag.dragging);
  EXPECT_TRUE(o.changed);
  EXPECT_EQ(s.circles[0][2].x, 0.0f);
  EXPECT_EQ(s.circles[0][2].y, 1.0f);
  EXPECT_EQ(o.status, "圓圈已移動（Ctrl＋左鍵按住圓圈就能拖；放在別的圓圈上會對調位置）");

  // Lost right after the grab: it drops where it was grabbed (its own place, unchanged).
  step(at(outlines[0]), true, true, true);
  // No move was seen since the press, so the press itself must already record a position for the
  // drop to use.
  o = step(std::nullopt, false, false, false);
  EXPECT_TRUE(o.changed);
  EXPECT_FLOAT_EQ(s.circles[0][0].x, 0.2f);
  EXPECT_FLOAT_EQ(s.circles[0][0].y, 0.1f);
}

TEST_F(DragFixture, WithoutCtrlNothingStartsAndCtrlAloneOnlyChangesTheCursor) {
  DragOutcome o = step(at(outlines[0]), false, true, true);
  EXPECT_FALSE(drag.dragging);
  EXPECT_FALSE(o.cursor);
  // Ctrl over a circle without a press shows the open hand as a hint that it can be grabbed.
  o = step(at(outlines[0]), true, false, false);
  EXPECT_FALSE(drag.dragging);
  EXPECT_EQ(o.cursor, CursorShape::OpenHand);
  // The point lies at (50, 140) on the page, 40 layout units from the nearest circle, so there is
  // neither a grab nor a hand.
  o = step(Vec2{110, 300}, true, true, true);  // Ctrl + press on bare paper
  EXPECT_FALSE(drag.dragging);
  EXPECT_FALSE(o.cursor);
  o = step(std::nullopt, true, true, true);  // unknown pointer
  EXPECT_FALSE(drag.dragging);
}

TEST_F(DragFixture, TheHitReachesFourPointsBeyondTheEdge) {
  const Vec2 c = at(outlines[0]);
  // The radius 5 is drawn as 10 at scale 2, and 4 more on screen make 14: 13.9 hits and 14.2
  // misses. The margin isn't scaled with the page, or it would reach to 18.
  step(Vec2{c.x + 13.9f, c.y}, true, true, true);
  EXPECT_TRUE(drag.dragging);
  // Ends the first drag by hand; otherwise the next step would carry it on and dragging would stay
  // true.
  drag = {};
  step(Vec2{c.x + 14.2f, c.y}, true, true, true);
  EXPECT_FALSE(drag.dragging);
}

TEST_F(DragFixture, OverlappingCirclesTheLaterOneIsGrabbedAndIsTheTarget) {
  s.circles[0] = {Circle{0.5f, 0.5f, 10, "一"}, Circle{0.5f, 0.5f, 10, "二"}, Circle{0.5f, 0.5f, 10, "三"}};
  outlines = {{50, 100, 5, 1}, {50, 100, 5, 1}, {50, 100, 5, 1}};
  step(at(outlines[0]), true, true, true);
  // All three outlines contain the point, and the search takes the last match, index 2.
  EXPECT_EQ(drag.index, 2u);
  s.circles[0][1].x = 0.25f;  // tell the later target from the earlier one
  // Released at the same point, the dragged circle is skipped and the last of the others, index 1,
  // is the target. Its x was changed beforehand, so 0.25 arriving in circle 2 proves which one was
  // swapped.
  DragOutcome o = step(at(outlines[0]), false, false, false);
  EXPECT_EQ(o.status, "「三」和「二」已對調位置");
  EXPECT_EQ(s.circles[0][2].x, 0.25f);
}

TEST_F(DragFixture, BlankTextsShowAsEmptyInTheSwapMessage) {
  // Two spaces and an empty text look alike once trimmed, so the message shows the same
  // placeholder for both.
  s.circles[0][0].text = "  ";
  s.circles[0][1].text = "";
  step(at(outlines[0]), true, true, true);
  DragOutcome o = step(at(outlines[1]), false, false, false);
  EXPECT_EQ(o.status, "「（空白）」和「（空白）」已對調位置");
}

TEST_F(DragFixture, AProfileChangeAbandonsTheDrag) {
  step(at(outlines[0]), true, true, true);
  ASSERT_TRUE(drag.dragging);
  // Each layout has its own list of circles, so the index taken in the poster list would mean
  // another circle, or none, in the list for single sheets. The drag ends without a drop, even
  // though the button is released over a circle.
  s.mode = LayoutMode::Single;
  DragOutcome o = step(at(outlines[1]), false, false, false);
  EXPECT_FALSE(drag.dragging);
  EXPECT_FALSE(o.changed);
  EXPECT_EQ(s.circles[0][0].x, 0.2f);
}

TEST_F(DragFixture, AnOutlineWithoutACircleEntryCannotBeGrabbed) {
  // Three outlines now face two circles, and grabbing the third would use index 2 beyond the end
  // of the list.
  s.circles[0].resize(2);
  step(at(outlines[2]), true, true, true);
  EXPECT_FALSE(drag.dragging);
}

// The circle page with 吉 selected for placing ("點圖擺放"). One frame there, as its preview runs
// it: a press goes to placing first, then to dragging, which needs no Ctrl on that page.
struct CirclePageDragFixture : DragFixture {
  CircleSelection armed;
  void SetUp() override {
    // The base has to run first, because profile_index reads the mode it sets.
    DragFixture::SetUp();
    armed = CircleSelection{2, profile_index(s)};
  }
  DragOutcome frame(Vec2 pos, bool pressed, bool down) {
    // Placing moves the selected circle, but the outlines are still those from before the move.
    // The drag step after it therefore finds no circle under a press on bare board and grabs
    // nothing.
    if (pressed) place_on_empty_board(s, armed, page, scale, outlines, pos, 1);
    PointerInput in{pos, false, pressed, down};
    in.plain = true;
    return drag_circles_step(s, drag, page, scale, outlines, in);
  }
};

TEST_F(CirclePageDragFixture, APlainDragMovesTheCircleUnderThePointerAndLeavesTheSelectedOne) {
  // The press lands on a circle, so placing has to leave it alone; otherwise 吉 would jump under
  // the pointer just as 是 is picked up.
  frame(at(outlines[0]), true, true);  // press on 是
  EXPECT_TRUE(drag.dragging);
  EXPECT_EQ(drag.index, 0u);
  frame(Vec2{110, 300}, false, true);
  const DragOutcome o = frame(Vec2{110, 300}, false, false);  // released on bare paper
  EXPECT_TRUE(o.changed);
  EXPECT_FLOAT_EQ(s.circles[0][0].x, 0.5f);
  EXPECT_FLOAT_EQ(s.circles[0][0].y, 0.7f);
  EXPECT_FLOAT_EQ(s.circles[0][2].x, 0.5f) << "吉, selected for placing, stays";
  EXPECT_FLOAT_EQ(s.circles[0][2].y, 0.5f);
}

TEST_F(CirclePageDragFixture, AClickOnEmptyBoardPlacesTheSelectedCircleAndGrabsNothing) {
  const BoardSettings before = s;
  // The point becomes (50 - 10) / 200 = 0.2 and (300 - 20) / 400 = 0.7, the new place of the
  // circle with index 2.
  frame(Vec2{50, 300}, true, true);
  EXPECT_FALSE(drag.dragging);
  EXPECT_FLOAT_EQ(s.circles[0][2].x, 0.2f);
  EXPECT_FLOAT_EQ(s.circles[0][2].y, 0.7f);
  frame(Vec2{50, 300}, false, false);
  EXPECT_EQ(s.circles[0][0], before.circles[0][0]);
  EXPECT_EQ(s.circles[0][1], before.circles[0][1]);
  // Without a circle selected a click on empty board changes nothing.
  armed.index.reset();
  const BoardSettings placed = s;
  // The point is clear of the outlines as well, so with no selection there is nothing to place and
  // nothing to grab.
  frame(Vec2{150, 350}, true, true);
  frame(Vec2{150, 350}, false, false);
  EXPECT_EQ(s, placed);
}

// ---- Export polling and the screenshot run ----------------------------------------------------

TEST(ExportPoll, RepaintsEvery100msUntilTheMessageArrives) {
  test::RecordingShell shell;
  App app;
  app.shell = &shell;
  std::promise<std::string> channel;
  app.export_receiver = channel.get_future();
  app.status = "輸出中…";
  // The message isn't there yet, so polling must return at once rather than wait for it, and ask
  // the shell for another frame in 0.1 seconds; without that request an idle window would not look
  // again.
  poll_export(app);
  EXPECT_TRUE(app.export_receiver.has_value());
  ASSERT_EQ(shell.delayed.size(), 1u);
  EXPECT_DOUBLE_EQ(shell.delayed[0], 0.1);
  channel.set_value("已存檔：a.png");
  poll_export(app);
  EXPECT_FALSE(app.export_receiver.has_value());
  EXPECT_EQ(app.status, "已存檔：a.png");
  // Still one request: once the message has arrived, polling stops.
  EXPECT_EQ(shell.delayed.size(), 1u);
}

TEST(ExportPoll, AJobThatEndsSilentlyKeepsTheSpinner) {
  test::RecordingShell shell;
  App app;
  app.shell = &shell;
  {
    // Destroying a promise without a value leaves the error broken_promise in the future, and
    // reading it would throw. poll_export must not let that escape, and it keeps the receiver and
    // goes on asking for frames.
    std::promise<std::string> channel;
    app.export_receiver = channel.get_future();
  }  // dropped without a message
  poll_export(app);
  poll_export(app);
  EXPECT_TRUE(app.export_receiver.has_value());
  EXPECT_EQ(shell.delayed.size(), 2u);
}

TEST(Screenshot, AskedForOnTheEighthFrameAndClosesWhenDone) {
  test::RecordingShell shell;
  App app;
  app.shell = &shell;
  // Without a path the step does nothing and does not count the frame, so the count to eight
  // starts when the path is set.
  screenshot_step(app);
  EXPECT_EQ(shell.repaints, 0) << "not a screenshot run";
  app.shot_path = "x.png";
  for (int frame = 1; frame <= 7; ++frame) screenshot_step(app);
  EXPECT_EQ(shell.screenshots, 0);
  screenshot_step(app);
  EXPECT_EQ(shell.screenshots, 1);
  screenshot_step(app);
  EXPECT_EQ(shell.screenshots, 1) << "one picture";
  EXPECT_EQ(shell.closes, 0);
  // Asking for the picture and having it are separate: the window may close only after this flag
  // is set.
  app.shot_done->store(true);
  screenshot_step(app);
  EXPECT_EQ(shell.closes, 1);
  // Seven calls, the one that asked for the picture and the one after it make nine. The first call
  // had no path, and the last one closed the window without counting.
  EXPECT_EQ(app.frame_counter, 9u);
}

// ---- Repaint requests and the font atlas's characters -------------------------------------------

TEST(RepaintSchedule, TheEarliestRequestWins) {
  // Only the earliest time matters: of 7.5, 5.1 and 9 it is 5.1, and wait_from gives the time left
  // from 5, which is 0.1. The comparison allows a tiny error because 5.1 has no exact binary form.
  RepaintSchedule r;
  EXPECT_EQ(r.wait_from(5), RepaintSchedule::NEVER) << "an idle window waits for input only";
  r.request_at(7.5);
  r.request_at(5.1);
  r.request_at(9);
  EXPECT_NEAR(r.wait_from(5), 0.1, 1e-9);
  EXPECT_FALSE(r.due(5));
  // The moment asked for already counts as due.
  EXPECT_TRUE(r.due(5.1));
  r.clear();
  EXPECT_FALSE(r.due(100));
}

TEST(GlyphSet, NotesNewCharactersAndMergesRanges) {
  // A new set already holds the printable ASCII characters. note returns true only when it adds a
  // character, which tells the caller that the font atlas no longer covers the text.
  GlyphSet g;
  EXPECT_TRUE(g.contains('A'));
  EXPECT_FALSE(g.note("ABC"));
  EXPECT_TRUE(g.note("靈板"));
  EXPECT_FALSE(g.note("板A")) << "already there";
  EXPECT_TRUE(g.contains(0x677F));
  EXPECT_TRUE(g.note("𨋢")) << "beyond U+FFFF: the atlas takes 32-bit characters";
  EXPECT_TRUE(g.contains(0x282E2));
  // Surrogates and values above 0x10FFFF are no characters, so they are refused and must not set
  // off a new atlas.
  EXPECT_FALSE(g.note_code_point(0xD800)) << "a lone surrogate";
  EXPECT_FALSE(g.note_code_point(0x110000));
  const std::vector<uint32_t> r = g.ranges();
  ASSERT_GE(r.size(), 3u);
  // The list holds pairs of first and last character and ends with a 0, the form in which Dear
  // ImGui takes glyph ranges.
  EXPECT_EQ(r.back(), 0);
  EXPECT_EQ(r[0], 0x20);
  EXPECT_EQ(r[1], 0x7E);
  // Every listed character lies in some range.
  EXPECT_FALSE(g.contains(0x3001));
  EXPECT_TRUE(g.note("、"));
  const std::vector<uint32_t> r2 = g.ranges();
  // No neighbour of U+3001 is in the set, so it can't extend a range and adds one pair, first and
  // last both 0x3001.
  EXPECT_EQ(r2.size(), r.size() + 2) << "a lone character is a range of its own";
  for (uint32_t cp : {0x9748u, 0x677Fu, 0x282E2u}) {
    bool found = false;
    // The loop steps through the pairs, and its bound leaves out the closing 0, which has no
    // partner.
    for (size_t i = 0; i + 1 < r.size(); i += 2) found |= (cp >= r[i] && cp <= r[i + 1]);
    EXPECT_TRUE(found) << cp;
  }
}

TEST(GlyphSet, TheProgramsOwnTextsAreCollectedAtBuildTime) {
  for (const char* text : {"澄曜-雲箋靈板", "圓圈已移動", "完成（Esc）", "我了解，開始使用"}) {
    // A new set for each text, because note adds what it is given and one text could then supply
    // characters that another lacks.
    GlyphSet probe;
    probe.note(ui_source_text());
    // False means the collected texts already hold each character of this one. A fixed text that
    // ui_source_text doesn't cover would make note return true here.
    EXPECT_FALSE(probe.note(text)) << text;
  }
}

}  // namespace
}  // namespace lingban
