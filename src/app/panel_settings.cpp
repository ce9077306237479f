// The settings panel, top to bottom: heading, saved configurations, layout choice, the block of
// the current layout, then font and size, centre and rings, circles, centre and corner
// characters, how characters are chosen, must-appear words, word library, new batch, output and
// the notice button. Every control writes straight into the settings; the frame rebuilds the
// board when a setting that shapes it changed. Every text goes through app/widgets.h, which notes
// it for the font atlas; the ranges come from the named limits of settings/board_settings.h.
//
// Index of this file:
//   Helpers        small drawing pieces shared by the sections (sizes, texts, sliders)
//   Mode blocks    poster, single sheet, full screen (with the halo and cosmos groups)
//   Common         font and size, centre and rings, characters, output
//   Panel          the change snapshot, draw_settings_panel and the contents in order
#include "app/panel_settings.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/configs_section.h"
#include "app/frame.h"
#include "app/notice_page.h"
#include "app/panel_logic.h"
#include "app/style.h"
#include "app/ui_fonts.h"
#include "app/widgets.h"
#include "app/word_files_row.h"
#include "cosmos/scenes.h"
#include "app/export_actions.h"

namespace lingban {

namespace {

// ---- Helpers ------------------------------------------------------------------------------------

constexpr ImU32 COLOUR_ERROR_TEXT = rgb(255, 170, 150);
constexpr float SLIDER_WIDTH = 190;
constexpr float TEXT_BUTTON_LARGE = 17;


void space(float points) { ImGui::Dummy(ImVec2(0, pt(points))); }

void push_size(App& app, float points) {
  if (app.ui) ImGui::PushFont(app.ui->at(points));
}
void pop_size(App& app) {
  if (app.ui) ImGui::PopFont();
}

// A text row aligned with the controls next to it.
void row_label(App& app, const char* text) {
  ImGui::AlignTextToFramePadding();
  widget::text(app.ui, text);
}

void gray_text(App& app, const std::string& text) { widget::coloured_text(app.ui, COLOUR_GRAY_TEXT, text, true); }

void small_gray_text(App& app, const std::string& text) {
  push_size(app, TEXT_SMALL);
  gray_text(app, text);
  pop_size(app);
}

void gold_text(App& app, const char* text) { widget::coloured_text(app.ui, COLOUR_GOLD, text); }

void tip(App& app, const char* text) { widget::tooltip(app.ui, text); }

// A lit toggle button of a choice row.
bool choice_button(App& app, const char* label, bool lit) {
  if (lit) {
    ImGui::PushStyleColor(ImGuiCol_Button, rgb(106, 82, 38));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, rgb(106, 82, 38));
    ImGui::PushStyleColor(ImGuiCol_Border, COLOUR_GOLD);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, pt(1));
  }
  const bool pressed = widget::button(app.ui, label);
  if (lit) {
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(3);
  }
  return pressed;
}

// A full-width button in the gold look (38 high, text size 17).
bool gold_button(App& app, const char* label) {
  ImGui::PushStyleColor(ImGuiCol_Button, COLOUR_GOLD);
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, rgb(232, 190, 104));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, rgb(190, 146, 60));
  ImGui::PushStyleColor(ImGuiCol_Text, rgb(20, 20, 24));
  push_size(app, TEXT_BUTTON_LARGE);
  const bool pressed = widget::button(app.ui, label, ImVec2(-1, pt(38)));
  pop_size(app);
  ImGui::PopStyleColor(4);
  return pressed;
}

// Radio row writing a bool: label, then the option for `first_value`, then the other.
void radio_bool(App& app, const char* label, const char* first, const char* second, bool first_value, bool& value,
                const char* first_tip = nullptr, const char* second_tip = nullptr) {
  if (label) {
    row_label(app, label);
    ImGui::SameLine();
  }
  if (widget::radio_button(app.ui, first, value == first_value)) value = first_value;
  if (first_tip) tip(app, first_tip);
  ImGui::SameLine();
  if (widget::radio_button(app.ui, second, value != first_value)) value = !first_value;
  if (second_tip) tip(app, second_tip);
}

// A slider on a step grid; the setting is written only when the slider moved.
bool step_slider(App& app, const char* label, float& value, SliderRange range, float step, const char* format,
                 float width = SLIDER_WIDTH, ImGuiSliderFlags flags = 0) {
  float v = value;
  ImGui::SetNextItemWidth(pt(width));
  if (!widget::slider_float(app.ui, label, &v, range.lo, range.hi, format, flags | ImGuiSliderFlags_AlwaysClamp)) {
    return false;
  }
  const float snapped = snap_to_step(v, range.lo, range.hi, step);
  if (snapped == value) return false;
  value = snapped;
  return true;
}

// A slider showing value × 100 (with an optional "%").
bool percent_slider(App& app, const char* label, float& value, SliderRange range, const char* format,
                    float width = SLIDER_WIDTH) {
  float shown = value * 100;
  ImGui::SetNextItemWidth(pt(width));
  if (!widget::slider_float(app.ui, label, &shown, range.lo * 100, range.hi * 100, format,
                            ImGuiSliderFlags_AlwaysClamp)) {
    return false;
  }
  value = std::clamp(shown / 100, range.lo, range.hi);
  return true;
}

// ---- Mode blocks ------------------------------------------------------------------------------

void poster_block(App& app) {
  BoardSettings& s = app.settings;
  radio_bool(app, "紙張", "A4 × 4", "A3 × 4", false, s.a3);
  gray_text(app, poster_info_line(s.a3, app.board.board_count));
}

void single_block(App& app) {
  BoardSettings& s = app.settings;
  radio_bool(app, "版型", "圓盤", "方格", false, s.single_grid);
  gray_text(app, count_info_line(app.board.board_count));
}

void halo_group(App& app) {
  BoardSettings& s = app.settings;
  const bool enabled = s.coin_on;
  ImGui::BeginGroup();
  ImGui::BeginDisabled(!enabled);
  row_label(app, "本位圈");
  ImGui::SameLine();
  constexpr std::array<const char*, 3> HALO_NAMES = {"不發光", "金光", "七彩光"};
  static_assert(HALO_NAMES.size() == limits::HALO_MAX + 1);
  for (uint32_t i = 0; i < HALO_NAMES.size(); ++i) {
    if (i) ImGui::SameLine();
    if (widget::radio_button(app.ui, HALO_NAMES[i], s.halo == i)) s.halo = i;
  }
  if (s.halo != 0) {
    percent_slider(app, "光的強度", s.halo_amt, {limits::HALO_AMT_PANEL_MIN, limits::HALO_AMT_MAX}, "%.0f");
    if (enabled) tip(app, "本位圈散發的柔光、光芒、光環和往上飄的光點（只在螢幕上，列印不會有）");
    step_slider(app, "光芒長度", s.halo_len, {limits::HALO_LEN_MIN, limits::HALO_LEN_MAX}, 0.5f, "%.1f");
    if (enabled) tip(app, "0＝只剩光球（沒有光芒、光環、飄起的光點）\n10＝最長；數字大約是本位圈半徑的幾倍");
  }
  ImGui::EndDisabled();
  ImGui::EndGroup();
  if (!enabled) tip(app, "要先勾下面的「中心本位圈」");
}

// "全選", "全關" and one check box per scene category, two to a row.
void cosmos_categories(App& app) {
  BoardSettings& s = app.settings;
  if (widget::small_button(app.ui, "全選")) s.cosmos_cats = COSMOS_ALL_CATEGORIES;
  ImGui::SameLine();
  if (widget::small_button(app.ui, "全關")) s.cosmos_cats = COSMOS_NO_CATEGORIES;
  for (int k = 0; k < COSMOS_CATEGORY_COUNT; ++k) {
    if (k % 2) ImGui::SameLine(pt(170));
    bool on = cosmos_category_on(s.cosmos_cats, k);
    if (widget::checkbox(app.ui, COSMOS_CATEGORIES[static_cast<size_t>(k)].label, &on)) {
      s.cosmos_cats = set_cosmos_category(s.cosmos_cats, k, on);
    }
    if (ImGui::IsItemHovered()) widget::tooltip(app.ui, category_tooltip(k).c_str(), false);
  }
}

// "播放" and its three modes, then the fixed scene's list or the seconds per scene.
void cosmos_playing(App& app) {
  BoardSettings& s = app.settings;
  row_label(app, "播放");
  for (uint32_t m = 0; m < COSMOS_MODE_LABELS.size(); ++m) {
    ImGui::SameLine();
    if (widget::radio_button(app.ui, COSMOS_MODE_LABELS[m], s.cosmos_mode == m)) s.cosmos_mode = m;
    tip(app, COSMOS_MODE_TOOLTIPS[m]);
  }
  if (s.cosmos_mode == COSMOS_FIXED) {
    row_label(app, "固定在");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(pt(220));
    const std::string current = scene_label(static_cast<int>(s.cosmos_fixed));
    if (widget::begin_combo(app.ui, "##cosmos_fixed", current.c_str())) {
      for (int i = 0; i < COSMOS_SCENE_COUNT; ++i) {
        const std::string label = scene_label(i);
        if (widget::selectable(app.ui, label.c_str(), s.cosmos_fixed == static_cast<uint32_t>(i))) {
          s.cosmos_fixed = static_cast<uint32_t>(i);
        }
      }
      ImGui::EndCombo();
    }
  } else {
    float secs = s.cosmos_secs;
    ImGui::SetNextItemWidth(pt(SLIDER_WIDTH));
    if (widget::slider_float(app.ui, "每個景", &secs, limits::COSMOS_SECS_MIN, limits::COSMOS_SECS_MAX, "%.0f 秒",
                             ImGuiSliderFlags_Logarithmic | ImGuiSliderFlags_AlwaysClamp)) {
      s.cosmos_secs = secs;
    }
  }
}

void cosmos_group(App& app) {
  BoardSettings& s = app.settings;
  if (app.cosmos_error) widget::coloured_text(app.ui, COLOUR_ERROR_TEXT, cosmos_error_line(*app.cosmos_error), true);
  if (paper_hides_cosmos(s)) small_gray_text(app, "背景紙張是飽和的，會把宇宙蓋住；把它往左拉就看得到");
  percent_slider(app, "亮度", s.cosmos_bright, {limits::COSMOS_BRIGHT_MIN, limits::COSMOS_BRIGHT_MAX}, "%.0f");
  cosmos_categories(app);
  cosmos_playing(app);
  widget::checkbox(app.ui, "換景時顯示名稱", &s.cosmos_names);
  if (s.cosmos_mode != COSMOS_FIXED) {
    ImGui::SameLine();
    if (widget::small_button(app.ui, "下一個景色")) press_next_scene(app.cosmos);
  }
  small_gray_text(app, cosmos_now_line(app.cosmos));
  // The cosmos is painted at a lower resolution to keep the frames quick (see cosmos_layer.h).
  if (const std::string q = cosmos_quality_line(cosmos_percent(app)); !q.empty()) small_gray_text(app, q);
}

// "寬 … px  高 … px" and "抓目前螢幕大小".
void screen_size_rows(App& app) {
  BoardSettings& s = app.settings;
  row_label(app, "寬");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(pt(100));
  widget::drag_u32(app.ui, "##screen_w", &s.screen_w, 0.25f, limits::SCREEN_W_PANEL_MIN, limits::SCREEN_SIDE_PANEL_MAX,
                   "%u px", ImGuiSliderFlags_AlwaysClamp);
  ImGui::SameLine();
  widget::text(app.ui, "高");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(pt(100));
  widget::drag_u32(app.ui, "##screen_h", &s.screen_h, 0.25f, limits::SCREEN_H_PANEL_MIN, limits::SCREEN_SIDE_PANEL_MAX,
                   "%u px", ImGuiSliderFlags_AlwaysClamp);
  if (widget::button(app.ui, "抓目前螢幕大小")) {
    capture_screen_size(s, app.shell ? app.shell->monitor_pixels() : std::nullopt, true);
  }
}

void screen_block(App& app) {
  BoardSettings& s = app.settings;
  screen_size_rows(app);
  radio_bool(app, "版型", "方格", "圓盤", true, s.screen_grid);

  ImGui::SetNextItemWidth(pt(COMBO_WIDTH));
  const uint32_t theme = std::min<uint32_t>(s.screen_theme, SCREEN_THEME_COUNT - 1);
  if (widget::begin_combo(app.ui, "配色", SCREEN_THEME_NAMES[theme])) {
    for (uint32_t i = 0; i < SCREEN_THEME_COUNT; ++i) {
      if (widget::selectable(app.ui, SCREEN_THEME_NAMES[i], s.screen_theme == i)) s.screen_theme = i;
    }
    ImGui::EndCombo();
  }

  percent_slider(app, "背景紙張", s.paper, {limits::PAPER_MIN, limits::PAPER_MAX}, "%.0f%%", 150);
  tip(app, "0＝紙張消失，只剩字、本位圈和圓圈（後面是黑的，或宇宙背景）\n100＝飽和，原本的底色\n存成 PNG 時是透明背景");
  ImGui::SameLine();
  push_size(app, TEXT_SMALL);
  ImGui::AlignTextToFramePadding();
  widget::coloured_text(app.ui, COLOUR_GRAY_TEXT, "消失 → 飽和");
  pop_size(app);

  halo_group(app);

  widget::checkbox(app.ui, "宇宙背景", &s.cosmos_on);
  tip(app, "盤面後面鋪上會動的宇宙景色（跟玄穹門視覺模擬器同一套）。\n要把上面的「背景紙張」調淡才看得到；存成 PNG 不含宇宙背景");
  if (s.cosmos_on) {
    ImGui::Indent(pt(8));
    cosmos_group(app);
    ImGui::Unindent(pt(8));
  }

  widget::checkbox(app.ui, "智慧連詞（停在字上，圈出能連成詞的字）", &s.link_on);
  tip(app, "全螢幕時，滑鼠（或指尖）在一個字上停一下，\n盤面上能跟它連成詞的字都會被圈起顏色，下方列出連得出的詞（依詞庫）");
  if (s.link_on) {
    step_slider(app, "停留秒數", s.link_secs, {limits::LINK_SECS_MIN, limits::LINK_SECS_PANEL_MAX}, 0.1f, "%.1f");
  }
  widget::checkbox(app.ui, "記錄停留的字（錄字）", &s.record_on);
  tip(app, "全螢幕時，指標在一個字或答案圓圈上停夠久，就把它記下來（圓圈記成【是】）；\n停頓太久就換一行。R 鍵顯示或收起記錄列，Backspace 收回最後一個字。\n記錄存在列印資料夾的「乩文-日期-時間.txt」，每記一個字就存一次");
  if (s.record_on) {
    ImGui::PushID("record");
    step_slider(app, "記錄秒數", s.record_secs, {limits::RECORD_SECS_MIN, limits::RECORD_SECS_MAX}, 0.1f, "%.1f");
    step_slider(app, "停頓換行秒數", s.record_break_secs,
                {limits::RECORD_BREAK_SECS_MIN, limits::RECORD_BREAK_SECS_PANEL_MAX}, 1.0f, "%.0f");
    ImGui::PopID();
  }
  gray_text(app, count_info_line(app.board.board_count));
}

// ---- Common sections ----------------------------------------------------------------------------

void font_section(App& app) {
  BoardSettings& s = app.settings;
  gold_text(app, "字型與字級");
  row_label(app, "字型");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(pt(160));
  if (widget::begin_combo(app.ui, "##font", app.face_in_use.c_str())) {
    for (const FontNameRow& row : FONT_NAME_TABLE) {
      const std::string name(row.display_name);
      if (widget::selectable(app.ui, name.c_str(), s.font == name)) s.font = name;
    }
    if (widget::selectable(app.ui, "其他已安裝字型…", !app.font_listed)) app.font_listed = false;
    ImGui::EndCombo();
  }
  if (!app.font_listed) {
    ImGui::SetNextItemWidth(pt(170));
    widget::input_text_with_hint(app.ui, "##other_font", "字型名稱，例如 華康楷書體W5", &app.other_font_text);
    ImGui::SameLine();
    if (widget::button(app.ui, "套用")) apply_other_font(s, app.other_font_text);
  }

  const SizeSlider size = character_size_slider(s.mode);
  step_slider(app, size.label, s.*size.field, size.range, size.step, size.format);
  step_slider(app, "筆畫加粗", s.bold, {limits::BOLD_MIN, limits::BOLD_PANEL_MAX}, 0.05f, "%.2f");
  step_slider(app, "字距", s.gap, {limits::GAP_MIN, limits::GAP_PANEL_MAX}, 0.02f, "%.2f");
  ImGui::Separator();
}

void centre_section(App& app) {
  BoardSettings& s = app.settings;
  widget::checkbox(app.ui, "中心本位圈（白底圓＋黑點）", &s.coin_on);
  if (board_is_disc(s) || s.coin_on) {
    step_slider(app, "中心圓直徑 mm", current_center_mm(s), centre_slider_range(s.mode), 1, "%.0f");
    tip(app, "十元硬幣約 26 mm。全螢幕依螢幕回報的實際尺寸換算成像素；圓盤太小放不下時會自動縮");
    if (widget::small_button(app.ui, "十元硬幣 26")) set_centre_coin(s);
    ImGui::SameLine();
    if (widget::small_button(app.ui, "恢復預設")) reset_centre_default(s);
  }
  widget::checkbox(app.ui, "中心外圈（圈裡不放字）", &s.outer_on);
  tip(app, "在中心圓外面再畫一圈圓線，圈裡空著不放字。\n把外圈調大，字就往外推，本位圈的光不會蓋到字。\n每種版型各記各的大小");
  if (s.outer_on) {
    step_slider(app, "外圈直徑 mm", current_outer_mm(s), outer_slider_range(current_center_mm(s), s.mode), 1, "%.0f");
    tip(app, "比中心圓小時沒有作用；太大放不下時會自動縮，外面至少留一圈字");
  }

  const std::string circles = circle_button_label(s) + "###circle_page";
  if (widget::button(app.ui, circles.c_str(), ImVec2(-1, pt(30)))) app.circle_page_open = true;
  tip(app, "新增、刪除、擺放自訂圓圈，填圈裡的字；這個版型的圓圈都在裡面設定\n不用進來也能移：在預覽圖或全螢幕上 Ctrl＋左鍵按住圓圈直接拖；\n放在另一個圓圈上，兩個會對調位置");
}

// "中央字" (without the centre circle) and the four corner characters.
void centre_and_corner_characters(App& app) {
  BoardSettings& s = app.settings;
  if (!s.coin_on) {
    ImGui::BeginDisabled(!board_is_disc(s));
    row_label(app, "中央字");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(pt(36));
    widget::input_text(app.ui, "##center", &s.center);
    ImGui::EndDisabled();
    ImGui::SameLine();
  }
  widget::checkbox(app.ui, "四角字", &s.corners_on);
  tip(app, "圓盤：字頭朝向圓心；方格：字擺正");

  ImGui::BeginDisabled(!s.corners_on);
  constexpr std::array<const char*, 4> CORNER_NAMES = {"左上", "右上", "右下", "左下"};
  for (size_t i = 0; i < 4; ++i) {
    if (i) ImGui::SameLine();
    row_label(app, CORNER_NAMES[i]);
    ImGui::SameLine();
    ImGui::PushID(static_cast<int>(i));
    ImGui::SetNextItemWidth(pt(30));
    widget::corner_input(app.ui, "##corner", &s.corners[i]);
    ImGui::PopID();
  }
  ImGui::EndDisabled();
}

// The seed of the board on screen, as selectable text, and a field that takes another one.
void seed_row(App& app) {
  std::string shown = std::to_string(app.settings.seed);
  widget::text(app.ui, "這張盤面的種子（可選取複製）：");
  ImGui::SetNextItemWidth(-1);
  widget::input_text(app.ui, "##seed_shown", &shown, ImGuiInputTextFlags_ReadOnly | ImGuiInputTextFlags_AutoSelectAll);
  ImGui::SetNextItemWidth(-pt(96));
  const bool entered = widget::input_text(app.ui, "##seed_entry", &app.seed_text, ImGuiInputTextFlags_EnterReturnsTrue);
  ImGui::SameLine();
  if (widget::button(app.ui, "用這個種子", ImVec2(-1, 0)) || entered) {
    app.status = apply_seed_text(app.settings, app.seed_text).message;
  }
  tip(app, "輸入種子後按 Enter 或「用這個種子」：換成那個種子的盤面。\n命令列 --export 加 --seed 同一個數字，會印出同一張盤面");
}

void characters_section(App& app) {
  BoardSettings& s = app.settings;
  centre_and_corner_characters(app);

  ImGui::BeginDisabled(!board_is_disc(s));
  widget::checkbox(app.ui, "以圓輻射填滿空白", &s.ring_fill);
  ImGui::EndDisabled();
  tip(app, "圓圈一直往外排到紙張（螢幕）邊緣，四個角落也排滿字；字頭照樣朝向圓心，會自動避開四角字和自訂圓圈");

  widget::checkbox(app.ui, "內圈先放 數字、曆法、五行、方位、干支…", &s.ganzhi);
  tip(app, "零～九、農國曆、陰陽、金木水火土、年月日時、東南西北中、天干、地支，\n每張再隨機加 4 組（春夏秋冬、八卦、生肖、上下左右前後…）。\n每組字連在一起，組的先後每次換一批字都不同");

  radio_bool(app, "排字", "依亂數有序常用", "依部首有序亂數", false, s.radical, "隨機挑常用詞，相鄰的字常連成詞（原本的排法）",
             "像傳統紙字盤：字依部首、筆畫順序排，圓盤由內圈往外繞、方格由左上往右下；哪些字上盤是隨機的。字一樣大");
  ImGui::BeginDisabled(s.radical);
  radio_bool(app, "字庫", "綜合常用", "生活用語", false, s.daily);
  ImGui::EndDisabled();

  widget::text(app.ui, "一定要出現的字詞（空白或逗號分隔）");
  ImGui::SetNextItemWidth(-1);
  widget::input_text_with_hint(app.ui, "##fixed", "例如：要問的人名、地名、事情", &s.fixed);
}

// Which monitor the full-screen view opens on: shown only with two or more monitors.
void monitor_row(App& app) {
  if (!app.shell) return;
  const std::vector<MonitorInfo> monitors = app.shell->monitors();
  if (!offers_monitor_choice(monitors)) return;
  row_label(app, "全螢幕開在");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(pt(COMBO_WIDTH));
  const std::string current = monitor_choice_label(monitors, app.fullscreen_monitor);
  if (widget::begin_combo(app.ui, "##monitor", current.c_str())) {
    for (int i = 0; i <= static_cast<int>(monitors.size()); ++i) {
      const std::string label = monitor_choice_label(monitors, i);
      if (widget::selectable(app.ui, label.c_str(), app.fullscreen_monitor == i)) app.fullscreen_monitor = i;
    }
    ImGui::EndCombo();
  }
  tip(app, "接了投影機或電視時，選全螢幕字盤要開在哪一台；字盤依那台的解析度排");
}

void output_section(App& app) {
  BoardSettings& s = app.settings;
  ImGui::BeginDisabled(export_running(app) || save_dialog_open(app));
  if (s.mode == LayoutMode::Screen) {
    if (gold_button(app, "開始全螢幕")) enter_fullscreen(app, ImGui::GetTime());
    monitor_row(app);
    if (widget::button(app.ui, "存成圖片 PNG…")) save_png_action(app);
  } else {
    if (gold_button(app, "列印")) print_action(app);
    if (widget::button(app.ui, "存成 PDF…")) save_pdf_action(app);
    ImGui::SameLine();
    if (widget::button(app.ui, "存成圖片 PNG…")) save_png_action(app);
    // Choices of the running window for "列印" and "存成 PDF…"; the settings file never holds them.
    PdfChoices& pdf = app.panel.pdf_choices;
    widget::checkbox(app.ui, "向量 PDF（放大不模糊）", &pdf.vector);
    if (s.mode == LayoutMode::Poster) widget::checkbox(app.ui, "整張一頁（給輸出店）", &pdf.one_page);
    gray_text(app, print_hint(s.mode));
  }
  ImGui::EndDisabled();
}

// ---- Panel ----------------------------------------------------------------------------------------

void draw_panel_contents(App& app);

// What a press in the panel can change outside the toolkit. The toolkit reports a click in the
// frame after the button went up, which may be a frame that no input started; a change found
// here asks for one more frame, so the status line, a rebuilt board and a swapped block show at
// once.
struct PanelSnapshot {
  BoardSettings settings{0};
  std::string status;
  bool notice_open = false, circle_page_open = false, font_listed = true, dialog = false, exporting = false;
  bool popup = false;  // a drop-down list is open (it needs a frame to measure itself)
  size_t configs = 0;
  std::optional<std::string> pending_delete;
  std::string board_key;

  explicit PanelSnapshot(const App& app)
      : settings(app.settings),
        status(app.status),
        notice_open(app.notice_open),
        circle_page_open(app.circle_page_open),
        font_listed(app.font_listed),
        dialog(save_dialog_open(app)),
        exporting(export_running(app)),
        popup(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel)),
        configs(app.config_names.size()),
        pending_delete(app.pending_delete),
        board_key(app.board_key) {}
  bool operator==(const PanelSnapshot&) const = default;
};

}  // namespace

void draw_settings_panel(App& app) {
  const PanelSnapshot before(app);
  // The panel region has no top and bottom margin; drop-down lists and tooltips opened from it
  // get the usual window margins back.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(pt(12), pt(8)));
  draw_panel_contents(app);
  ImGui::PopStyleVar();
  // A few frames: the toolkit sizes a newly opened list or card over two frames.
  if (!(PanelSnapshot(app) == before)) app.panel.settle_frames = 3;
  if (app.panel.settle_frames > 0) {
    --app.panel.settle_frames;
    if (app.shell) app.shell->request_repaint();
  }
}

namespace {

void draw_panel_contents(App& app) {
  BoardSettings& s = app.settings;

  // 1. Heading.
  space(8);
  push_size(app, TEXT_HEADING);
  gold_text(app, "澄曜-雲箋靈板");
  pop_size(app);
  space(10);

  // 2. Saved configurations, unfolded at start when there are some.
  const std::string title = configs_section_title(app.config_names.size());
  ImGui::SetNextItemOpen(!app.config_names.empty(), ImGuiCond_Once);
  if (widget::collapsing_header(app.ui, title.c_str())) draw_saved_configurations(app);

  // 3. Layout choice.
  space(4);
  if (choice_button(app, "四張拼大圓盤", s.mode == LayoutMode::Poster)) s.mode = LayoutMode::Poster;
  ImGui::SameLine();
  if (choice_button(app, "單張 A4", s.mode == LayoutMode::Single)) s.mode = LayoutMode::Single;
  ImGui::SameLine();
  if (choice_button(app, "指仙全螢幕", s.mode == LayoutMode::Screen)) s.mode = LayoutMode::Screen;
  ImGui::Separator();

  // 4. The block of the current layout (read after the choice, so it swaps in this frame).
  ImGui::PushID(static_cast<int>(s.mode));
  switch (s.mode) {
    case LayoutMode::Poster: poster_block(app); break;
    case LayoutMode::Single: single_block(app); break;
    case LayoutMode::Screen: screen_block(app); break;
  }
  ImGui::PopID();
  ImGui::Separator();

  // 5. Sections shown for every layout.
  font_section(app);
  centre_section(app);
  characters_section(app);

  draw_word_library_row(app);

  seed_row(app);
  if (widget::button(app.ui, "換一批字（重新隨機）", ImVec2(-1, pt(30)))) new_batch(s);
  space(4);

  output_section(app);

  space(6);
  if (widget::small_button(app.ui, "使用須知與免責聲明")) open_notice_page(app);
  space(10);
}

}  // namespace

void draw_panel_overlays(App& app) { save_dialog_step(app); }

}  // namespace lingban
