// The full-screen pointer view without a window: its keys, entering and regenerating, the hover
// timing of word links against a fake clock, the word bar, the scene caption's fade, the help
// banner, the letterbox bands, and the start options that open the view and delay the picture.
//
// Index of this file: keys, entering and regenerating, hover timing, word bar, caption, banner and
// letterbox, start options and the delayed picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "app/fullscreen_logic.h"
#include "app/start_options.h"
#include "cosmos/sequencer.h"
#include "gen/word_library.h"
#include "settings/settings_file.h"
#include "app_test_shell.h"
#include "test_support.h"

namespace lingban {
namespace {

// Drives the full-screen view's logic with plain values: time, pointer and screen sizes are
// arguments, a lambda builds the boards and a RecordingShell notes the window calls.
// enter_fullscreen brings the board up to date and copies it into app.fullscreen, which must exist
// before the view's state is used. Keys first change app.settings, then regenerate_fullscreen
// rebuilds and replaces the copy, and step_hover turns a resting pointer into links on that copy.
// The text, band and fade helpers keep no state and are checked through tables of numbers.
Word w(std::string_view text) { return split_words(text).at(0); }

// ---- Keys ---------------------------------------------------------------------------------------------

TEST(FullscreenKeys, SeedAndSizeFollowTheKeysWithinTheirLimits) {
  constexpr uint64_t OLD_SEED = 77;
  constexpr uint64_t NANOS = uint64_t{1} << 20;                // t >> 17 = 8
  // The old seed plays no part in the result. Byte by byte, CE ^ 10 = DE and 5B ^ 08 = 53.
  constexpr uint64_t NEW_SEED = 0x5DEECE66D1DE4E53ULL;         // 0x5DEECE66D1CE4E5B ^ 0x100000 ^ 8
  struct Case {
    const char* what;
    // In the order Esc, space, plus, minus. Esc wins over the rest of the frame's keys, so neither
    // seed nor size changes when leaving.
    FullscreenKeys keys;
    // A key press moves the size by 4 and the result is held to 24..200: 198 + 4 = 202 becomes
    // 200, and 10 - 4 = 6 becomes 24. A press at a limit still asks for a new board although the
    // size stays.
    float px_before, px_after;
    uint64_t seed_after;
    // First whether to leave the view, then whether to rebuild the board.
    FullscreenKeyOutcome out;
  };
  const Case cases[] = {
      {"nothing", {}, 100, 100, OLD_SEED, {false, false}},
      {"space", {false, true, false, false}, 100, 100, NEW_SEED, {false, true}},
      {"plus", {false, false, true, false}, 100, 104, OLD_SEED, {false, true}},
      {"plus near the top", {false, false, true, false}, 198, 200, OLD_SEED, {false, true}},
      {"plus at the top", {false, false, true, false}, 200, 200, OLD_SEED, {false, true}},
      {"minus", {false, false, false, true}, 100, 96, OLD_SEED, {false, true}},
      {"minus near the bottom", {false, false, false, true}, 26, 24, OLD_SEED, {false, true}},
      {"minus at the bottom", {false, false, false, true}, 24, 24, OLD_SEED, {false, true}},
      {"minus below the keys' range", {false, false, false, true}, 10, 24, OLD_SEED, {false, true}},
      {"space and plus", {false, true, true, false}, 100, 104, NEW_SEED, {false, true}},
      {"esc first: nothing else", {true, true, true, false}, 100, 100, OLD_SEED, {true, false}},
  };
  for (const Case& c : cases) {
    BoardSettings s(OLD_SEED);
    s.screen_px = c.px_before;
    EXPECT_EQ(apply_fullscreen_keys(s, c.keys, NANOS), c.out) << c.what;
    EXPECT_EQ(s.screen_px, c.px_after) << c.what;
    EXPECT_EQ(s.seed, c.seed_after) << c.what;
  }
  // With time 0 both the value and its shifted copy are 0, so the XOR changes nothing.
  BoardSettings s(OLD_SEED);
  (void)apply_fullscreen_keys(s, {false, true, false, false}, 0);
  EXPECT_EQ(s.seed, 0x5DEECE66D1CE4E5BULL) << "time 0 leaves the constant";
}

// ---- Entering and regenerating ------------------------------------------------------------------------

struct FullscreenApp : ::testing::Test {
  test::TempDir dir;
  test::RecordingShell shell;
  App app;
  // Counts builder calls, which shows whether several changes were merged into one rebuild.
  int builds = 0;
  uint32_t built_w = 0, built_h = 0;  // the screen size of the last board built
  void SetUp() override {
    app.config_folder = dir.path();
    app.shell = &shell;
    // A board of one placement whose character and size tell which settings built it.
    app.builder = [this](const BoardSettings& s, const WordLibrary&, const FontHandle&) {
      ++builds;
      built_w = s.screen_w;
      built_h = s.screen_h;
      Board b;
      b.page_w = 1280;
      b.page_h = 800;
      b.placements.push_back(Placement{static_cast<uint32_t>(0x4E00 + s.seed % 100), 100, 100,
                                       s.screen_px});
      return b;
    };
    app.saved = app.settings = BoardSettings(5);
    app.settings.mode = LayoutMode::Screen;
    // The space separates two words, so the link list below receives 丙丁 and 戊 one by one.
    app.settings.fixed = "丙丁 戊";
    // 天地 stands in both topics and the flags differ, so the test shows that neither a repeat nor
    // the flag keeps a word out of the link list.
    app.words.topics = {Topic{"甲", false, {w("天地"), w("日月")}}, Topic{"乙", true, {w("天地")}}};
    app.words.must_appear = {w("平安")};
  }
};

TEST_F(FullscreenApp, EnteringCopiesTheCurrentBoardAndCollectsTheLinkWords) {
  enter_fullscreen(app, 12.5);
  ASSERT_TRUE(app.fullscreen.has_value());
  EXPECT_EQ(builds, 1) << "the board is made current first";
  const FullscreenState& fs = *app.fullscreen;
  EXPECT_EQ(fs.board, app.board);
  // Topic words come first, then the words that must appear, then the fixed text. Repeats stay in
  // this list; they are dropped later, when the links are worked out.
  EXPECT_EQ(fs.link_words, (std::vector<Word>{w("天地"), w("日月"), w("天地"), w("平安"), w("丙丁"), w("戊")}));
  EXPECT_FALSE(fs.texture_current);
  EXPECT_EQ(fs.texture, 0u);
  EXPECT_FALSE(fs.hover.has_value());
  EXPECT_FALSE(fs.links.has_value());
  EXPECT_EQ(fs.entered, 12.5);
  EXPECT_EQ(shell.fullscreen_calls, std::vector<bool>{true});
}

TEST_F(FullscreenApp, KeysOfOneFrameRegenerateOnceAndTheNewSeedIsSavedAfterLeaving) {
  enter_fullscreen(app, 0);
  // The reference stays good through regenerate_fullscreen, which changes the state in place, but
  // not after leave_fullscreen, which empties the optional. That is why nothing below that call
  // reads fs.
  FullscreenState& fs = *app.fullscreen;
  // The texture flag, hover and links are filled by hand so that the rebuild has something to
  // clear. Fresh state would pass the checks without proving anything.
  fs.texture_current = true;
  fs.hover = Hover{0, 1.0};
  fs.links = LinkResult{{}, 0, {"天地"}};
  const uint64_t old_seed = app.settings.seed;

  // Both keys act on the settings before any board is built, so one regenerate_fullscreen call
  // covers the new seed and the new size.
  const FullscreenKeyOutcome out = apply_fullscreen_keys(app.settings, {false, true, true, false}, 123456789);
  ASSERT_TRUE(out.regenerate);
  regenerate_fullscreen(app);
  EXPECT_EQ(builds, 2) << "one rebuild for a new seed and a new size";
  EXPECT_NE(app.settings.seed, old_seed);
  EXPECT_EQ(fs.board, app.board) << "the copy follows the new board";
  EXPECT_EQ(fs.board.placements.at(0).size, app.settings.screen_px);
  EXPECT_FALSE(fs.texture_current) << "the texture is drawn again";
  EXPECT_FALSE(fs.hover.has_value());
  EXPECT_FALSE(fs.links.has_value());

  leave_fullscreen(app);
  EXPECT_FALSE(app.fullscreen.has_value());
  EXPECT_EQ(shell.fullscreen_calls, (std::vector<bool>{true, false}));
  EXPECT_TRUE(autosave(app, false)) << "the changes go through autosave like any other";
  EXPECT_EQ(app.saved.seed, app.settings.seed);
  // Reads the file back from the config folder, which shows that autosave wrote to disk and did
  // not just update app.saved.
  EXPECT_EQ(load_settings_file(dir.path()).screen_px, app.settings.screen_px);
}

// ---- The monitor of the view --------------------------------------------------------------------------

// A laptop panel (primary) and a projector to its right, and a TV above them.
const std::vector<MonitorInfo> THREE_MONITORS = {
    {0, 0, 1366, 768, 310}, {1366, 0, 1920, 1080, 0}, {0, -2160, 3840, 2160, 1200}};

TEST(FullscreenMonitor, TheChosenNumberCountsFromOneAndPastTheListGivesThePrimary) {
  struct Case {
    std::vector<MonitorInfo> monitors;
    // 0 means no choice, and real choices start at 1, while the index in the result starts at 0:
    // number 2 gives index 1. A negative number is handled like one past the list.
    int number;
    // Decides only when number is 0. Right and bottom edges are outside: x = 1365 is still on the
    // first monitor and x = 1366 is on the second. y = -10 falls on the one above, which spans
    // -2160 to 0.
    int cx, cy;  // the window's centre
    size_t index;
    std::string message;
  };
  const std::string past5 = "沒有第 5 台螢幕（只有 3 台），全螢幕開在主螢幕上";
  const Case cases[] = {
      {THREE_MONITORS, 1, 2000, 500, 0, ""},
      {THREE_MONITORS, 2, 100, 100, 1, ""},
      {THREE_MONITORS, 3, 100, 100, 2, ""},
      {THREE_MONITORS, 5, 2000, 500, 0, past5},
      {THREE_MONITORS, -1, 2000, 500, 0, "沒有第 -1 台螢幕（只有 3 台），全螢幕開在主螢幕上"},
      // No choice: the monitor holding the window's centre (edges: left and top inside).
      {THREE_MONITORS, 0, 2000, 500, 1, ""},
      {THREE_MONITORS, 0, 1366, 0, 1, ""},
      {THREE_MONITORS, 0, 1365, 767, 0, ""},
      {THREE_MONITORS, 0, 10, -10, 2, ""},
      {THREE_MONITORS, 0, 9000, 9000, 0, ""},  // off every monitor: the primary
      {{{0, 0, 1920, 1080, 0}}, 2, 10, 10, 0, "沒有第 2 台螢幕（只有 1 台），全螢幕開在主螢幕上"},
  };
  for (const Case& c : cases) {
    const std::optional<MonitorPick> pick = pick_monitor(c.monitors, c.number, c.cx, c.cy);
    ASSERT_TRUE(pick.has_value()) << c.number;
    EXPECT_EQ(pick->index, c.index) << c.number << " at " << c.cx << "," << c.cy;
    EXPECT_EQ(pick->message, c.message) << c.number;
  }
  // With no monitors there is not even a primary to fall back on, so the result is empty and
  // callers must check it.
  EXPECT_FALSE(pick_monitor({}, 1, 0, 0).has_value());
  EXPECT_FALSE(offers_monitor_choice({}));
  EXPECT_FALSE(offers_monitor_choice({THREE_MONITORS[0]}));
  EXPECT_TRUE(offers_monitor_choice({THREE_MONITORS[0], THREE_MONITORS[1]}));
  // The label takes the same numbering as the setting, with 0 for the automatic choice. The
  // primary monitor is marked as such in its label.
  EXPECT_EQ(monitor_choice_label(THREE_MONITORS, 0), "自動（視窗所在的螢幕）");
  EXPECT_EQ(monitor_choice_label(THREE_MONITORS, 1), "第 1 台 1366×768（主螢幕）");
  EXPECT_EQ(monitor_choice_label(THREE_MONITORS, 3), "第 3 台 3840×2160");
}

TEST_F(FullscreenApp, TheBoardIsBuiltForTheChosenMonitorsSize) {
  // Starts at the first monitor's size, so a board built before the monitor was chosen would show
  // up as 1366 wide.
  app.settings.screen_w = 1366;
  app.settings.screen_h = 768;
  shell.monitor_list = THREE_MONITORS;
  app.fullscreen_monitor = 2;
  enter_fullscreen(app, 0);
  // The shell gets the index counted from 0, so number 2 arrives as 1.
  EXPECT_EQ(shell.chosen_monitors, (std::vector<std::optional<size_t>>{1}));
  EXPECT_EQ(shell.fullscreen_calls, std::vector<bool>{true});
  EXPECT_EQ(built_w, 1920u);
  EXPECT_EQ(built_h, 1080u);
  ASSERT_TRUE(app.fullscreen.has_value());
  EXPECT_EQ(app.fullscreen->board, app.board);
  leave_fullscreen(app);

  // A number past the list: the primary monitor, and the status line says so.
  app.fullscreen_monitor = 7;
  enter_fullscreen(app, 0);
  // The shell's record was not cleared, so the first entry is from the earlier visit and the
  // second is the fallback to the primary.
  EXPECT_EQ(shell.chosen_monitors, (std::vector<std::optional<size_t>>{1, 0}));
  // The size follows the fallback too: the 1920×1080 from the first visit must not stay in use.
  EXPECT_EQ(built_w, 1366u);
  EXPECT_EQ(built_h, 768u);
  EXPECT_EQ(app.status, "沒有第 7 台螢幕（只有 3 台），全螢幕開在主螢幕上");
}

TEST_F(FullscreenApp, WithOneMonitorOrNoChoiceNothingChanges) {
  struct Case {
    std::vector<MonitorInfo> monitors;
    int number;
  };
  // No monitors, one monitor chosen by number, one without a choice, and three without a choice.
  // In each the size from the settings has to survive.
  const Case cases[] = {{{}, 2}, {{THREE_MONITORS[1]}, 1}, {{THREE_MONITORS[1]}, 0}, {THREE_MONITORS, 0}};
  for (const Case& c : cases) {
    shell.monitor_list = c.monitors;
    // The record and the size are set again for each case, so a change made in one round cannot
    // hide in the next.
    shell.chosen_monitors.clear();
    app.settings.screen_w = 1000;
    app.settings.screen_h = 700;
    app.fullscreen_monitor = c.number;
    enter_fullscreen(app, 0);
    EXPECT_EQ(app.settings.screen_w, 1000u) << c.monitors.size() << " monitors, number " << c.number;
    EXPECT_EQ(app.settings.screen_h, 700u);
    EXPECT_EQ(built_w, 1000u);
    // An empty value tells the shell that no particular monitor was picked, which differs from
    // index 0.
    EXPECT_EQ(shell.chosen_monitors, (std::vector<std::optional<size_t>>{std::nullopt}));
    leave_fullscreen(app);
  }
  // One monitor and a number past it: the message, the same monitor.
  shell.monitor_list = {THREE_MONITORS[1]};
  app.fullscreen_monitor = 2;
  enter_fullscreen(app, 0);
  EXPECT_EQ(app.status, "沒有第 2 台螢幕（只有 1 台），全螢幕開在主螢幕上");
  // The number is wrong and the message says so, yet the size stays at 1000 and does not become
  // the monitor's 1920.
  EXPECT_EQ(app.settings.screen_w, 1000u);
}

// ---- Hover timing -----------------------------------------------------------------------------------

struct HoverTest : ::testing::Test {
  FullscreenState fs;
  void SetUp() override {
    // 甲 乙 丙 in a row, 40 units high (hit radius 24.8); 丁 is not on the board.
    fs.board.placements = {Placement{0x7532, 100, 100, 40}, Placement{0x4E59, 200, 100, 40},
                           Placement{0x4E19, 300, 100, 40}};
    // Chosen to cover a word whose last character is missing from the board and a word listed
    // twice. 乙 belongs to two different usable words.
    fs.link_words = {w("甲乙"), w("甲丙丁"), w("乙丙"), w("甲乙")};
  }
  // Runs one frame with a dwell of 0.8 seconds. The result is the delay until the next wanted
  // repaint, or empty when none is needed.
  std::optional<double> at(std::optional<Vec2> p, double now, bool link_on = true) {
    return step_hover(fs, link_on, p, now, 0.8);
  }
};

TEST_F(HoverTest, ADwellShowsTheLinksAndTheRepaintsStopOnceTheyAreThere) {
  EXPECT_EQ(at(Vec2{101, 99}, 10.0), LINK_DWELL_REPAINT) << "the pointer comes to rest";
  // The hover holds the placement's index and the time the rest began.
  EXPECT_EQ(fs.hover, (Hover{0, 10.0}));
  EXPECT_EQ(at(Vec2{102, 100}, 10.5), LINK_DWELL_REPAINT) << "still waiting";
  EXPECT_EQ(fs.hover, (Hover{0, 10.0})) << "moving on the same character keeps the rest time";
  EXPECT_FALSE(fs.links.has_value());
  // The wait counts from 10.0, not from the small move at 10.5, and reaching exactly the dwell is
  // enough.
  EXPECT_EQ(at(Vec2{100, 100}, 10.8), std::nullopt);
  ASSERT_TRUE(fs.links.has_value());
  // The result lists the partner placements, then the pointed one, then the words.
  EXPECT_EQ(*fs.links, (LinkResult{{1}, 0, {"甲乙"}})) << "甲丙丁 needs 丁; 甲乙 listed twice shows once";
  EXPECT_EQ(at(Vec2{100, 100}, 30.0), std::nullopt) << "no repaints while the result shows";
  EXPECT_EQ(*fs.links, (LinkResult{{1}, 0, {"甲乙"}}));
}

TEST_F(HoverTest, AnotherCharacterRestartsTheWait) {
  (void)at(Vec2{100, 100}, 0.0);
  (void)at(Vec2{100, 100}, 1.0);
  ASSERT_TRUE(fs.links.has_value());
  EXPECT_EQ(at(Vec2{200, 100}, 1.5), LINK_DWELL_REPAINT);
  EXPECT_EQ(fs.hover, (Hover{1, 1.5}));
  EXPECT_FALSE(fs.links.has_value()) << "the old result goes at once";
  // The wait restarted at 1.5, so 2.29 is 0.79 seconds in and still short, while 2.31 is 0.81 and
  // enough.
  EXPECT_EQ(at(Vec2{200, 100}, 2.29), LINK_DWELL_REPAINT);
  EXPECT_FALSE(fs.links.has_value());
  (void)at(Vec2{200, 100}, 2.31);
  ASSERT_TRUE(fs.links.has_value());
  // 乙 links backwards to 甲 and forwards to 丙, so a character is matched at any place in a word.
  // The words keep the order of the link list.
  EXPECT_EQ(*fs.links, (LinkResult{{0, 2}, 1, {"甲乙", "乙丙"}}));
}

TEST_F(HoverTest, LeavingEveryCharacterTheWindowOrTheBoardClearsTheHover) {
  // The point at x = 150 is 50 away from both neighbours, beyond the hit radius of 24.8. The empty
  // value is a pointer outside the window.
  for (const std::optional<Vec2> away : {std::optional<Vec2>{Vec2{150, 100}}, std::optional<Vec2>{}}) {
    (void)at(Vec2{100, 100}, 0.0);
    (void)at(Vec2{100, 100}, 1.0);
    ASSERT_TRUE(fs.links.has_value());
    EXPECT_EQ(at(away, 1.1), std::nullopt) << "no repaint without a character";
    EXPECT_FALSE(fs.hover.has_value());
    EXPECT_FALSE(fs.links.has_value());
  }
  (void)at(Vec2{100, 100}, 0.0);
  (void)at(Vec2{100, 100}, 1.0);
  // The board handed in equals the old one, so the hover is dropped because of the reset itself
  // and not because the characters changed.
  reset_fullscreen_board(fs, fs.board);
  EXPECT_FALSE(fs.hover.has_value()) << "a regeneration drops the hover";
  EXPECT_FALSE(fs.links.has_value());
}

TEST_F(HoverTest, WithLinksOffNothingIsTrackedAndNoRepaintAsked) {
  // The last time is far past the dwell, so a hidden wait would have produced links by then.
  for (double t : {0.0, 0.5, 1.0, 5.0}) {
    EXPECT_EQ(at(Vec2{100, 100}, t, false), std::nullopt);
    EXPECT_FALSE(fs.hover.has_value());
    EXPECT_FALSE(fs.links.has_value());
  }
}

// ---- Word bar -----------------------------------------------------------------------------------------

TEST(WordBar, AtMostFourteenWordsThenTheCount) {
  // The pointed character is looked up here by the result's index. Its name is needed for the
  // sentence shown when there are no words.
  const std::vector<Placement> placements = {Placement{0x7532, 0, 0, 10}};
  std::vector<std::string> words;
  for (int i = 0; i < 20; ++i) words.push_back("詞" + std::to_string(i));
  std::string first14;
  for (int i = 0; i < 14; ++i) first14 += (i ? "　詞" : "詞") + std::to_string(i);
  // The count is the total of 20, not the 6 words left out.
  EXPECT_EQ(word_bar_text({{}, 0, words}, placements), first14 + "　…共 20 個");
  words.resize(14);
  EXPECT_EQ(word_bar_text({{}, 0, words}, placements), first14) << "14 words: no count";
  EXPECT_EQ(word_bar_text({{}, 0, {"天地", "日月"}}, placements), "天地　日月");
  EXPECT_EQ(word_bar_text({{}, 0, {}}, placements), "「甲」在這張盤面上連不出詞庫裡的詞");
}

TEST(WordBar, HeightIsSixPercentOfTheScreenWithinFortyAndSeventyTwo) {
  // 6% of 800 is 48 and is used as it is. 500 would give 30 and is raised to 40; 1440 would give
  // 86.4 and is cut to 72.
  EXPECT_FLOAT_EQ(word_bar_height(800), 48);
  EXPECT_FLOAT_EQ(word_bar_height(500), 40);
  EXPECT_FLOAT_EQ(word_bar_height(1440), 72);
}

// ---- Caption ------------------------------------------------------------------------------------------

TEST(SceneCaptionFade, FadesInAfterEightTenthsAndOutFromEightToTenSeconds) {
  struct Case {
    // -1 means no cross-fade is running, and then the clock decides. From 0 up the fade decides,
    // and the clock of 99 in those rows shows that it is ignored.
    float fade;
    double clock;
    float a;
  };
  // Fading in takes one second from 0.8, so 1.3 is halfway. Fading out takes two seconds from 8,
  // so 9 is halfway.
  const Case cases[] = {
      {-1, 0.8, 0.0f}, {-1, 1.3, 0.5f}, {-1, 8.0, 1.0f}, {-1, 9.0, 0.5f}, {-1, 10.0, 0.0f}, {-1, 30, 0.0f},
      // During a cross-fade e = 5 f, and the factor is multiplied by f.
      {0.2f, 99, 0.04f},  // e = 1.0: 0.2 × 0.2
      {0.5f, 99, 0.5f},   // e = 2.5: 1 × 0.5
      {1.0f, 99, 1.0f},   // e = 5
  };
  for (const Case& c : cases) EXPECT_NEAR(caption_opacity(c.fade, c.clock), c.a, 1e-5) << c.fade << " " << c.clock;
}

TEST(SceneCaptionFade, NamesTheIncomingSceneDuringACrossFade) {
  CosmosSequencer seq;
  seq.scene_a = 4;
  seq.scene_b = 7;
  // Well between the fade-in and the fade-out, so the outgoing scene's caption is at full
  // strength.
  seq.clock = 5;
  auto cap = scene_caption(seq);
  ASSERT_TRUE(cap.has_value());
  EXPECT_EQ(cap->text, "地球　Earth");
  EXPECT_FLOAT_EQ(cap->opacity, 1.0f);
  seq.fade = 0.5f;
  cap = scene_caption(seq);
  ASSERT_TRUE(cap.has_value());
  EXPECT_EQ(cap->text, "木星　Jupiter");
  EXPECT_NEAR(cap->opacity, 0.5f, 1e-6);
  seq.fade = 0.1f;  // e = 0.5: not yet
  EXPECT_FALSE(scene_caption(seq).has_value());
  seq.fade = -1;
  // An opacity this small counts as none, so no caption is returned although the value is above
  // zero.
  seq.clock = 0.805;  // a = 0.005
  EXPECT_FALSE(scene_caption(seq).has_value());
}

// ---- Banner and letterbox -------------------------------------------------------------------------------

TEST(HelpBanner, ShowsForSixSecondsWithTheLinkHintWhenLinksAreOn) {
  const std::string with_links =
      "Esc 離開　空白鍵 換一批字　＋／－ 字放大縮小　Ctrl＋左鍵 拖圓圈　指標停在字上一下：圈出能連成詞的字";
  const std::string without = "Esc 離開　空白鍵 換一批字　＋／－ 字放大縮小　Ctrl＋左鍵 拖圓圈";
  EXPECT_EQ(help_banner(100.0, 100.0, true), with_links);
  EXPECT_EQ(help_banner(105.99, 100.0, true), with_links);
  EXPECT_EQ(help_banner(103.0, 100.0, false), without);
  // The end is exclusive: 5.99 seconds after entering the banner still shows, at exactly 6 it is
  // gone.
  EXPECT_EQ(help_banner(106.0, 100.0, true), std::nullopt);
  EXPECT_EQ(help_banner(106.0, 100.0, false), std::nullopt);
  EXPECT_EQ(HELP_BANNER_REPAINT, 0.5);
}

// The word bar leaves the bottom edge when the pointed character reaches into its band; the record
// strip takes the first edge band that covers neither the pointed character nor the bar.
TEST(Bands, TheBarAndTheStripNeverCoverThePointedCharacter) {
  const ViewRect S{0, 0, 1000, 800};
  struct Case {
    const char* what;
    float bar_h, strip_h;
    std::optional<ViewRect> pointed;
    // The bar's top edge, then the strip's. A missing bar still has a place: with height 0 its top
    // is 800, the bottom edge.
    BandPlaces want;
  };
  // The bar normally starts at 800 - 60 = 740. A character from 690 to 740 only touches it; one
  // from 691 to 741 overlaps, so the bar moves to the top and the strip to 60 below it. With the
  // bar at the bottom and the top edge covered, the strip goes to 740 - 30 = 710.
  const Case cases[] = {
      {"nothing pointed", 60, 30, std::nullopt, {740, 0}},
      {"pointed in the middle", 60, 30, ViewRect{400, 300, 50, 50}, {740, 0}},
      {"pointed just above the bar", 60, 30, ViewRect{400, 690, 50, 50}, {740, 0}},
      {"pointed reaching into the bar", 60, 30, ViewRect{400, 691, 50, 50}, {0, 60}},
      {"pointed at the very bottom", 60, 30, ViewRect{400, 760, 50, 50}, {0, 60}},
      {"pointed under the strip at the top", 60, 30, ViewRect{400, 10, 50, 50}, {740, 710}},
      {"pointed under the strip beside the bar at the top", 60, 30, ViewRect{0, 70, 1000, 700}, {0, 770}},
      {"no bar: the strip at the top", 0, 30, ViewRect{400, 400, 50, 50}, {800, 0}},
      {"no bar, pointed at the top: the strip at the bottom", 0, 30, ViewRect{400, 0, 50, 50}, {800, 770}},
      {"no strip", 60, 0, ViewRect{400, 760, 50, 50}, {0, 60}},
  };
  for (const Case& c : cases) {
    const BandPlaces got = place_bands(S, c.bar_h, c.strip_h, c.pointed);
    EXPECT_EQ(got, c.want) << c.what;
    if (c.pointed && c.bar_h > 0) {
      // Two spans overlap when each starts before the other ends. Strict comparisons let touching
      // edges pass, as in the 690 row.
      EXPECT_FALSE(got.bar_y < c.pointed->bottom() && c.pointed->y < got.bar_y + c.bar_h) << c.what;
    }
  }
}

// Until the pointer first moves the toolkit knows no position: the window system's is used, so a
// pointer resting where the view opened is tracked at once.
TEST(ViewPointer, ARestingPointerIsTakenFromTheWindowSystem) {
  const PointerPlace toolkit{10, 20}, system{30, 40};
  // Two empty places count as equal, and the coordinates are read only when both are set.
  auto same = [](std::optional<PointerPlace> a, std::optional<PointerPlace> b) {
    return a.has_value() == b.has_value() && (!a || (a->x == b->x && a->y == b->y));
  };
  EXPECT_TRUE(same(view_pointer(true, toolkit, system), toolkit));
  EXPECT_TRUE(same(view_pointer(true, std::nullopt, system), system));
  EXPECT_TRUE(same(view_pointer(true, std::nullopt, std::nullopt), std::nullopt));
  // With the first argument false no position is used, even if both sources have one.
  EXPECT_TRUE(same(view_pointer(false, toolkit, system), std::nullopt));
  EXPECT_TRUE(same(view_pointer(false, std::nullopt, system), std::nullopt));
}

TEST(SeedCorner, ShowsTheSeedForFourSecondsAfterANewBatch) {
  EXPECT_EQ(seed_corner_text(42, 10.0, 10.0), "種子 42");
  // The largest 64-bit value, which would print as -1 if the seed were handled as a signed number.
  EXPECT_EQ(seed_corner_text(18446744073709551615ull, 13.99, 10.0), "種子 18446744073709551615");
  EXPECT_EQ(seed_corner_text(42, 14.0, 10.0), std::nullopt);
  EXPECT_EQ(seed_corner_text(42, 100.0, 10.0), std::nullopt);
}

TEST(Letterbox, BandsOnlyWhereThePageLeavesRoom) {
  const ViewRect S{0, 0, 1280, 800};
  // The page covers 140 to 1140 of 1280, which leaves 140 on each side and nothing above or below.
  EXPECT_EQ(letterbox_bands(S, {140, 0, 1000, 800}, 1), (std::vector<ViewRect>{{0, 0, 140, 800}, {1140, 0, 140, 800}}));
  EXPECT_EQ(letterbox_bands(S, {0, 100, 1280, 600}, 1),
            (std::vector<ViewRect>{{0, 0, 1280, 100}, {0, 700, 1280, 100}}));
  EXPECT_TRUE(letterbox_bands(S, S, 1).empty());
  // The side gaps are 0.25 each (0.25 + 1279.5 = 1279.75) and those above and below are 0.4, so
  // all four stay under the limit.
  EXPECT_TRUE(letterbox_bands(S, {0.25f, 0.4f, 1279.5f, 799.2f}, 1).empty()) << "bands of half a point or less";
  // Half a point is counted in points: 0.8 units is 0.4 points on a screen of double density
  // (no band) and 0.8 points at single density (a band).
  const ViewRect page{0.8f, 0, 1278.4f, 800};
  EXPECT_TRUE(letterbox_bands(S, page, 2).empty());
  EXPECT_EQ(letterbox_bands(S, page, 1).size(), 2u);
  EXPECT_EQ(letterbox_alpha(0), 0);
  // Half of 255 is 127.5 and is cut down, not rounded up. Inputs outside 0 to 1 are held to the
  // ends.
  EXPECT_EQ(letterbox_alpha(0.5f), 127);
  EXPECT_EQ(letterbox_alpha(1), 255);
  EXPECT_EQ(letterbox_alpha(3), 255);
  EXPECT_EQ(letterbox_alpha(-1), 0);
}

// ---- Start options and the delayed picture ------------------------------------------------------------

TEST(FullscreenStartOptions, FullscreenAndShotDelay) {
  EXPECT_FALSE(parse_start_options({}).fullscreen);
  EXPECT_EQ(parse_start_options({}).shot_delay, 0);
  const StartOptions o = parse_start_options({"--fullscreen", "--shot-delay", "2.5"});
  EXPECT_TRUE(o.fullscreen);
  EXPECT_EQ(o.shot_delay, 2.5);
  // The delay is held to 0..60 seconds. NaN compares false with both limits, so limiting alone
  // would let it through; it has to become 0 like the unreadable text.
  EXPECT_EQ(parse_start_options({"--shot-delay", "100"}).shot_delay, 60);
  EXPECT_EQ(parse_start_options({"--shot-delay", "-3"}).shot_delay, 0);
  EXPECT_EQ(parse_start_options({"--shot-delay", "nan"}).shot_delay, 0);
  EXPECT_EQ(parse_start_options({"--shot-delay", "soon"}).shot_delay, 0);

  App app;
  // Checks the second half of the path: parsed options matter only once init_app has copied them
  // into the App.
  init_app(app, BoardSettings(1), o, LoadedFont{}, WordLibrary{});
  EXPECT_TRUE(app.fullscreen_at_start);
  EXPECT_EQ(app.shot_delay, 2.5);
  EXPECT_EQ(app.fullscreen_monitor, 0) << "no --monitor: the window's own monitor";

  const StartOptions m = parse_start_options({"--fullscreen", "--monitor", "2"});
  EXPECT_EQ(m.monitor, uint64_t{2});
  // Unreadable text leaves the option empty, the same as not giving it, so the automatic choice
  // applies.
  EXPECT_FALSE(parse_start_options({"--monitor", "two"}).monitor.has_value());
  App second;
  init_app(second, BoardSettings(1), m, LoadedFont{}, WordLibrary{});
  EXPECT_EQ(second.fullscreen_monitor, 2);
}

TEST(FullscreenStartOptions, TheDelayedPictureWaitsForTheClock) {
  test::RecordingShell shell;
  App app;
  app.shell = &shell;
  app.shot_path = "/tmp/x.png";
  app.shot_delay = 2;
  // Many frames at the same clock value show that the delay is measured in time and not in frames
  // drawn.
  for (int frame = 0; frame < 20; ++frame) screenshot_step(app, 1.0);
  EXPECT_EQ(shell.screenshots, 0) << "twenty frames in the first second";
  // Reaching the delay exactly is enough. The shell only counts the request, so no picture is
  // needed at the path above.
  screenshot_step(app, 2.0);
  EXPECT_EQ(shell.screenshots, 1);
  screenshot_step(app, 3.0);
  EXPECT_EQ(shell.screenshots, 1) << "one picture";
}

}  // namespace
}  // namespace lingban
