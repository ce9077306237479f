/*
 * Maps a monitor number counted from 1 to an index counted from 0, and to the text shown for that
 * number. Both conversions check the number against the list before subtracting 1.
 */
#include "app/monitor_choice.h"

namespace lingban {

std::optional<MonitorPick> pick_monitor(const std::vector<MonitorInfo>& monitors, int number, int cx, int cy) {
  if (monitors.empty()) return std::nullopt;
  const int n = static_cast<int>(monitors.size());
  MonitorPick pick;
  if (number == 0) {
    for (size_t i = 0; i < monitors.size(); ++i) {
      const MonitorInfo& m = monitors[i];
      // Right and bottom edges are exclusive: with two 1920-wide monitors side by side, x = 1920
      // belongs to the second alone. When nothing matches, index keeps its initial 0.
      if (cx >= m.x && cx < m.x + m.w && cy >= m.y && cy < m.y + m.h) {
        pick.index = i;
        break;
      }
    }
    return pick;
  }
  if (number >= 1 && number <= n) {
    pick.index = static_cast<size_t>(number - 1);
    return pick;
  }
  // Negative numbers and those above n end here, with index still 0.
  pick.message = "沒有第 " + std::to_string(number) + " 台螢幕（只有 " + std::to_string(n) + " 台），全螢幕開在主螢幕上";
  return pick;
}

bool offers_monitor_choice(const std::vector<MonitorInfo>& monitors) { return monitors.size() >= 2; }

std::string monitor_choice_label(const std::vector<MonitorInfo>& monitors, int number) {
  if (number <= 0 || static_cast<size_t>(number) > monitors.size()) return "自動（視窗所在的螢幕）";
  const MonitorInfo& m = monitors[static_cast<size_t>(number - 1)];
  std::string label = "第 " + std::to_string(number) + " 台 " + std::to_string(m.w) + "×" + std::to_string(m.h);
  if (number == 1) label += "（主螢幕）";
  return label;
}

}  // namespace lingban
