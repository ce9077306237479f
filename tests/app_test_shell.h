// A window stand-in for the window-free tests of the app library: it records what the logic asks
// of the window (repaints, timed repaints, screenshots, full screen, closing, the cursor) and
// answers with a monitor size the test may set.
#pragma once

#include <optional>
#include <vector>

#include "app/shell.h"

namespace lingban::test {

struct RecordingShell final : Shell {
  int repaints = 0;
  std::vector<double> delayed;  // seconds of each timed repaint asked for
  int screenshots = 0;
  int closes = 0;
  std::vector<bool> fullscreen_calls;
  std::optional<CursorShape> cursor;
  std::optional<MonitorPixels> monitor;
  std::vector<MonitorInfo> monitor_list;                  // what monitors() answers
  std::vector<std::optional<size_t>> chosen_monitors;     // each choose_fullscreen_monitor call
  void request_repaint() override { ++repaints; }
  void request_repaint_after(double s) override { delayed.push_back(s); }
  void request_screenshot() override { ++screenshots; }
  void set_fullscreen(bool on) override { fullscreen_calls.push_back(on); }
  bool fullscreen() const override { return false; }
  void close() override { ++closes; }
  void set_cursor(CursorShape c) override { cursor = c; }
  std::optional<MonitorPixels> monitor_pixels() const override { return monitor; }
  float pixels_per_point() const override { return 1; }
  std::vector<MonitorInfo> monitors() const override { return monitor_list; }
  void choose_fullscreen_monitor(std::optional<size_t> index) override { chosen_monitors.push_back(index); }
};

}  // namespace lingban::test
