// The app's own thin layer over GLFW for what the toolkit lacks: repaint requests now or after a
// delay (the loop sleeps until the earliest one or the next input event, so an idle window draws
// nothing), a picture of the window, full-screen switching and cursor shapes.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/key_queue.h"
#include "app/shell.h"
#include "platform/error_text.h"

struct GLFWwindow;
struct GLFWcursor;

namespace lingban {

class UiFonts;

// The earliest of the repaint requests (pure bookkeeping, testable without a window).
class RepaintSchedule {
 public:
  static constexpr double NEVER = std::numeric_limits<double>::infinity();
  void request_at(double when) {
    if (when < due_) due_ = when;
  }
  // Seconds to wait from now: 0 when due, NEVER when nothing is requested.
  double wait_from(double now) const { return due_ == NEVER ? NEVER : (due_ > now ? due_ - now : 0.0); }
  bool due(double now) const { return due_ <= now; }
  void clear() { due_ = NEVER; }

 private:
  double due_ = NEVER;
};

class GlfwShell final : public Shell {
 public:
  // Installs the event-noting callbacks; call before the toolkit installs its own (it chains).
  GlfwShell(GLFWwindow* window, UiFonts* fonts);
  ~GlfwShell() override;
  GlfwShell(const GlfwShell&) = delete;
  GlfwShell& operator=(const GlfwShell&) = delete;

  void request_repaint() override;
  void request_repaint_after(double seconds) override;
  void request_screenshot() override { screenshot_wanted_ = true; }
  void set_fullscreen(bool on) override;
  bool fullscreen() const override;
  void close() override;
  void set_cursor(CursorShape shape) override { cursor_override_ = shape; }
  std::vector<MonitorInfo> monitors() const override;
  void choose_fullscreen_monitor(std::optional<size_t> index) override { chosen_monitor_ = index; }
  std::optional<MonitorPixels> monitor_pixels() const override;
  float pixels_per_point() const override;
  bool pointer_in_window() const override;
  std::optional<PointerPlace> pointer_position() const override;
  bool take_key_down(int key) override;
  bool take_focus_gained() override { return std::exchange(focus_gained_, false); }

  // The loop: waits for input or the earliest repaint request, then reports whether a frame is
  // due (input arrived, a request fell due, or the window needs redrawing).
  bool wait_for_frame();
  // Before a frame: when the window's framebuffer is past WINDOW_MAX_PIXELS on a side (a window
  // system that ignores the size limits, a resize sent straight to the window), shrinks the
  // window (shrunk_window_size) and returns true: the frame is not drawn, and another is asked
  // for shortly, drawn once the smaller size has arrived.
  bool hold_oversized_window();
  // Called when a frame starts: forgets the requests it serves.
  void begin_frame();
  // Once the toolkit's GLFW layer has installed its callbacks: keys and typed characters come
  // here instead and reach the toolkit through the key queue (key_queue.h), so that a press and
  // release within one frame both count. Mouse and focus stay with the toolkit's layer.
  void take_keyboard_from_toolkit();
  // Before the toolkit's frame: this frame's share of the queued keys and characters; asks for
  // another frame while some wait.
  void give_keys_to_toolkit_for_frame();
  // After the toolkit drew the frame into the back buffer: takes the requested picture.
  // Returns true when a picture was taken this frame.
  bool after_render(const std::optional<std::string>& path, bool& written);
  // Applies the cursor for this frame (the override, else the toolkit's choice).
  void apply_cursor(int imgui_cursor);

  // Event flags set by the callbacks.
  void note_event() { event_ = true; }
  // A key went down (kept for the next frame).
  void note_key_down(int key) { keys_pending_.push_back(key); }
  void note_focus_gained() { focus_gained_ = true; }
  // A key press or release or a typed character, in the order they came, for the toolkit.
  void queue_key(const KeyEvent& e) { keys_.push(e); }
  // The pointer entered (true) or left (false) the window.
  void note_pointer(bool inside) { pointer_inside_ = inside ? 1 : 0; }
  UiFonts* fonts() { return fonts_; }
  uint64_t frames() const { return frames_; }

 private:
  GLFWwindow* window_;
  UiFonts* fonts_;
  RepaintSchedule schedule_;
  bool event_ = true;  // the first frame is always drawn
  bool screenshot_wanted_ = false;
  std::optional<CursorShape> cursor_override_;
  int applied_cursor_ = -100;
  int pointer_inside_ = -1;  // -1 until the first enter or leave: then the window system is asked
  std::vector<int> keys_pending_, keys_this_frame_;
  bool focus_gained_ = false;
  KeyQueue keys_;
  GLFWcursor* cursors_[8] = {};
  std::optional<size_t> chosen_monitor_;
  int windowed_x_ = 0, windowed_y_ = 0, windowed_w_ = 0, windowed_h_ = 0;
  uint64_t frames_ = 0;
};

// Writes the picture of the current back buffer (framebuffer size) as an opaque PNG; fails with
// the PNG writer's text when the file cannot be written.
[[nodiscard]] ErrorText save_back_buffer_png(GLFWwindow* window, const std::string& path);

}  // namespace lingban
