// The circle page's list column without a window: the add rule, deleting, "隨機擺放圓圈" (clock
// seed, status line, never the same pattern twice in a row), the "點圖擺放" toggle, the buttons of
// one frame carried out in the order delete, arrange, add, typed values clamped before they are
// stored, the selection following the profile, and the column drawn in a toolkit frame (what it
// shows with and without circles, typed characters noted for the font atlas at once), and a
// corner character's text box, which holds one character.
#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/circle_list_logic.h"
#include "app/frame.h"
#include "app/ui_fonts.h"
#include "app/widgets.h"
#include "gen/word_library.h"  // utf8_code_points
#include "layout/circle_arrange.h"
#include "settings/board_settings.h"

namespace lingban {
namespace {

// Single-sheet disc: profile 1.
BoardSettings single_sheet(std::vector<Circle> circles) {
  BoardSettings s(7);
  s.mode = LayoutMode::Single;
  s.single_grid = false;
  s.circles[1] = std::move(circles);
  return s;
}

// ---- Adding -------------------------------------------------------------------------------------

TEST(CircleListAdd, TheNewCircleFollowsTheLastOneAndIsSelected) {
  struct Case {
    const char* name;
    std::vector<Circle> before;
    float x, y, d;
  };
  const Case cases[] = {
      {"empty list", {}, 0.5f, 0.2f, 30},
      {"one step right", {Circle{0.3f, 0.4f, 18, "是"}}, 0.4f, 0.4f, 18},
      {"right edge: next row", {Circle{0.2f, 0.2f, 40, "甲"}, Circle{0.9f, 0.95f, 25, "乙"}}, 0.08f, 0.95f, 25},
      {"right edge, row below", {Circle{0.9f, 0.5f, 12, "否"}}, 0.08f, 0.58f, 12},
      {"just inside the right edge", {Circle{0.84f, 0.3f, 20, "吉"}}, 0.94f, 0.3f, 20},
  };
  for (const Case& c : cases) {
    BoardSettings s = single_sheet(c.before);
    CircleSelection sel;
    add_circle(s, sel);
    const std::vector<Circle>& list = s.circles[1];
    ASSERT_EQ(list.size(), c.before.size() + 1) << c.name;
    EXPECT_NEAR(list.back().x, c.x, 1e-6) << c.name;
    EXPECT_NEAR(list.back().y, c.y, 1e-6) << c.name;
    EXPECT_EQ(list.back().d, c.d) << c.name;
    EXPECT_EQ(list.back().text, "問") << c.name;
    for (size_t i = 0; i < c.before.size(); ++i) EXPECT_EQ(list[i], c.before[i]) << c.name;
    EXPECT_EQ(sel.index, std::optional<size_t>(list.size() - 1)) << c.name;
    EXPECT_EQ(sel.profile, 1) << c.name;
    EXPECT_TRUE(is_placing(sel, s, list.size() - 1)) << c.name;
    for (size_t p = 0; p < s.circles.size(); ++p) {
      if (p != 1) {
        EXPECT_TRUE(s.circles[p].empty()) << "only the current profile's list grows";
      }
    }
  }
}

// ---- Deleting -----------------------------------------------------------------------------------

TEST(CircleListDelete, RemovesTheCircleAndClearsTheSelectionWhicheverWasSelected) {
  const std::vector<Circle> three = {Circle{0.1f, 0.1f, 20, "是"}, Circle{0.5f, 0.1f, 20, "否"},
                                     Circle{0.9f, 0.1f, 20, "吉"}};
  for (size_t deleted = 0; deleted < 3; ++deleted) {
    for (size_t selected = 0; selected < 3; ++selected) {
      BoardSettings s = single_sheet(three);
      CircleSelection sel{selected, 1};
      delete_circle(s, sel, deleted);
      ASSERT_EQ(s.circles[1].size(), 2u);
      std::vector<Circle> expected = three;
      expected.erase(expected.begin() + static_cast<long>(deleted));
      EXPECT_EQ(s.circles[1], expected);
      EXPECT_FALSE(sel.index.has_value()) << "deleted " << deleted << ", selected " << selected;
    }
  }
  // An index past the list changes nothing.
  BoardSettings s = single_sheet(three);
  CircleSelection sel{1, 1};
  delete_circle(s, sel, 3);
  EXPECT_EQ(s.circles[1], three);
  EXPECT_EQ(sel.index, std::optional<size_t>(1));
}

// ---- Arranging -----------------------------------------------------------------------------------

TEST(CircleListArrange, SeedFromTheClockReading) {
  EXPECT_EQ(arrange_seed(0), 0xC3D9B7DFAE84324EULL);
  EXPECT_EQ(arrange_seed(1), 0xC3D9B7DFAE84324FULL);
  const uint64_t t = 0x0123456789ABCDEFULL;
  EXPECT_EQ(arrange_seed(t), 0xC3D9B7DFAE84324EULL ^ t ^ (t >> 17));
  EXPECT_GT(arrange_clock_ns(), uint64_t{1600000000} * 1000000000u) << "nanoseconds since 1970";
}

TEST(CircleListArrange, TwoPressesInARowNeverUseTheSamePatternAndTheStatusNamesIt) {
  BoardSettings s = single_sheet({Circle{0.2f, 0.2f, 20, "是"}, Circle{0.8f, 0.2f, 20, "否"},
                                  Circle{0.2f, 0.8f, 30, "吉"}, Circle{0.8f, 0.8f, 30, "凶"}});
  std::optional<int> last;
  std::vector<bool> seen(ARRANGE_PATTERN_COUNT, false);
  for (uint64_t press = 0; press < 40; ++press) {
    CircleSelection sel{2, 1};
    std::string status;
    const std::optional<int> before = last;
    const std::vector<Circle> circles_before = s.circles[1];
    const std::optional<int> used = arrange_circles_now(s, sel, last, status, 1765000000000000000ULL + press * 7919);
    ASSERT_TRUE(used.has_value());
    ASSERT_GE(*used, 0);
    ASSERT_LT(*used, ARRANGE_PATTERN_COUNT);
    seen[static_cast<size_t>(*used)] = true;
    EXPECT_NE(used, before) << "press " << press;
    EXPECT_EQ(last, used);
    EXPECT_FALSE(sel.index.has_value());
    EXPECT_EQ(status,
              std::string("隨機擺放圓圈：") + ARRANGE_PATTERN_NAMES[static_cast<size_t>(*used)] + "（再按一次換一種）");
    ASSERT_EQ(s.circles[1].size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(s.circles[1][i].d, circles_before[i].d) << "sizes stay";
      EXPECT_EQ(s.circles[1][i].text, circles_before[i].text) << "texts stay";
    }
  }
  EXPECT_GE(std::count(seen.begin(), seen.end(), true), 3) << "the presses do vary";
}

// The status line names the two rows as they stand: above and below the centre on a tall page,
// left and right of it on a wide screen (where the rows become columns).
TEST(CircleListArrange, TheStatusLineSaysWhereTheTwoRowsStand) {
  struct Case {
    const char* what;
    LayoutMode mode;
    uint32_t screen_w, screen_h;
    const char* name;
    bool columns;  // the two rows stand at two x values (left and right), else at two y values
  };
  const Case cases[] = {{"single sheet", LayoutMode::Single, 0, 0, "上下兩排", false},
                        {"wide screen", LayoutMode::Screen, 1920, 1080, "左右兩排", true},
                        {"tall screen", LayoutMode::Screen, 1080, 1920, "上下兩排", false}};
  for (const Case& c : cases) {
    BoardSettings s(7);
    s.mode = c.mode;
    s.single_grid = false;
    s.screen_grid = false;
    s.screen_w = c.screen_w;
    s.screen_h = c.screen_h;
    current_circles(s) = {Circle{0.2f, 0.2f, 20, "是"}, Circle{0.8f, 0.2f, 20, "否"}, Circle{0.2f, 0.8f, 20, "吉"},
                          Circle{0.8f, 0.8f, 20, "凶"}};
    bool found = false;
    for (uint64_t press = 0; press < 2000 && !found; ++press) {
      CircleSelection sel;
      std::optional<int> last;
      std::string status;
      if (arrange_circles_now(s, sel, last, status, 1765000000000000000ULL + press * 104729) != ARRANGE_TWO_ROWS) {
        continue;
      }
      found = true;
      EXPECT_EQ(status, std::string("隨機擺放圓圈：") + c.name + "（再按一次換一種）") << c.what;
      // Two lines of two circles each, on either side of the middle.
      std::vector<float> across;
      for (const Circle& circle : current_circles(s)) across.push_back(c.columns ? circle.x : circle.y);
      std::sort(across.begin(), across.end());
      EXPECT_NEAR(across[0], across[1], 1e-4) << c.what;
      EXPECT_NEAR(across[2], across[3], 1e-4) << c.what;
      EXPECT_LT(across[1], 0.5f) << c.what;
      EXPECT_GT(across[2], 0.5f) << c.what;
    }
    EXPECT_TRUE(found) << c.what << ": no press used the two rows";
  }
}

TEST(CircleListArrange, WithoutCirclesNothingChanges) {
  BoardSettings s = single_sheet({});
  const BoardSettings before = s;
  CircleSelection sel;
  std::optional<int> last = 3;
  std::string status = "之前";
  EXPECT_FALSE(arrange_circles_now(s, sel, last, status, 12345).has_value());
  EXPECT_EQ(s, before);
  EXPECT_EQ(last, std::optional<int>(3));
  EXPECT_EQ(status, "之前");
}

// A press on a list longer than the cap returns at once, changes nothing and says why on the
// status line (arranging 1 000 circles held the window for over a minute).
TEST(CircleListArrange, AListPastTheCapIsLeftAsItIsAndTheStatusSaysSo) {
  std::vector<Circle> many;
  for (size_t i = 0; i <= ARRANGE_MAX_CIRCLES; ++i) many.push_back(Circle{0.5f, 0.5f, 5, "圈"});
  BoardSettings s = single_sheet(many);
  const BoardSettings before = s;
  CircleSelection sel{4, 1};
  std::optional<int> last = 2;
  std::string status = "就緒";
  EXPECT_FALSE(apply_circle_list_actions(s, sel, last, status, CircleListActions{std::nullopt, true, false}, 99));
  EXPECT_EQ(s, before);
  EXPECT_EQ(last, std::optional<int>(2));
  EXPECT_EQ(sel.index, std::optional<size_t>(4));
  EXPECT_EQ(status, "隨機擺放圓圈：圓圈有 201 個，超過 200 個就不自動擺放，圓圈照原樣");
}

// ---- One frame's buttons ---------------------------------------------------------------------------

// ---- Answer presets -------------------------------------------------------------------------------

std::vector<std::string> texts_of(const std::vector<Circle>& circles) {
  std::vector<std::string> out;
  for (const Circle& c : circles) out.push_back(c.text);
  return out;
}

// The preset's status line names the two rows as the arrangement press does: left and right on a
// wide screen (it said 上下兩排 there).
TEST(CircleListPresets, TheStatusLineNamesTheTwoRowsByWhereTheyStand) {
  bool found = false;
  for (uint64_t press = 0; press < 2000 && !found; ++press) {
    BoardSettings s(7);
    s.mode = LayoutMode::Screen;
    s.screen_grid = false;
    s.screen_w = 1920;
    s.screen_h = 1080;
    current_circles(s).clear();
    CircleSelection sel;
    std::optional<int> last;
    std::string status;
    add_answer_preset(s, sel, last, status, 2, 1765000000000000000ULL + press * 104729);
    if (last != ARRANGE_TWO_ROWS) continue;
    found = true;
    EXPECT_EQ(status, "加上答案圓圈：是、否、吉、凶（已用「左右兩排」擺好）");
  }
  EXPECT_TRUE(found) << "no press in 2000 used the two rows";
}

TEST(CircleListPresets, AddTheMissingTextsArrangedInOnePressAndNothingTwice) {
  using V = std::vector<std::string>;
  struct Case {
    int preset;
    std::vector<Circle> before;
    V added;
    V texts_after;
  };
  const Case cases[] = {
      {0, {}, {"是", "否"}, {"是", "否"}},
      {1, {}, {"吉", "凶"}, {"吉", "凶"}},
      {2, {}, {"是", "否", "吉", "凶"}, {"是", "否", "吉", "凶"}},
      {2, {Circle{0.5f, 0.5f, 30, "否"}, Circle{0.2f, 0.2f, 30, "問"}}, {"是", "吉", "凶"}, {"否", "問", "是", "吉", "凶"}},
      {0, {Circle{0.5f, 0.5f, 30, "是"}, Circle{0.2f, 0.2f, 30, "否"}}, {}, {"是", "否"}},
  };
  for (const Case& c : cases) {
    BoardSettings s = single_sheet(c.before);
    CircleSelection sel;
    std::optional<int> last;
    std::string status;
    const V added = add_answer_preset(s, sel, last, status, c.preset, 12345);
    EXPECT_EQ(added, c.added) << c.preset;
    EXPECT_EQ(texts_of(s.circles[1]), c.texts_after) << c.preset;
    if (c.added.empty()) {
      EXPECT_EQ(status, std::string("答案圓圈") + answer_preset_label(c.preset) + "都已經有了，沒有重複加");
      EXPECT_EQ(last, std::nullopt) << "nothing added, nothing arranged";
      EXPECT_EQ(s.circles[1], c.before);
      continue;
    }
    ASSERT_TRUE(last.has_value()) << "arranged in the same press";
    std::string joined;
    for (const std::string& t : c.added) joined += (joined.empty() ? "" : "、") + t;
    EXPECT_EQ(status, "加上答案圓圈：" + joined + "（已用「" +
                          std::string(ARRANGE_PATTERN_NAMES[static_cast<size_t>(*last)]) + "」擺好）");
    // Placed as one "隨機擺放圓圈" press at the same clock reading places the list with the
    // texts appended, and so moved off the add rule's row.
    BoardSettings unarranged = single_sheet(c.before);
    for (const std::string& t : c.added) {
      Circle n = next_circle(unarranged.circles[1]);
      n.text = t;
      unarranged.circles[1].push_back(n);
    }
    BoardSettings arranged = unarranged;
    CircleSelection sel2;
    std::optional<int> last2;
    std::string status2;
    EXPECT_EQ(arrange_circles_now(arranged, sel2, last2, status2, 12345), last) << c.preset;
    EXPECT_EQ(s.circles[1], arranged.circles[1]) << c.preset;
    EXPECT_NE(s.circles[1], unarranged.circles[1]) << c.preset;

    // A second press adds nothing.
    const std::vector<Circle> once = s.circles[1];
    EXPECT_TRUE(add_answer_preset(s, sel, last, status, c.preset, 999).empty());
    EXPECT_EQ(s.circles[1], once);
  }
  EXPECT_STREQ(answer_preset_label(0), "是／否");
  EXPECT_STREQ(answer_preset_label(1), "吉／凶");
  EXPECT_STREQ(answer_preset_label(2), "是／否／吉／凶");
}

TEST(CircleListActions, DeleteArrangeAndAddPressedTogetherRunInThatOrder) {
  const std::vector<Circle> three = {Circle{0.1f, 0.1f, 20, "是"}, Circle{0.5f, 0.1f, 24, "否"},
                                     Circle{0.9f, 0.1f, 28, "吉"}};
  const uint64_t t = 1765432109876543210ULL;

  // The same steps one by one, in the order delete, arrange, add.
  BoardSettings expected = single_sheet(three);
  CircleSelection expected_sel{1, 1};
  std::optional<int> expected_last;
  std::string expected_status;
  delete_circle(expected, expected_sel, 0);
  ASSERT_TRUE(arrange_circles_now(expected, expected_sel, expected_last, expected_status, t).has_value());
  add_circle(expected, expected_sel);

  BoardSettings s = single_sheet(three);
  CircleSelection sel{1, 1};
  std::optional<int> last;
  std::string status;
  EXPECT_TRUE(apply_circle_list_actions(s, sel, last, status, CircleListActions{0, true, true}, t));
  EXPECT_EQ(s.circles[1], expected.circles[1]);
  EXPECT_EQ(last, expected_last);
  EXPECT_EQ(status, expected_status);
  // The added circle stays selected (an arrangement after it would have cleared the selection)
  // and is not moved by the arrangement: it follows the arranged last circle.
  EXPECT_EQ(sel.index, std::optional<size_t>(2));
  ASSERT_EQ(s.circles[1].size(), 3u);
  EXPECT_EQ(s.circles[1][0].text, "否") << "the first circle was deleted before anything else";
  EXPECT_EQ(s.circles[1][2], next_circle({s.circles[1][0], s.circles[1][1]}));

  // Nothing pressed: nothing changes.
  const BoardSettings before = s;
  EXPECT_FALSE(apply_circle_list_actions(s, sel, last, status, CircleListActions{}, t));
  EXPECT_EQ(s, before);
}

// ---- Toggle and selection -----------------------------------------------------------------------------

TEST(CircleListSelection, ToggleSelectsOrClearsAndAProfileChangeClearsIt) {
  BoardSettings s = single_sheet({Circle{0.2f, 0.2f, 20, "是"}, Circle{0.8f, 0.2f, 20, "否"}});
  CircleSelection sel;
  toggle_placing(sel, s, 1);
  EXPECT_TRUE(is_placing(sel, s, 1));
  EXPECT_FALSE(is_placing(sel, s, 0));
  toggle_placing(sel, s, 0);
  EXPECT_TRUE(is_placing(sel, s, 0)) << "another circle takes the selection";
  toggle_placing(sel, s, 0);
  EXPECT_FALSE(sel.index.has_value()) << "a lit toggle clears it";

  // A profile change: the poster has a circle 0 too, but the selection belonged to the sheet.
  toggle_placing(sel, s, 0);
  s.mode = LayoutMode::Poster;
  s.circles[0] = {Circle{}};
  EXPECT_FALSE(is_placing(sel, s, 0));
  keep_selection_in_profile(sel, s);
  EXPECT_FALSE(sel.index.has_value());
  EXPECT_EQ(sel.profile, 0);
}

// ---- Typed values ------------------------------------------------------------------------------------

TEST(CircleListFields, TypedValuesAreClampedBeforeTheyAreStored) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float typed, stored;
  };
  const Case diameters[] = {{30, 30}, {5, 5}, {250, 250}, {2, 5}, {-40, 5}, {999, 250}, {1e30f, 250}};
  for (const Case& c : diameters) {
    Circle circle{0.5f, 0.5f, 22, "是"};
    store_diameter(circle, c.typed);
    EXPECT_EQ(circle.d, c.stored) << c.typed;
  }
  const Case positions[] = {{50, 0.5f}, {0, 0}, {100, 1}, {-5, 0}, {130, 1}, {12.5f, 0.125f}};
  for (const Case& c : positions) {
    float fraction = 0.3f;
    store_position_percent(fraction, c.typed);
    EXPECT_FLOAT_EQ(fraction, c.stored) << c.typed;
  }
  Circle circle{0.5f, 0.5f, 22, "是"};
  store_diameter(circle, nan);
  store_position_percent(circle.x, nan);
  EXPECT_EQ(circle, (Circle{0.5f, 0.5f, 22, "是"})) << "not a number: unchanged";
}

// ---- The column in a toolkit frame ------------------------------------------------------------------

// A toolkit context without a window and a default font atlas; each frame is one window.
struct Toolkit {
  Toolkit() {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(900, 700);
    io.DeltaTime = 1.0f / 60;
    unsigned char* px = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
  }
  ~Toolkit() { ImGui::DestroyContext(); }
  template <typename Draw>
  void frame(Draw&& draw) {
    ImGui::NewFrame();
    ImGui::Begin("test");
    draw();
    ImGui::End();
    ImGui::EndFrame();
  }
};

bool noted(UiFonts& fonts, const char* text) {
  for (uint32_t cp : utf8_code_points(text)) {
    if (!fonts.glyphs().contains(cp)) return false;
  }
  return true;
}

TEST(CircleListColumn, WithoutCirclesOnlyTheFirstRowAndTheExplanation) {
  Toolkit toolkit;
  UiFonts fonts;
  App app;
  app.ui = &fonts;
  app.settings = single_sheet({});
  toolkit.frame([&] { draw_circle_list(app); });
  EXPECT_TRUE(noted(fonts, "自訂圓圈＋ 新增"));
  EXPECT_TRUE(noted(fonts, "還沒有圓圈。按「＋ 新增」加一個，再到右邊預覽圖點一下或拖曳擺位置。"));
  EXPECT_FALSE(noted(fonts, "隨")) << "no arrange button";
  EXPECT_FALSE(noted(fonts, "徑")) << "no circle boxes";
  EXPECT_FALSE(noted(fonts, "寫")) << "no closing note";
  EXPECT_TRUE(app.settings.circles[1].empty());
}

TEST(CircleListColumn, WithCirclesTheBoxesTheClosingRowAndTheNote) {
  Toolkit toolkit;
  UiFonts fonts;
  App app;
  app.ui = &fonts;
  app.settings = single_sheet({Circle{0.2f, 0.2f, 20, "甲"}, Circle{0.8f, 0.2f, 20, "乙"}});
  const BoardSettings before = app.settings;
  toolkit.frame([&] { draw_circle_list(app); });
  for (const char* t : {"自訂圓圈", "隨機擺放圓圈", "甲", "乙", "一個字或一句", "直徑", " mm", "左右", "上下",
                        "點圖擺放", "刪除", "＋ 新增圓圈", "圈裡寫過的字，盤面上不會再出現"}) {
    EXPECT_TRUE(noted(fonts, t)) << t;
  }
  EXPECT_EQ(app.settings, before) << "drawing alone changes nothing";
}

TEST(CircleListColumn, CharactersTypedIntoATextBoxAreNotedInTheFrameTheyArrive) {
  Toolkit toolkit;
  UiFonts fonts;
  std::string value;
  bool focus = true;
  const auto box = [&] {
    if (focus) ImGui::SetKeyboardFocusHere();
    focus = false;
    widget::input_text_with_hint(&fonts, "##t", "一個字或一句", &value);
  };
  for (int i = 0; i < 3; ++i) toolkit.frame(box);
  ASSERT_TRUE(ImGui::GetIO().WantTextInput) << "the text box has the keyboard";
  ASSERT_FALSE(noted(fonts, "靈"));
  ImGui::GetIO().AddInputCharactersUTF8("靈");
  toolkit.frame(box);
  EXPECT_EQ(value, "靈");
  EXPECT_TRUE(noted(fonts, "靈")) << "noted before the frame is shown, so it is drawn again with the glyph";
}

// A corner's text box keeps one character: a click (here the keyboard focus) selects what it
// holds, so a typed character replaces it; the list's separator is refused and a second character
// is not taken, whether typed one by one or arriving together from an input method.
TEST(CornerBox, HoldsOneCharacterAndRefusesTheSeparator) {
  Toolkit toolkit;
  std::string value = "神";
  bool focus = true;
  const auto box = [&] {
    if (focus) ImGui::SetKeyboardFocusHere();
    focus = false;
    widget::corner_input(nullptr, "##corner", &value);
  };
  for (int i = 0; i < 3; ++i) toolkit.frame(box);
  ASSERT_TRUE(ImGui::GetIO().WantTextInput) << "the text box has the keyboard";
  const struct {
    const char* typed;
    const char* held;
  } steps[] = {{",", "神"}, {"仙", "仙"}, {",X", "仙"}, {"聖", "仙"}, {"\u3000", "仙"}};
  for (const auto& step : steps) {
    ImGui::GetIO().AddInputCharactersUTF8(step.typed);
    toolkit.frame(box);
    EXPECT_EQ(value, step.held) << "typed " << step.typed;
  }
}

}  // namespace
}  // namespace lingban
