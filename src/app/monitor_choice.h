// Which monitor the full-screen board opens on, without a window: the window layer lists the
// monitors (primary first, as GLFW does), the user picks one by number in the panel or with
// "--monitor N" (counted from 1, as users count), and this decides. Nothing here fails: a number
// past the list falls back to the primary monitor and says so.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace lingban {

// One monitor as the window system reports it: its top-left on the desktop and its current video
// mode in pixels, and its physical width in millimetres (0 when unknown).
struct MonitorInfo {
  int x = 0, y = 0;
  int w = 0, h = 0;
  int width_mm = 0;
  bool operator==(const MonitorInfo&) const = default;
};

struct MonitorPick {
  size_t index = 0;     // into the list
  std::string message;  // for the status line; empty when the pick is as asked
};

// The monitor for the full-screen view. `number` 0 means no choice: the monitor holding the
// point (cx, cy) (the window's centre), else the first (primary). 1..n picks that monitor; any
// other number gives the first with the message "沒有第 {number} 台螢幕（只有 {n} 台），全螢幕開在
// 主螢幕上". Nothing with an empty list.
std::optional<MonitorPick> pick_monitor(const std::vector<MonitorInfo>& monitors, int number, int cx, int cy);

// The panel's row for the choice is drawn only with two or more monitors.
bool offers_monitor_choice(const std::vector<MonitorInfo>& monitors);

// The panel's names: 0 "自動（視窗所在的螢幕）", k "第 k 台 {w}×{h}" with "（主螢幕）" after the first.
std::string monitor_choice_label(const std::vector<MonitorInfo>& monitors, int number);

}  // namespace lingban
