// What the frame logic asks of the window around it: repaints now or later, a picture of the
// window, full screen, closing, cursor shapes and the monitor's size. The GLFW layer implements
// it; tests use a recording fake, so the frame logic runs without a display.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/monitor_choice.h"

namespace lingban {

enum class CursorShape : uint8_t { Default, OpenHand, ClosedHand, Crosshair };

// Size in pixels of a monitor.
struct MonitorPixels {
  int w = 0, h = 0;
};

// A pointer position in window coordinates (the toolkit's units, from the window's top-left).
struct PointerPlace {
  double x = 0, y = 0;
};

class Shell {
 public:
  virtual ~Shell() = default;
  // Another frame as soon as possible.
  virtual void request_repaint() = 0;
  // Another frame after the given number of seconds at the latest.
  virtual void request_repaint_after(double seconds) = 0;
  // A picture of the window, taken after the current frame is drawn; the GLFW layer writes it to
  // the screenshot path and sets the App's done flag.
  virtual void request_screenshot() = 0;
  virtual void set_fullscreen(bool on) = 0;
  virtual bool fullscreen() const = 0;
  // Closes the window after the current frame.
  virtual void close() = 0;
  // Cursor for the current frame; overrides the toolkit's own choice.
  virtual void set_cursor(CursorShape shape) = 0;
  // The monitors, primary first (none when unknown).
  virtual std::vector<MonitorInfo> monitors() const { return {}; }
  // The monitor (index into monitors()) the next set_fullscreen(true) uses; nothing: the one
  // holding the window's centre.
  virtual void choose_fullscreen_monitor(std::optional<size_t> /*index*/) {}
  // The monitor the window is on, when known.
  virtual std::optional<MonitorPixels> monitor_pixels() const = 0;
  // Physical pixels per point.
  virtual float pixels_per_point() const = 0;
  // Whether the pointer is over the window; false after it left (a lifted fingertip on a touch
  // screen included), so no stale position is taken for a resting one.
  virtual bool pointer_in_window() const { return true; }
  // Where the pointer is now, asked of the window system: also outside the window (while a
  // button is held, the window keeps getting the pointer). Nothing when it cannot say.
  virtual std::optional<PointerPlace> pointer_position() const { return std::nullopt; }
  // Whether the key (a GLFW key code) went down since the previous frame, even when it was
  // released again before this frame began (a quick tap the toolkit's key state misses). Taking
  // it forgets it, so a frame drawn twice (a font-atlas rebuild) acts on it once.
  virtual bool take_key_down(int /*key*/) { return false; }
  // Whether the window regained the focus since the previous frame; taking it forgets it.
  virtual bool take_focus_gained() { return false; }
};

}  // namespace lingban
