// Decisions the window's drawing code hands to window-free functions: placing a circle by clicking
// on the circle page, the selection's profile, the poster's sheet labels, the cosmos block's
// categories and "現在：" line, the panel's named slider ranges, closing the circle page and the
// notice page, full screen on and off, the save dialog's listing, the embedded notice text, and
// the widgets noting every text they show for the font atlas.
//
// Index of this file: circle page (with the modal cards and the drag pointer), cosmos block, slider ranges, pages and views (with the drag
// outcome), save dialog, notice text, widgets.
#include <gtest/gtest.h>

#include <imgui.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/frame_logic.h"
#include "app/notice_page.h"
#include "app/panel_logic.h"
#include "app/save_dialog.h"
#include "app/ui_fonts.h"
#include "app/widgets.h"
#include "cosmos/scenes.h"
#include "gen/word_library.h"
#include "settings/settings_file.h"
#include "app_test_shell.h"
#include "test_support.h"

namespace lingban {
namespace {

namespace fs = std::filesystem;

// ---- Circle page ----------------------------------------------------------------------------------

TEST(CirclePlacement, AClickPutsTheSelectedCircleUnderThePointerClampedToThePage) {
  // The page does not start at the origin, so a result that forgot to subtract its corner would
  // fail: (110 − 10) / 200 and (220 − 20) / 400 both give 0.5.
  const ViewRect page{10, 20, 200, 400};
  struct Case {
    Vec2 pointer;
    float x, y;
  };
  // The inside row gives 50 / 200 = 0.25 and 300 / 400 = 0.75. In the outside row, −60 / 200 is
  // raised to 0 and 880 / 400 = 2.2 is lowered to 1; each axis is clamped separately.
  const Case cases[] = {
      {{110, 220}, 0.5f, 0.5f},   // the middle
      {{10, 20}, 0.0f, 0.0f},     // the top-left corner
      {{60, 320}, 0.25f, 0.75f},  // inside
      {{-50, 900}, 0.0f, 1.0f},   // outside the page: clamped
      {{500, -3}, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    BoardSettings s(1);
    s.mode = LayoutMode::Single;  // profile 1
    s.circles[1] = {Circle{0.1f, 0.1f, 20, "甲"}, Circle{0.9f, 0.9f, 20, "乙"}};
    const BoardSettings before = s;
    // The selection holds the index first and the profile second, so {1, 1} is the second circle
    // of profile 1, which must match the mode set above.
    ASSERT_TRUE(place_selected_circle(s, CircleSelection{1, 1}, page, c.pointer));
    EXPECT_FLOAT_EQ(s.circles[1][1].x, c.x) << c.pointer.x;
    EXPECT_FLOAT_EQ(s.circles[1][1].y, c.y) << c.pointer.y;
    EXPECT_EQ(s.circles[1][0], before.circles[1][0]) << "the other circle stays";
    EXPECT_EQ(s.circles[1][1].d, 20);
    EXPECT_EQ(s.circles[1][1].text, "乙");
  }
}

TEST(CirclePlacement, NothingMovesWithoutASelectionOrAPage) {
  BoardSettings s(1);
  s.circles[0] = {Circle{0.3f, 0.4f, 20, "甲"}};
  const BoardSettings before = s;
  const ViewRect page{0, 0, 100, 100};
  // There are three separate reasons to refuse: no index, an index equal to the list's length, and
  // a page of zero width, which would otherwise be a divisor.
  EXPECT_FALSE(place_selected_circle(s, CircleSelection{std::nullopt, 0}, page, {50, 50}));
  EXPECT_FALSE(place_selected_circle(s, CircleSelection{1, 0}, page, {50, 50})) << "past the list";
  EXPECT_FALSE(place_selected_circle(s, CircleSelection{0, 0}, ViewRect{0, 0, 0, 100}, {50, 50}));
  // Comparing the whole settings also catches a change to another circle or field.
  EXPECT_EQ(s, before);
}

TEST(CirclePlacement, TheSelectionBelongsToTheCurrentProfile) {
  BoardSettings s(1);
  s.circles[0] = {Circle{}, Circle{}};
  CircleSelection sel{1, 0};
  keep_selection_in_profile(sel, s);
  EXPECT_EQ(sel.index, std::optional<size_t>(1)) << "same profile, inside the list";

  // The list shrinks from two circles to one, so index 1 now points past its end.
  s.circles[0].pop_back();
  keep_selection_in_profile(sel, s);
  EXPECT_FALSE(sel.index.has_value()) << "the list got shorter";

  // Index 0 is valid in profile 0, so here the selection is dropped because the profile differs.
  sel = {0, 0};
  s.mode = LayoutMode::Screen;
  s.screen_grid = false;  // profile 3
  keep_selection_in_profile(sel, s);
  EXPECT_FALSE(sel.index.has_value());
  // The selection takes on the new profile even when its index is cleared, so later calls compare
  // against the right list.
  EXPECT_EQ(sel.profile, 3);
}

TEST(PosterSheets, FourLabelsNamingThePaper) {
  const auto a4 = poster_sheet_labels(false);
  const std::vector<std::string> texts = {a4[0].text, a4[1].text, a4[2].text, a4[3].text};
  EXPECT_EQ(texts, (std::vector<std::string>{"第 1 張 A4", "第 2 張 A4", "第 3 張 A4", "第 4 張 A4"}));
  EXPECT_EQ(poster_sheet_labels(true)[3].text, "第 4 張 A3");
  // The sheets run left to right, top row first. The labels sit at the quarter points across and 3
  // % from the top or bottom edge.
  const float fx[] = {0.25f, 0.75f, 0.25f, 0.75f}, fy[] = {0.03f, 0.03f, 0.97f, 0.97f};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(a4[i].fx, fx[i]) << i;
    EXPECT_EQ(a4[i].fy, fy[i]) << i;
  }
}

TEST(CirclePage, HeaderLineNamesTheLayoutOfTheProfile) {
  BoardSettings s(1);
  // One settings object passes through the rows in turn, so each Single or Screen row sets its own
  // grid flag instead of relying on what an earlier row left.
  const std::pair<std::function<void(BoardSettings&)>, const char*> cases[] = {
      {[](BoardSettings& b) { b.mode = LayoutMode::Poster; }, "四張拼大圓盤"},
      {[](BoardSettings& b) { b.mode = LayoutMode::Single; b.single_grid = false; }, "單張 A4 圓盤"},
      {[](BoardSettings& b) { b.mode = LayoutMode::Single; b.single_grid = true; }, "單張 A4 方格"},
      {[](BoardSettings& b) { b.mode = LayoutMode::Screen; b.screen_grid = false; }, "指仙全螢幕 圓盤"},
      {[](BoardSettings& b) { b.mode = LayoutMode::Screen; b.screen_grid = true; }, "指仙全螢幕 方格"},
  };
  for (const auto& [set, name] : cases) {
    set(s);
    EXPECT_EQ(circle_page_layout_line(s), std::string("　目前版型：") + name + "　（每種版型各有一組圓圈）");
  }
}

TEST(ModalCards, SizesFollowTheWindowWithinTheirBounds) {
  struct Case {
    float w, h;
    CardSize circle, notice, save;
    float notice_text;
  };
  // The circle page takes the window less 40 each way, but at least 400 × 300. The other cards
  // take the width less 120, from 400 up to 760 or 640; their height of 0 leaves it to the
  // content. The notice text takes the height less 170, but at least 200: 500 gives 330, while 200
  // would give 30 and is raised.
  const Case cases[] = {
      {1280, 860, {1240, 820}, {760, 0}, {640, 0}, 690},  // the opening window
      {700, 500, {660, 460}, {580, 0}, {580, 0}, 330},
      {300, 200, {400, 300}, {400, 0}, {400, 0}, 200},    // smaller than the cards' minimum
  };
  for (const Case& c : cases) {
    EXPECT_EQ(circle_page_card(c.w, c.h), c.circle) << c.w;
    EXPECT_EQ(notice_card(c.w), c.notice) << c.w;
    EXPECT_EQ(save_dialog_card(c.w), c.save) << c.w;
    EXPECT_EQ(notice_text_height(c.h), c.notice_text) << c.h;
  }
}

TEST(DragPointer, OnlyOverTheViewUnlessADragRuns) {
  const Vec2 p{5, 6};
  // The flags say whether the pointer is over the view and whether a drag is running. Either one
  // is enough to pass the pointer on, but neither can supply a missing pointer.
  EXPECT_TRUE(drag_pointer(p, true, false).has_value());
  EXPECT_FALSE(drag_pointer(p, false, false).has_value());
  EXPECT_TRUE(drag_pointer(p, false, true).has_value()) << "a drag follows the pointer anywhere";
  EXPECT_FALSE(drag_pointer(std::nullopt, true, true).has_value());
  // The second flag says the circle page is open. A view is then refused drags unless the first
  // flag marks it as the page's own.
  EXPECT_TRUE(view_takes_drags(true, true));
  EXPECT_TRUE(view_takes_drags(false, false));
  EXPECT_FALSE(view_takes_drags(false, true)) << "the preview under the circle page";
}

// ---- Cosmos block ---------------------------------------------------------------------------------

TEST(CosmosBlock, CategoryTogglesChangeOnlyTheirBit) {
  // 0b101 has bits 0 and 2 set, so category 0 is on and category 1 is off.
  EXPECT_TRUE(cosmos_category_on(0b101, 0));
  EXPECT_FALSE(cosmos_category_on(0b101, 1));
  EXPECT_TRUE(cosmos_category_on(COSMOS_ALL_CATEGORIES, COSMOS_CATEGORY_COUNT - 1));
  EXPECT_EQ(set_cosmos_category(0b101, 1, true), 0b111u);
  // Clearing bit 2 of 0b101 leaves 0b001; bit 0 is not disturbed.
  EXPECT_EQ(set_cosmos_category(0b101, 2, false), 0b001u);
  EXPECT_EQ(set_cosmos_category(0b101, 0, true), 0b101u) << "already on";
  EXPECT_EQ(set_cosmos_category(COSMOS_NO_CATEGORIES, 9, true), 1u << 9);
  uint32_t cats = COSMOS_ALL_CATEGORIES;
  // Switching every category off must end at exactly none, which also proves that the full mask
  // has no bit beyond the category count.
  for (int k = 0; k < COSMOS_CATEGORY_COUNT; ++k) cats = set_cosmos_category(cats, k, false);
  EXPECT_EQ(cats, COSMOS_NO_CATEGORIES);
}

TEST(CosmosBlock, TheCaptionNamesTheSceneOnScreenPastTheMiddleOfAFade) {
  CosmosSequencer q = make_cosmos_sequencer();
  q.scene_a = 3;
  q.scene_b = 7;
  struct Case {
    float fade;
    int shown;
  };
  // A fade of −1 shows the first scene, just as 0 does. The switch comes strictly after the
  // middle: 0.5 still names scene 3 and 0.51 names scene 7.
  for (const Case& c : {Case{-1, 3}, Case{0, 3}, Case{0.5f, 3}, Case{0.51f, 7}, Case{1, 7}}) {
    q.fade = c.fade;
    EXPECT_EQ(cosmos_scene_on_screen(q), c.shown) << c.fade;
  }
  // The loop left the fade at 1, which would show `scene_b`; it goes back to −1 so that the
  // out-of-range values in `scene_a` are the ones clamped.
  q.fade = -1;
  q.scene_a = 99;
  EXPECT_EQ(cosmos_scene_on_screen(q), COSMOS_LAST_SCENE);
  q.scene_a = -4;
  EXPECT_EQ(cosmos_scene_on_screen(q), 0);
  q.scene_a = 5;
  EXPECT_EQ(cosmos_now_line(q), std::string("現在：") + SCENES[5].zh + "　（程式即時畫的示意，不是照片）");
  EXPECT_EQ(cosmos_error_line("no GL"), "這台電腦畫不出宇宙背景：no GL");
}

TEST(CosmosBlock, SaturatedPaperHidesTheCosmos) {
  BoardSettings s(1);
  // The threshold is exclusive: 0.95 itself still lets the cosmos show.
  for (const auto& [paper, hides] : {std::pair{1.0f, true}, {0.96f, true}, {0.95f, false}, {0.0f, false}}) {
    s.paper = paper;
    EXPECT_EQ(paper_hides_cosmos(s), hides) << paper;
  }
}

// ---- Slider ranges --------------------------------------------------------------------------------

TEST(PanelRanges, CharacterSizeSliderPerModeStaysInsideTheFileLimits) {
  struct Case {
    LayoutMode mode;
    // A pointer to member names the setting the slider edits, so a mode wired to another mode's
    // size is caught even if the ranges happened to agree.
    float BoardSettings::*field;
    float lo, hi, step;
    float file_lo, file_hi;
  };
  const Case cases[] = {
      {LayoutMode::Poster, &BoardSettings::poster_mm, 6, 22, 0.5f, limits::POSTER_MM_MIN, limits::POSTER_MM_MAX},
      {LayoutMode::Single, &BoardSettings::single_mm, 5, 25, 0.5f, limits::SINGLE_MM_MIN, limits::SINGLE_MM_MAX},
      {LayoutMode::Screen, &BoardSettings::screen_px, 24, 200, 1, limits::SCREEN_PX_MIN, limits::SCREEN_PX_MAX},
  };
  for (const Case& c : cases) {
    const SizeSlider s = character_size_slider(c.mode);
    EXPECT_EQ(s.field, c.field);
    EXPECT_EQ(s.range, (SliderRange{c.lo, c.hi}));
    EXPECT_EQ(s.step, c.step);
    // The slider's range must lie within the file's limits, so that no size chosen in the panel
    // falls outside what a settings file may hold.
    EXPECT_GE(s.range.lo, c.file_lo);
    EXPECT_LE(s.range.hi, c.file_hi);
  }
  // The other narrowed ranges lie inside what a file may hold.
  EXPECT_LE(limits::BOLD_PANEL_MAX, limits::BOLD_MAX);
  EXPECT_LE(limits::GAP_PANEL_MAX, limits::GAP_MAX);
  EXPECT_GE(limits::HALO_AMT_PANEL_MIN, limits::HALO_AMT_MIN);
  EXPECT_LE(limits::LINK_SECS_PANEL_MAX, limits::LINK_SECS_MAX);
  for (LayoutMode m : {LayoutMode::Poster, LayoutMode::Single, LayoutMode::Screen}) {
    // These upper ends depend on the mode, so each mode is checked against the one limit shared by
    // all files.
    EXPECT_LE(centre_max_mm(m), limits::CENTER_MM_MAX);
    EXPECT_LE(outer_max_mm(m), limits::OUTER_MM_MAX);
    EXPECT_EQ(centre_slider_range(m).lo, limits::CENTER_MM_MIN);
  }
}

// ---- Pages and views ------------------------------------------------------------------------------

struct PagesTest : ::testing::Test {
  // Members are destroyed in reverse order: `app` goes first, while the shell it points to and the
  // folder object still exist.
  test::TempDir dir;
  test::RecordingShell shell;
  App app;
  int builds = 0;
  void SetUp() override {
    app.config_folder = dir.path();
    app.shell = &shell;
    // Counting the builds lets a test see whether a board was made; the empty board keeps layout
    // out of it.
    app.builder = [this](const BoardSettings&, const WordLibrary&, const FontHandle&) {
      ++builds;
      return Board{};
    };
    // Both copies start equal, so nothing counts as unsaved until a test changes `settings`.
    app.saved = app.settings = BoardSettings(5);
  }
};

TEST_F(PagesTest, ClosingTheCirclePageForgetsTheSelectionAndSavesAChange) {
  app.circle_page_open = true;
  app.selection = {0, 0};
  // This makes the settings differ from `app.saved`, which is what causes closing the page to
  // write the file.
  app.settings.circles[0].push_back(Circle{0.5f, 0.5f, 22, "是"});
  close_circle_page(app);
  EXPECT_FALSE(app.circle_page_open);
  EXPECT_FALSE(app.selection.index.has_value());
  EXPECT_EQ(app.status, "圓圈設定已自動存檔");
  EXPECT_EQ(app.saved, app.settings);
  // Reading the folder back proves the circle reached the disk and not just `app.saved`.
  EXPECT_EQ(load_settings_file(dir.path()).circles[0].size(), 1u) << "written at once";

  // Unchanged settings are not written again.
  fs::remove_all(dir.path());
  // The folder is put back empty, so even one file written by the second close would show in the
  // entry count.
  fs::create_directories(dir.path());
  app.circle_page_open = true;
  close_circle_page(app);
  EXPECT_EQ(dir.entries(), 0u);
  EXPECT_EQ(app.status, "圓圈設定已自動存檔");
}

TEST_F(PagesTest, AcknowledgingTheNoticeClosesItForGood) {
  app.notice_open = true;
  acknowledge_notice(app);
  EXPECT_FALSE(app.notice_open);
  EXPECT_TRUE(app.settings.notice_seen);
  // Acknowledging changes only the settings in memory; the true result shows that a difference was
  // still waiting to be written.
  EXPECT_TRUE(autosave(app, false)) << "the next autosave writes the acknowledgement";
}

TEST_F(PagesTest, FullScreenTakesTheCurrentBoardAndEscGivesTheWindowBack) {
  enter_fullscreen(app);
  EXPECT_EQ(builds, 1) << "the board is made current first";
  EXPECT_TRUE(app.fullscreen.has_value());
  // The shell logs each request in order, so a repeated or missing switch would show here.
  EXPECT_EQ(shell.fullscreen_calls, std::vector<bool>{true});
  EXPECT_GE(shell.repaints, 1);
  leave_fullscreen(app);
  EXPECT_FALSE(app.fullscreen.has_value());
  EXPECT_EQ(shell.fullscreen_calls, (std::vector<bool>{true, false}));
}

TEST(DragOutcomeApplied, SelectionCursorStatusAndRepaintFollowTheOutcome) {
  struct Case {
    DragOutcome out;
    bool selection_kept;
    std::optional<CursorShape> cursor;
    const char* status;
    int repaints;
  };
  DragOutcome grab;
  // The grab clears the selection but asks for no repaint, and the row expects none.
  grab.clear_selection = true;
  grab.cursor = CursorShape::OpenHand;
  DragOutcome moving;
  moving.cursor = CursorShape::ClosedHand;
  moving.repaint = true;
  DragOutcome dropped;
  // The drop does not set `repaint`, yet its row expects one: a change to the settings brings a
  // repaint by itself. The moving case is the reverse, repainting while the call returns false.
  dropped.changed = true;
  dropped.status = "圓圈已移動";
  const Case cases[] = {
      {DragOutcome{}, true, std::nullopt, "before", 0},
      {grab, false, CursorShape::OpenHand, "before", 0},
      {moving, true, CursorShape::ClosedHand, "before", 1},
      {dropped, true, std::nullopt, "圓圈已移動", 1},
  };
  for (const Case& c : cases) {
    test::RecordingShell shell;
    App app;
    app.shell = &shell;
    // The index need not exist in any list, because applying an outcome only keeps or clears it.
    app.selection = {2, 0};
    app.status = "before";
    EXPECT_EQ(apply_drag_outcome(app, c.out), c.out.changed);
    EXPECT_EQ(app.selection.index.has_value(), c.selection_kept);
    // An outcome without a cursor must leave the shell's cursor unset, not send a default shape.
    EXPECT_EQ(shell.cursor, c.cursor);
    EXPECT_EQ(app.status, c.status);
    EXPECT_EQ(shell.repaints, c.repaints);
  }
}

// ---- Save dialog ----------------------------------------------------------------------------------

TEST(SaveDialogListing, ReadOnceForEachFolderTextAndAPickedFileBecomesTheName) {
  test::TempDir dir;
  fs::create_directories(dir.path() / "sub");
  std::ofstream(dir.path() / "a.png") << "x";
  std::ofstream(dir.path() / "b.pdf") << "x";
  SaveDialog d;
  // With no second argument value, the dialog works inside the window, so `in_window()` has a
  // state to inspect.
  d.open({"存成圖片 PNG", "PNG 圖片", "png", "字盤.png", dir.path()}, std::nullopt);
  ASSERT_NE(d.in_window(), nullptr);
  d.refresh_listing();
  EXPECT_EQ(d.in_window()->listing.folders, std::vector<std::string>{"sub"});
  // The listing shows only files with the dialog's extension, so b.pdf is left out.
  EXPECT_EQ(d.in_window()->listing.files, std::vector<std::string>{"a.png"});

  // A file made later shows only once the folder text names another folder.
  std::ofstream(dir.path() / "c.png") << "x";
  // The folder text is unchanged, so the earlier listing is kept and c.png does not appear yet.
  d.refresh_listing();
  EXPECT_EQ(d.in_window()->listing.files.size(), 1u);
  d.in_window()->folder_text = "  " + dir.path().string() + "  ";  // trimmed: the same folder
  d.refresh_listing();
  EXPECT_EQ(d.in_window()->listing.files.size(), 1u);
  d.enter_folder("sub");
  d.refresh_listing();
  EXPECT_TRUE(d.in_window()->listing.files.empty());
  // Entering sub replaced the kept listing, so coming back reads the folder again and finds c.png.
  d.go_up();
  d.refresh_listing();
  EXPECT_EQ(d.in_window()->listing.files, (std::vector<std::string>{"a.png", "c.png"}));

  // A pending question about a.png and an error are planted here; picking another file must clear
  // both, or the answer would apply to the wrong name.
  d.in_window()->confirm = dir.path() / "a.png";
  d.in_window()->error = "請輸入檔名";
  d.pick_listed_file("c.png");
  EXPECT_EQ(d.in_window()->name_text, "c.png");
  EXPECT_FALSE(d.in_window()->confirm.has_value());
  EXPECT_EQ(d.in_window()->error, "");
  EXPECT_EQ(d.press_save(), std::nullopt) << "c.png exists: the question comes first";
  // Confirming follows `press_save`, which returned no path but left the question open; only now
  // does the path come out.
  EXPECT_EQ(d.confirm_replace(), ChosenPath((dir.path() / "c.png").string()));
}

// ---- Notice text ----------------------------------------------------------------------------------

TEST(NoticeText, EmbeddedFromTheDataFileByteForByte) {
  const std::string file = test::read_file(fs::path(LINGBAN_SOURCE_DIR) / "data" / "notice.txt");
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(notice_text(), file);
  EXPECT_EQ(file.back(), '\n');
  // Lines are split at '\n' alone, so a carriage return would remain as a stray character at the
  // end of a line.
  EXPECT_EQ(file.find('\r'), std::string::npos);
  std::string joined;
  // The lines come without their '\n'. The final one ends the last line and adds no empty line:
  // "a\nb\n" gives two lines, and joining them restores the text.
  for (std::string_view line : notice_lines()) (joined += line) += '\n';
  EXPECT_EQ(joined, file) << "the lines give the file back";
  // Its characters are in the interface font atlas from the start.
  GlyphSet probe;
  // `note` reports whether it met a new character, so the interface text goes in first; false for
  // the notice then means it added nothing.
  probe.note(ui_source_text());
  EXPECT_FALSE(probe.note(notice_text()));
}

// ---- Widgets note their texts ---------------------------------------------------------------------

// A toolkit context without a window: a default font atlas and one frame.
struct ToolkitFrame {
  ToolkitFrame() {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Without this the toolkit would save its window layout to a file in the working directory.
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(800, 600);
    unsigned char* px = nullptr;
    int w = 0, h = 0;
    // Asking for the pixels builds the font atlas, which a renderer would normally trigger; the
    // returned values are not needed.
    io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
    ImGui::NewFrame();
    ImGui::Begin("test");
  }
  ~ToolkitFrame() {
    // The calls undo the constructor in reverse: the window closes before the frame, and the frame
    // before the context.
    ImGui::End();
    ImGui::EndFrame();
    ImGui::DestroyContext();
  }
};

TEST(Widgets, EveryWidgetNotesTheTextsItShows) {
  // The frame is declared first so that the context exists for every widget call and is destroyed
  // last.
  ToolkitFrame frame;
  UiFonts fonts;
  const auto shown = [&fonts](const char* text) {
    for (uint32_t cp : utf8_code_points(text)) {
      if (!fonts.glyphs().contains(cp)) return false;
    }
    return true;
  };
  // `hinted` stays empty because a hint is only displayed while its field has no text.
  std::string value = "甲乙", hinted;
  bool flag = false;
  float f = 1;
  uint32_t u = 400;
  widget::text(&fonts, "丙");
  widget::coloured_text(&fonts, 0xFFFFFFFF, "丁", true);
  widget::button(&fonts, "戊");
  // The toolkit does not display what follows ##; that part only makes the id unique.
  widget::small_button(&fonts, "己##id");
  widget::checkbox(&fonts, "庚", &flag);
  widget::radio_button(&fonts, "辛", true);
  widget::selectable(&fonts, "壬", false);
  widget::input_text(&fonts, "##v", &value);
  widget::input_text_with_hint(&fonts, "##h", "癸", &hinted);
  // The format string is shown too, so 丑 here and 卯 below check that its characters are noted
  // along with the label.
  widget::slider_float(&fonts, "子", &f, 0, 2, "%.1f 丑");
  widget::drag_u32(&fonts, "寅", &u, 1, 0, 999, "%u 卯");
  widget::collapsing_header(&fonts, "辰");
  // `EndCombo` may be called only when the combo reported itself open.
  if (widget::begin_combo(&fonts, "巳", "午")) ImGui::EndCombo();
  // Each text belongs to a single widget call, so a failure names the widget that did not note it.
  for (const char* t : {"甲乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸", "子", "丑", "寅", "卯", "辰", "巳", "午"}) {
    EXPECT_TRUE(shown(t)) << t;
  }
  // Without fonts the widgets only draw.
  widget::text(nullptr, "未");
  EXPECT_FALSE(shown("未"));
}

}  // namespace
}  // namespace lingban
