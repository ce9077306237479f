/*
 * Works out the ranges, texts and setting changes behind the settings panel from plain values,
 * without drawing anything. Functions that change something write into the BoardSettings passed to
 * them; the others return a result for the caller to show or apply. Values kept per layout are
 * reached through helpers such as current_center_mm and profile_index, so a change of layout also
 * changes which value is read or written.
 */
#include "app/panel_logic.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "cosmos/scenes.h"
#include "gen/word_library.h"
#include "settings/number_syntax.h"
#include "settings/text_syntax.h"

namespace lingban {

// Screen leaves the switch and shares the final return, so a value outside the enum gets the
// full-screen limit as well.
float centre_max_mm(LayoutMode mode) {
  switch (mode) {
    case LayoutMode::Poster: return limits::CENTER_MM_MAX;
    case LayoutMode::Single: return limits::CENTER_MM_SINGLE_PANEL_MAX;
    case LayoutMode::Screen: break;
  }
  return limits::CENTER_MM_SCREEN_PANEL_MAX;
}

float outer_max_mm(LayoutMode mode) {
  switch (mode) {
    case LayoutMode::Poster: return limits::OUTER_MM_POSTER_PANEL_MAX;
    case LayoutMode::Single: return limits::OUTER_MM_SINGLE_PANEL_MAX;
    case LayoutMode::Screen: break;
  }
  return limits::OUTER_MM_MAX;
}

SliderRange centre_slider_range(LayoutMode mode) { return {limits::CENTER_MM_MIN, centre_max_mm(mode)}; }

SliderRange outer_slider_range(float centre_mm, LayoutMode mode) {
  const float hi = outer_max_mm(mode);
  // The lower end follows the centre circle but stays 1 below the upper end, so the range cannot
  // collapse or reverse. On a single sheet with a maximum of 190, a centre of 150 gives 152..190,
  // and a centre of 200 would give 189..190.
  return {std::min(centre_mm + 2, hi - 1), hi};
}

// The member pointer lets the panel read and write the right setting with one piece of slider
// code. ImGui hides the part of the label from ## on but counts it in the widget's identity, which
// keeps the two "字級 mm" sliders apart.
SizeSlider character_size_slider(LayoutMode mode) {
  switch (mode) {
    case LayoutMode::Poster:
      return {"字級 mm##poster", &BoardSettings::poster_mm, {limits::POSTER_MM_MIN, limits::POSTER_MM_PANEL_MAX}, 0.5f,
              "%.1f"};
    case LayoutMode::Single:
      return {"字級 mm##single", &BoardSettings::single_mm,
              {limits::SINGLE_MM_PANEL_MIN, limits::SINGLE_MM_PANEL_MAX}, 0.5f, "%.1f"};
    case LayoutMode::Screen: break;
  }
  return {"字級 px##screen", &BoardSettings::screen_px, {limits::SCREEN_PX_PANEL_MIN, limits::SCREEN_PX_PANEL_MAX}, 1,
          "%.0f"};
}

float default_centre_mm(int profile) {
  static const BoardSettings defaults(0);
  // A number outside the profiles takes the nearest one, so -1 reads profile 0.
  return defaults.center_mm.at(static_cast<size_t>(std::clamp(profile, 0, PROFILE_COUNT - 1)));
}

void set_centre_coin(BoardSettings& s) { current_center_mm(s) = 26; }

void reset_centre_default(BoardSettings& s) { current_center_mm(s) = default_centre_mm(profile_index(s)); }

bool board_is_disc(const BoardSettings& s) {
  switch (s.mode) {
    case LayoutMode::Poster: return true;
    case LayoutMode::Single: return !s.single_grid;
    case LayoutMode::Screen: break;
  }
  return !s.screen_grid;
}

std::optional<std::string> other_font_name(std::string_view text) {
  const std::string_view trimmed = trim_unicode_space(text);
  if (trimmed.empty()) return std::nullopt;
  // The trimmed view points into the caller's text, so the result is copied to outlive it.
  return std::string(trimmed);
}

bool apply_other_font(BoardSettings& s, std::string_view text) {
  std::optional<std::string> name = other_font_name(text);
  if (!name) return false;
  s.font = std::move(*name);
  return true;
}

float snap_to_step(float value, float lo, float hi, float step) {
  // Written as a negation so that NaN, which fails every comparison, also gives lo.
  if (!(value >= lo)) return lo;
  if (value >= hi) return hi;
  if (step <= 0) return value;
  const float steps = std::round((value - lo) / step);
  // With lo 5, hi 25 and step 0.5, a value of 7.3 is 4.6 steps, rounded to 5, giving 7.5. The
  // clamp matters when the range is not a whole number of steps: in 0..1 with step 0.6, 0.95
  // rounds to 1.2 and comes back to 1.
  return std::clamp(lo + steps * step, lo, hi);
}

void new_batch(BoardSettings& s) { s.seed = fresh_seed(); }

SeedEntry apply_seed_text(BoardSettings& s, std::string_view text) {
  const std::optional<uint64_t> seed = parse_u64(text);
  // Returning before the assignment is what keeps the old seed when the text does not parse.
  if (!seed) {
    return {false, "種子只能是數字（0 到 18446744073709551615，前面最多一個＋），盤面沒有換"};
  }
  s.seed = *seed;
  return {true, "已換成種子 " + std::to_string(*seed) + " 的盤面"};
}

std::string poster_info_line(bool a3, uint64_t count) {
  return std::string("圓盤直徑約 ") + (a3 ? "56.2" : "38.8") + " 公分，共 " + std::to_string(count) + " 字";
}

std::string count_info_line(uint64_t count) { return "共 " + std::to_string(count) + " 字"; }

std::string circle_button_label(const BoardSettings& s) {
  const size_t n = current_circles(s).size();
  if (n == 0) return "圓圈文字管理";
  return "圓圈文字管理（" + std::to_string(n) + " 個圓圈）";
}

const char* print_hint(LayoutMode mode) {
  if (mode == LayoutMode::Poster) return "列印時縮放選「實際大小」。印好沿灰色虛線剪掉內側白邊，四張對齊拼成一張。";
  return "列印時縮放選「實際大小」。";
}

std::string configs_section_title(size_t count) {
  return "記住的配置（" + std::to_string(count) + "）###saved_configs";
}

bool cosmos_category_on(uint32_t cats, int k) { return (cats >> k) & 1u; }

// From a mask of binary 0101, switching on category 1 gives 0111 and switching off category 2
// gives 0001. k must be within 0..31, since a wider shift of a 32-bit value is undefined.
uint32_t set_cosmos_category(uint32_t cats, int k, bool on) { return on ? (cats | (1u << k)) : (cats & ~(1u << k)); }

int cosmos_scene_on_screen(const CosmosSequencer& q) {
  // scene_b counts only during a fade and strictly past 0.5; at exactly 0.5 the answer is still
  // scene_a. The clamp also protects cosmos_now_line, which uses the result as an index into
  // SCENES.
  const int scene = (cosmos_fading(q) && q.fade > 0.5f) ? q.scene_b : q.scene_a;
  return std::clamp(scene, 0, COSMOS_LAST_SCENE);
}

std::string cosmos_now_line(const CosmosSequencer& q) {
  return std::string("現在：") + SCENES[static_cast<size_t>(cosmos_scene_on_screen(q))].zh +
         "　（程式即時畫的示意，不是照片）";
}

std::string cosmos_quality_line(int percent) {
  if (percent >= 100) return {};
  return "省電畫質 " + std::to_string(percent) + "%";
}

std::string cosmos_error_line(std::string_view error) {
  return "這台電腦畫不出宇宙背景：" + std::string(error);
}

bool paper_hides_cosmos(const BoardSettings& s) { return s.paper > 0.95f; }

const char* layout_name(int profile) {
  switch (profile) {
    case PROFILE_POSTER_DISC: return "四張拼大圓盤";
    case PROFILE_SINGLE_DISC: return "單張 A4 圓盤";
    case PROFILE_SINGLE_GRID: return "單張 A4 方格";
    case PROFILE_SCREEN_DISC: return "指仙全螢幕 圓盤";
    default: return "指仙全螢幕 方格";
  }
}

std::string circle_page_layout_line(const BoardSettings& s) {
  return std::string("　目前版型：") + layout_name(profile_index(s)) + "　（每種版型各有一組圓圈）";
}

}  // namespace lingban
