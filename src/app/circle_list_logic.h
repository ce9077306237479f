// What the circle page's list column does, without drawing: adding a circle after the last one,
// deleting one, "隨機擺放圓圈" seeded from the clock, the "點圖擺放" toggle, storing the values
// typed or dragged into a circle's number fields, and the buttons of one frame applied in their
// fixed order (delete, arrange, add). All of them act on the circle list of the settings' current
// profile. Positions are fractions 0..1 of the board area; diameters are millimetres (5..250).
// Nothing here fails: an index past the end of the list is ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/frame_logic.h"  // CircleSelection
#include "settings/board_settings.h"

namespace lingban {

// The circle "＋ 新增" appends: text "問"; on an empty list at x 0.5, y 0.2, 30 mm; otherwise one
// step (0.1) right of the last circle L with its diameter, or, when that passes x 0.95, at the
// start of the next row: x 0.08, y min(L.y + 0.08, 0.95).
Circle next_circle(const std::vector<Circle>& circles);

// "＋ 新增" / "＋ 新增圓圈": appends next_circle to the current profile's list and selects it for
// placing, so the next click on the preview puts it there.
void add_circle(BoardSettings& s, CircleSelection& selection);

// "刪除": removes the circle at once and clears the selection (whichever circle was selected).
void delete_circle(BoardSettings& s, CircleSelection& selection, size_t index);

// The random state of one "隨機擺放圓圈" press for a clock reading t in nanoseconds since 1970:
// 0xC3D9B7DFAE84324E ^ t ^ (t >> 17).
uint64_t arrange_seed(uint64_t t);
// The clock reading for arrange_seed: nanoseconds since 1970, 1 when the clock is before 1970.
uint64_t arrange_clock_ns();

// The status line after an arrangement on a board area of w × h: "隨機擺放圓圈：{name}（再按一次換
// 一種）", the name as arranged_pattern_name gives it (two rows are "左右兩排" on a wide area).
std::string arrange_status(int pattern, float w, float h);

// The status line when the list is too long to arrange (more than ARRANGE_MAX_CIRCLES circles):
// "隨機擺放圓圈：圓圈有 {n} 個，超過 200 個就不自動擺放，圓圈照原樣".
std::string arrange_refused_status(size_t circle_count);

// "隨機擺放圓圈" at clock reading time_ns: rearranges the current profile's circles with a pattern
// other than `last`. When a pattern was used it becomes `last`, the selection is cleared and the
// status line names it; with no circles nothing changes. A list longer than ARRANGE_MAX_CIRCLES
// is left as it is (arranging it would hold the window for minutes) and the status line says
// so. Returns the pattern used.
std::optional<int> arrange_circles_now(BoardSettings& s, CircleSelection& selection, std::optional<int>& last,
                                       std::string& status, uint64_t time_ns);

// The answer presets beside "＋ 新增": "是／否", "吉／凶" and "是／否／吉／凶".
inline constexpr int ANSWER_PRESET_COUNT = 3;
// The preset's button label, and its circle texts in order.
const char* answer_preset_label(int preset);
std::vector<std::string> answer_preset_texts(int preset);

// A press on a preset button at clock reading time_ns: its texts that no circle of the current
// profile holds yet are appended (next_circle, with the text), then the circles are arranged
// with a pattern in the same press (as "隨機擺放圓圈"). The status line says "加上答案圓圈：
// {texts joined by "、"}（已用「{pattern name}」擺好）" (a list too long to arrange adds what
// arrange_refused_status says after "；"), or, when every text is already there,
// "答案圓圈{label}都已經有了，沒有重複加". Returns the texts added.
std::vector<std::string> add_answer_preset(BoardSettings& s, CircleSelection& selection, std::optional<int>& last,
                                           std::string& status, int preset, uint64_t time_ns);

// "點圖擺放" is lit when the circle is the one selected for placing in the current profile.
bool is_placing(const CircleSelection& selection, const BoardSettings& s, size_t index);
// A press on "點圖擺放": a lit toggle clears the selection, otherwise the circle is selected.
void toggle_placing(CircleSelection& selection, const BoardSettings& s, size_t index);

// The number fields store clamped values, whatever was typed: the diameter within 5..250 mm, a
// position field (shown as percent 0..100) as its fraction 0..1. A value that is not a number
// leaves the field as it was.
void store_diameter(Circle& c, float mm);
void store_position_percent(float& fraction, float percent);

// The buttons pressed in one frame of the list, carried out after the whole list was drawn.
struct CircleListActions {
  std::optional<size_t> remove;  // "刪除" of this circle
  bool arrange = false;          // "隨機擺放圓圈"
  bool add = false;              // "＋ 新增" or "＋ 新增圓圈"
};

// Carries out the frame's buttons in the order delete, arrange, add (arranging with the clock
// reading time_ns). Returns whether the circle list changed.
bool apply_circle_list_actions(BoardSettings& s, CircleSelection& selection, std::optional<int>& last_arrangement,
                               std::string& status, const CircleListActions& actions, uint64_t time_ns);

}  // namespace lingban
