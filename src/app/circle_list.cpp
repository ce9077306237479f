// The circle page's list column: the first row with the add and arrange buttons, the gray
// explanation while the profile has no circles, one box per circle (number, text, diameter,
// position, "點圖擺放", "刪除"), the closing row and the gray note. "點圖擺放" and the fields act at
// once; "刪除", "隨機擺放圓圈" and the add buttons are collected and carried out after the whole
// list was drawn (circle_list_logic.h decides what they do). Sizes are points times the window's
// UI scale; every text goes through app/widgets.h.
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/circle_list_logic.h"
#include "app/frame.h"
#include "app/style.h"
#include "app/ui_fonts.h"
#include "app/widgets.h"

namespace lingban {

namespace {

constexpr const char* ADD_TIP =
    "新增一個圓圈，然後在右邊預覽圖上點一下或拖曳來擺位置（任何時候都可以 Ctrl＋左鍵按住圓圈直接拖）";
constexpr const char* ARRANGE_TIP =
    "每按一次，換一種有花樣、整齊的排法（環繞、雙環、螺旋、方框、十字、兩排、對稱），圓圈大小和文字不變";
constexpr const char* PLACE_TIP = "開著時，在右邊預覽圖上點一下或拖曳就移動這個圓圈";
constexpr const char* EMPTY_TEXT =
    "還沒有圓圈。按「＋ 新增」加一個，再到右邊預覽圖點一下或拖曳擺位置。\n"
    "圈裡可以填一個字（是、否、吉、凶）或一句話；盤面的字會自動避開圓圈。";

constexpr ImU32 BOX_SELECTED = rgb(52, 52, 62);
constexpr ImU32 BOX_PLAIN = rgb(38, 38, 46);
constexpr float BOX_MARGIN = 4;
constexpr float BOX_RADIUS = 4;
constexpr float TEXT_BOX_WIDTH = 96;
constexpr float DIAMETER_WIDTH = 72;
constexpr float POSITION_WIDTH = 52;

void label(App& app, const char* text) {
  ImGui::AlignTextToFramePadding();
  widget::text(app.ui, text);
}

// A position field showing the fraction × 100 and storing the typed or dragged value ÷ 100.
void position_field(App& app, const char* id, float& fraction) {
  float shown = fraction * 100;
  ImGui::SetNextItemWidth(pt(POSITION_WIDTH));
  if (widget::drag_float(app.ui, id, &shown, 0.2f, 0.0f, 100.0f, "%.1f", ImGuiSliderFlags_AlwaysClamp)) {
    store_position_percent(fraction, shown);
  }
}

// "點圖擺放": a button drawn lit while this circle is the one selected for placing.
void placing_toggle(App& app, size_t index) {
  const bool lit = is_placing(app.selection, app.settings, index);
  if (lit) {
    ImGui::PushStyleColor(ImGuiCol_Button, COLOUR_GOLD);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, rgb(232, 190, 104));
    ImGui::PushStyleColor(ImGuiCol_Text, rgb(20, 20, 24));
  }
  const bool pressed = widget::button(app.ui, "點圖擺放");
  if (lit) ImGui::PopStyleColor(3);
  widget::tooltip(app.ui, PLACE_TIP);
  if (pressed) toggle_placing(app.selection, app.settings, index);
}

// The two rows of one circle, inside its box. A press on "刪除" is recorded in `actions`.
void circle_rows(App& app, Circle& c, size_t index, CircleListActions& actions) {
  char number[24];
  std::snprintf(number, sizeof number, "%zu.", index + 1);
  label(app, number);
  ImGui::SameLine();
  ImGui::SetNextItemWidth(pt(TEXT_BOX_WIDTH));
  widget::input_text_with_hint(app.ui, "##text", "一個字或一句", &c.text);
  ImGui::SameLine();
  label(app, "直徑");
  ImGui::SameLine();
  float d = c.d;
  ImGui::SetNextItemWidth(pt(DIAMETER_WIDTH));
  if (widget::drag_float(app.ui, "##d", &d, 0.5f, 5.0f, 250.0f, "%.1f mm", ImGuiSliderFlags_AlwaysClamp)) {
    store_diameter(c, d);
  }

  label(app, "左右");
  ImGui::SameLine();
  position_field(app, "##x", c.x);
  ImGui::SameLine();
  label(app, "上下");
  ImGui::SameLine();
  position_field(app, "##y", c.y);
  ImGui::SameLine();
  placing_toggle(app, index);
  ImGui::SameLine();
  if (widget::small_button(app.ui, "刪除")) actions.remove = index;
}

// One circle's box: the rows are drawn on the front channel, then the box (sized to them, with
// the inner margin) behind them, filled by selection state.
void circle_box(App& app, Circle& c, size_t index, CircleListActions& actions) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const float m = pt(BOX_MARGIN);
  dl->ChannelsSplit(2);
  dl->ChannelsSetCurrent(1);
  const ImVec2 top_left = ImGui::GetCursorScreenPos();
  const float column_w = ImGui::GetContentRegionAvail().x;
  ImGui::SetCursorScreenPos(ImVec2(top_left.x + m, top_left.y + m));
  ImGui::PushID(static_cast<int>(index));
  ImGui::BeginGroup();
  circle_rows(app, c, index, actions);
  ImGui::EndGroup();
  ImGui::PopID();
  // The box spans the column, and at least its rows.
  const ImVec2 inner_max = ImGui::GetItemRectMax();
  const float right = std::max(inner_max.x + m, top_left.x + column_w);
  const ImVec2 box_max(right, inner_max.y + m);
  dl->ChannelsSetCurrent(0);
  const bool selected = is_placing(app.selection, app.settings, index);
  dl->AddRectFilled(top_left, box_max, selected ? BOX_SELECTED : BOX_PLAIN, pt(BOX_RADIUS));
  dl->ChannelsMerge();
  // Reserve the box's place in the layout (its bottom margin).
  ImGui::SetCursorScreenPos(top_left);
  ImGui::Dummy(ImVec2(box_max.x - top_left.x, box_max.y - top_left.y));
}

// "隨機擺放圓圈" shows twice (the first row and the closing row): `id` tells the two apart, or a
// press on the lower one would be taken for the other's and lost.
bool arrange_button(App& app, const char* id) {
  const std::string label = std::string("隨機擺放圓圈##") + id;
  const bool pressed = widget::button(app.ui, label.c_str());
  widget::tooltip(app.ui, ARRANGE_TIP);
  return pressed;
}

bool add_button(App& app, const char* text) {
  const bool pressed = widget::button(app.ui, text);
  widget::tooltip(app.ui, ADD_TIP);
  return pressed;
}

}  // namespace

void draw_circle_list(App& app) {
  // The selection belongs to one profile (the preview beside the list checks it as well).
  keep_selection_in_profile(app.selection, app.settings);
  std::vector<Circle>& circles = current_circles(app.settings);
  CircleListActions actions;

  label(app, "自訂圓圈");
  ImGui::SameLine();
  if (add_button(app, "＋ 新增")) actions.add = true;
  std::optional<int> preset;
  for (int p = 0; p < ANSWER_PRESET_COUNT; ++p) {
    ImGui::SameLine();
    if (widget::small_button(app.ui, answer_preset_label(p))) preset = p;
    widget::tooltip(app.ui, "一鍵加上這組答案圓圈（已經有的字不重複加），並自動擺好位置");
  }
  if (!circles.empty()) {
    ImGui::SameLine();
    if (arrange_button(app, "first-row")) actions.arrange = true;
  }

  if (circles.empty()) {
    widget::coloured_text(app.ui, COLOUR_GRAY_TEXT, EMPTY_TEXT, true);
  } else {
    for (size_t i = 0; i < circles.size(); ++i) circle_box(app, circles[i], i, actions);
    if (add_button(app, "＋ 新增圓圈")) actions.add = true;
    ImGui::SameLine();
    if (arrange_button(app, "closing-row")) actions.arrange = true;
    widget::coloured_text(app.ui, COLOUR_GRAY_TEXT, "圈裡寫過的字，盤面上不會再出現", true);
  }

  if (preset) {
    (void)add_answer_preset(app.settings, app.selection, app.last_arrangement, app.status, *preset,
                            arrange_clock_ns());
    if (app.shell) app.shell->request_repaint();
  }
  const uint64_t now = actions.arrange ? arrange_clock_ns() : 0;
  if (apply_circle_list_actions(app.settings, app.selection, app.last_arrangement, app.status, actions, now) &&
      app.shell) {
    app.shell->request_repaint();
  }
}

}  // namespace lingban
