// The settings panel's decisions that need no window: slider ranges per product, the centre
// buttons, the other-font text, the info lines and button labels, the cosmos block's category
// toggles and "現在：" line, and the circle page's layout line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cosmos/sequencer.h"
#include "settings/board_settings.h"

namespace lingban {

// Largest centre diameter of the slider, by mode: 250, 150, 200 mm.
float centre_max_mm(LayoutMode mode);
// Largest outer-ring diameter of the slider, by mode: 380, 190, 400 mm.
float outer_max_mm(LayoutMode mode);

struct SliderRange {
  float lo = 0, hi = 0;
  bool operator==(const SliderRange&) const = default;
};
// Centre-diameter slider: 8 .. the mode's maximum.
SliderRange centre_slider_range(LayoutMode mode);
// Outer-ring slider: min(centre + 2, outer max − 1) .. outer max.
SliderRange outer_slider_range(float centre_mm, LayoutMode mode);

// The character-size slider of a mode: its label, the setting it writes, its range, step and
// number format. Poster "字級 mm" 6..22 step 0.5 (poster_mm); single sheet "字級 mm" 5..25 step 0.5
// (single_mm); full screen "字級 px" 24..200 step 1 (screen_px).
struct SizeSlider {
  const char* label = "";
  float BoardSettings::*field = nullptr;
  SliderRange range;
  float step = 1;
  const char* format = "";
};
SizeSlider character_size_slider(LayoutMode mode);

// The default centre diameter of a profile.
float default_centre_mm(int profile);
// "十元硬幣 26" and "恢復預設": the current profile's centre diameter.
void set_centre_coin(BoardSettings& s);
void reset_centre_default(BoardSettings& s);

// Poster, single sheet with single_grid false, full screen with screen_grid false.
bool board_is_disc(const BoardSettings& s);

// "套用": the text trimmed of white space at both ends; nothing when nothing remains.
std::optional<std::string> other_font_name(std::string_view text);
// Applies "套用" to the settings; true when the font setting was set.
bool apply_other_font(BoardSettings& s, std::string_view text);

// A slider value put on its step grid counted from lo, inside lo..hi.
float snap_to_step(float value, float lo, float hi, float step);

// "換一批字（重新隨機）": a fresh seed from the clock.
void new_batch(BoardSettings& s);

// The seed field under it. The text is read as the settings file reads a seed: decimal digits with
// at most one leading "+", fitting 64 bits. A valid seed is taken (the board is rebuilt with it,
// as after a new batch) and the message is "已換成種子 {n} 的盤面"; anything else leaves the seed
// as it was and the message is "種子只能是數字（0 到 18446744073709551615，前面最多一個＋），盤面沒有換".
struct SeedEntry {
  bool ok = false;
  std::string message;
  bool operator==(const SeedEntry&) const = default;
};
SeedEntry apply_seed_text(BoardSettings& s, std::string_view text);

// Gray info lines under the mode blocks.
std::string poster_info_line(bool a3, uint64_t count);  // "圓盤直徑約 38.8 公分，共 {} 字"
std::string count_info_line(uint64_t count);             // "共 {} 字"
// "圓圈文字管理（{} 個圓圈）", or "圓圈文字管理" without circles.
std::string circle_button_label(const BoardSettings& s);
// The printing hint under the paper output buttons.
const char* print_hint(LayoutMode mode);

// The title of the saved-configuration section, with a fixed identity so the folding survives a
// change of the count: "記住的配置（{}）###saved_configs".
std::string configs_section_title(size_t count);

// ---- Cosmos block -----------------------------------------------------------------------------------

// Whether scene category k (0..9) is switched on in a category mask.
bool cosmos_category_on(uint32_t cats, int k);
// The mask with category k switched on or off; the other bits stay.
uint32_t set_cosmos_category(uint32_t cats, int k, bool on);

// The scene the viewer sees now: the incoming one once a cross-fade is past its middle, else the
// current one, clamped to 0..25.
int cosmos_scene_on_screen(const CosmosSequencer& q);
// "現在：{scene name}　（程式即時畫的示意，不是照片）".
std::string cosmos_now_line(const CosmosSequencer& q);
// "省電畫質 {percent}%" while the cosmos is painted below full resolution (percent of each side
// of the picture, as the frame budget counts it); empty at 100 and above.
std::string cosmos_quality_line(int percent);
// "這台電腦畫不出宇宙背景：{error}".
std::string cosmos_error_line(std::string_view error);
// Whether the paper strength (above 0.95) hides the cosmos, so the panel says to lower it.
bool paper_hides_cosmos(const BoardSettings& s);

// ---- Circle page --------------------------------------------------------------------------------------

// The name of a profile's layout: "四張拼大圓盤", "單張 A4 圓盤", "單張 A4 方格", "指仙全螢幕 圓盤",
// "指仙全螢幕 方格" (any other number gives the last).
const char* layout_name(int profile);
// The header line: "　目前版型：{layout name}　（每種版型各有一組圓圈）".
std::string circle_page_layout_line(const BoardSettings& s);

}  // namespace lingban
