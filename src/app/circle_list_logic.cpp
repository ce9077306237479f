/*
 * Edits the current profile's circle list and keeps the caller's selection, last pattern and
 * status line in step with it. The add button and the answer presets both place circles through
 * next_circle, and the presets then pass the list to arrange_circles_now. The selection is an
 * index paired with a profile, so a step that changes which circle stands at an index must reset
 * or rewrite it. Clock readings come in as arguments, so a given reading yields the same random
 * state.
 */
#include "app/circle_list_logic.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "gen/split_mix.h"
#include "layout/circle_arrange.h"
#include "layout/layout_params.h"

namespace lingban {

Circle next_circle(const std::vector<Circle>& circles) {
  Circle c;
  c.text = "問";
  if (circles.empty()) {
    c.x = 0.5f;
    c.y = 0.2f;
    c.d = 30.0f;
    return c;
  }
  const Circle& last = circles.back();
  c.d = last.d;
  // A last circle at x 0.5 puts the new one at 0.6. One at x 0.9 would give 1.0, so the row wraps
  // to x 0.08 and a y of 0.2 becomes 0.28; y stops growing at 0.95.
  const float x = last.x + 0.1f;
  if (x <= 0.95f) {
    c.x = x;
    c.y = last.y;
  } else {
    c.x = 0.08f;
    c.y = std::min(last.y + 0.08f, 0.95f);
  }
  return c;
}

void add_circle(BoardSettings& s, CircleSelection& selection) {
  std::vector<Circle>& circles = current_circles(s);
  circles.push_back(next_circle(circles));
  selection.index = circles.size() - 1;
  selection.profile = profile_index(s);
}

void delete_circle(BoardSettings& s, CircleSelection& selection, size_t index) {
  std::vector<Circle>& circles = current_circles(s);
  if (index >= circles.size()) return;
  circles.erase(circles.begin() + static_cast<std::ptrdiff_t>(index));
  // Later circles have moved down one place, so a kept index could name a neighbour: with 2
  // selected, deleting 0 leaves that circle at 1.
  selection.index.reset();
}

uint64_t arrange_seed(uint64_t t) { return 0xC3D9B7DFAE84324EULL ^ t ^ (t >> 17); }

uint64_t arrange_clock_ns() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
  return ns < 0 ? 1 : static_cast<uint64_t>(ns);
}

std::string arrange_status(int pattern, float w, float h) {
  return std::string("隨機擺放圓圈：") + arranged_pattern_name(pattern, w, h) + "（再按一次換一種）";
}

std::string arrange_refused_status(size_t circle_count) {
  return "隨機擺放圓圈：圓圈有 " + std::to_string(circle_count) + " 個，超過 " + std::to_string(ARRANGE_MAX_CIRCLES) +
         " 個就不自動擺放，圓圈照原樣";
}

std::optional<int> arrange_circles_now(BoardSettings& s, CircleSelection& selection, std::optional<int>& last,
                                       std::string& status, uint64_t time_ns) {
  if (const size_t n = current_circles(s).size(); n > ARRANGE_MAX_CIRCLES) {
    status = arrange_refused_status(n);
    return std::nullopt;
  }
  SplitMix64 rng{arrange_seed(time_ns)};
  // An empty result leaves last, selection and status as they were. Passing last in is what lets
  // the next press choose another pattern.
  const std::optional<int> pattern = arrange_circles(s, s.mode, last, rng);
  if (!pattern) return std::nullopt;
  last = pattern;
  selection.index.reset();
  const LayoutParams area = build_layout_params(s, s.mode);
  status = arrange_status(*pattern, area.page_w, area.page_h);
  return pattern;
}

const char* answer_preset_label(int preset) {
  switch (preset) {
    case 0: return "是／否";
    case 1: return "吉／凶";
    default: return "是／否／吉／凶";
  }
}

// The cases must match those of answer_preset_label, since the button shows that label and a press
// adds these texts.
std::vector<std::string> answer_preset_texts(int preset) {
  switch (preset) {
    case 0: return {"是", "否"};
    case 1: return {"吉", "凶"};
    default: return {"是", "否", "吉", "凶"};
  }
}

std::vector<std::string> add_answer_preset(BoardSettings& s, CircleSelection& selection, std::optional<int>& last,
                                           std::string& status, int preset, uint64_t time_ns) {
  std::vector<Circle>& circles = current_circles(s);
  std::vector<std::string> added;
  for (const std::string& text : answer_preset_texts(preset)) {
    // Searches the live list for the whole text: with 是 and 否 already there, preset 2 adds just 吉
    // and 凶.
    const bool present = std::any_of(circles.begin(), circles.end(), [&](const Circle& c) { return c.text == text; });
    if (present) continue;
    Circle c = next_circle(circles);
    c.text = text;
    circles.push_back(std::move(c));
    added.push_back(text);
  }
  if (added.empty()) {
    status = std::string("答案圓圈") + answer_preset_label(preset) + "都已經有了，沒有重複加";
    return added;
  }
  std::string joined;
  for (const std::string& t : added) joined += (joined.empty() ? "" : "、") + t;
  std::string arranged;
  const std::optional<int> pattern = arrange_circles_now(s, selection, last, arranged, time_ns);
  status = "加上答案圓圈：" + joined;
  if (pattern && *pattern >= 0 && *pattern < ARRANGE_PATTERN_COUNT) {
    const LayoutParams area = build_layout_params(s, s.mode);
    status += std::string("（已用「") + arranged_pattern_name(*pattern, area.page_w, area.page_h) + "」擺好）";
  } else if (!pattern) {
    status += "；" + arranged;  // too many circles to arrange: says so
  }
  return added;
}

bool is_placing(const CircleSelection& selection, const BoardSettings& s, size_t index) {
  // An empty index equals no number, and the profile test stops the same index in another profile
  // from lighting up.
  return selection.index == index && selection.profile == profile_index(s);
}

void toggle_placing(CircleSelection& selection, const BoardSettings& s, size_t index) {
  if (is_placing(selection, s, index)) {
    selection.index.reset();
  } else {
    selection.index = index;
    selection.profile = profile_index(s);
  }
}

void store_diameter(Circle& c, float mm) {
  // Tested first because clamp's comparisons are false for NaN, which would pass through and be
  // stored.
  if (std::isnan(mm)) return;
  c.d = std::clamp(mm, 5.0f, 250.0f);
}

void store_position_percent(float& fraction, float percent) {
  if (std::isnan(percent)) return;
  fraction = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
}

bool apply_circle_list_actions(BoardSettings& s, CircleSelection& selection, std::optional<int>& last_arrangement,
                               std::string& status, const CircleListActions& actions, uint64_t time_ns) {
  if (!actions.remove && !actions.arrange && !actions.add) return false;
  const std::vector<Circle> before = current_circles(s);
  if (actions.remove) delete_circle(s, selection, *actions.remove);
  if (actions.arrange) arrange_circles_now(s, selection, last_arrangement, status, time_ns);
  // Adding comes last because deleting and arranging clear the selection, while the new circle has
  // to stay selected and where next_circle put it.
  if (actions.add) add_circle(s, selection);
  return current_circles(s) != before;
}

}  // namespace lingban
