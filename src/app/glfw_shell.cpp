/*
 * Links GLFW's callbacks to a frame loop that sleeps while nothing changes. The callbacks find the
 * shell through the window's user pointer, raise its event flag and store key presses, keys and
 * characters; wait_for_frame sleeps until that flag or the repaint schedule calls for a frame.
 * begin_frame then clears both, so whatever is asked for while drawing counts towards the next
 * frame. Full-screen switching, cursor shapes and pictures go the other way, from the app to the
 * window.
 */
#include "app/glfw_shell.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/key_queue.h"
#include "app/ui_fonts.h"
#include "app/window_look.h"
#include "raster/image.h"
#include "raster/png_io.h"

namespace lingban {

namespace {

GlfwShell* shell_of(GLFWwindow* w) { return static_cast<GlfwShell*>(glfwGetWindowUserPointer(w)); }

void on_cursor_pos(GLFWwindow* w, double, double) { shell_of(w)->note_event(); }
void on_mouse_button(GLFWwindow* w, int, int, int) { shell_of(w)->note_event(); }
void on_scroll(GLFWwindow* w, double, double) { shell_of(w)->note_event(); }
// A press is stored twice: once for take_key_down and once in the queue for the toolkit.
// GLFW_REPEAT matches neither branch, so a held key wakes the loop but adds no further press.
void on_key(GLFWwindow* w, int key, int, int action, int) {
  GlfwShell* s = shell_of(w);
  if (action == GLFW_PRESS) {
    s->note_key_down(key);
    s->queue_key({KeyEvent::Press, key, 0});
  } else if (action == GLFW_RELEASE) {
    s->queue_key({KeyEvent::Release, key, 0});
  }
  s->note_event();
}
void on_char(GLFWwindow* w, unsigned int c) {
  GlfwShell* s = shell_of(w);
  s->queue_key({KeyEvent::Character, 0, c});
  s->note_event();
  // Typed text (an input method's commits too) must be in the font atlas before it is shown.
  if (s->fonts()) s->fonts()->note_code_point(c);
}
void on_focus(GLFWwindow* w, int focused) {
  if (focused == GLFW_TRUE) shell_of(w)->note_focus_gained();
  shell_of(w)->note_event();
}
void on_enter(GLFWwindow* w, int entered) {
  shell_of(w)->note_pointer(entered == GLFW_TRUE);
  shell_of(w)->note_event();
}
void on_size(GLFWwindow* w, int, int) { shell_of(w)->note_event(); }
void on_refresh(GLFWwindow* w) { shell_of(w)->note_event(); }
void on_scale(GLFWwindow* w, float, float) { shell_of(w)->note_event(); }

// Hand cursors drawn here: '#' outline, '.' fill, ' ' transparent.
constexpr const char* OPEN_HAND[16] = {
    "       ##       ", "   ## #..###    ", "  #..##..#..#   ", "  #..##..#..# # ",
    "   #..#..#..##.#", "   #..#..#..#..#", " ## #.......#..#", "#..##..........#",
    "#...#.........# ", " #............# ", "  #...........# ", "  #..........#  ",
    "   #.........#  ", "    #.......#   ", "     #......#   ", "     #......#   ",
};
constexpr const char* CLOSED_HAND[16] = {
    "                ", "                ", "                ", "    ## ## ##    ",
    "   #..#..#..##  ", "   #.........#.#", "    #..........#", "   ##..........#",
    "  #.#.........# ", "  #...........# ", "   #..........# ", "    #.........# ",
    "    #........#  ", "     #.......#  ", "     #.......#  ", "                ",
};

// Enlarges the 16×16 art by whole steps: at scale 2 the image is 32×32 and the art cell in column
// 3, row 5 fills x 6..7, y 10..11. The scale must be at least 1. The hot spot is the centre, and
// GLFW copies the pixels, so the local buffer may go once the cursor exists.
GLFWcursor* make_cursor(const char* const* art, int scale) {
  const int n = 16 * scale;
  std::vector<unsigned char> px(static_cast<size_t>(n) * n * 4, 0);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const char c = art[y / scale][x / scale];
      unsigned char* p = &px[(static_cast<size_t>(y) * n + x) * 4];
      if (c == '#') {
        p[0] = p[1] = p[2] = 0;
        p[3] = 255;
      } else if (c == '.') {
        p[0] = p[1] = p[2] = 255;
        p[3] = 255;
      }
    }
  }
  GLFWimage img{n, n, px.data()};
  return glfwCreateCursor(&img, n / 2, n / 2);
}

// The values index cursors_, which has 8 entries; a longer list needs a larger array.
enum CursorSlot { SLOT_IBEAM, SLOT_CROSSHAIR, SLOT_HAND, SLOT_HRESIZE, SLOT_VRESIZE, SLOT_OPEN, SLOT_CLOSED };

}  // namespace

// The user pointer is set before the callbacks, since each of them reads the shell through it
// without a null check.
GlfwShell::GlfwShell(GLFWwindow* window, UiFonts* fonts) : window_(window), fonts_(fonts) {
  glfwSetWindowUserPointer(window_, this);
  glfwSetCursorPosCallback(window_, on_cursor_pos);
  glfwSetMouseButtonCallback(window_, on_mouse_button);
  glfwSetScrollCallback(window_, on_scroll);
  glfwSetKeyCallback(window_, on_key);
  glfwSetCharCallback(window_, on_char);
  glfwSetWindowFocusCallback(window_, on_focus);
  glfwSetCursorEnterCallback(window_, on_enter);
  glfwSetFramebufferSizeCallback(window_, on_size);
  glfwSetWindowSizeCallback(window_, on_size);
  glfwSetWindowRefreshCallback(window_, on_refresh);
  glfwSetWindowContentScaleCallback(window_, on_scale);
}

// Replaces the toolkit's two callbacks outright. If they stayed in front and chained to these, a
// key would reach the toolkit directly and a second time through the queue.
void GlfwShell::take_keyboard_from_toolkit() {
  glfwSetKeyCallback(window_, on_key);
  glfwSetCharCallback(window_, on_char);
}

void GlfwShell::give_keys_to_toolkit_for_frame() {
  give_keys_to_toolkit(keys_.take_frame(), ImGui::GetIO());
  if (!keys_.empty()) request_repaint();  // the rest in the next frames
}

// Must run before glfwTerminate, which destroys any remaining cursors itself.
GlfwShell::~GlfwShell() {
  for (GLFWcursor*& c : cursors_) {
    if (c) glfwDestroyCursor(c);
    c = nullptr;
  }
}

void GlfwShell::request_repaint() { schedule_.request_at(glfwGetTime()); }

// The schedule keeps the earliest time: at 10.0 s, requests for 2 s and 0.5 s leave 10.5. The
// later one is forgotten when that frame begins, so an animation must ask again in each frame. A
// negative delay means now.
void GlfwShell::request_repaint_after(double seconds) {
  schedule_.request_at(glfwGetTime() + std::max(0.0, seconds));
}

// False means that the wait ended without a reason to draw, for instance a timeout that woke
// slightly early; the caller simply calls again.
bool GlfwShell::wait_for_frame() {
  const double wait = schedule_.wait_from(glfwGetTime());
  if (event_ || wait <= 0) {
    glfwPollEvents();
  } else if (wait == RepaintSchedule::NEVER) {
    // An endless wait needs its own call, because GLFW rejects an infinite timeout.
    glfwWaitEvents();
  } else {
    glfwWaitEventsTimeout(wait);
  }
  return event_ || schedule_.due(glfwGetTime());
}

bool GlfwShell::hold_oversized_window() {
  const std::optional<WindowSizes> sizes = settled_window_sizes(
      [&] {
        WindowSize s;
        glfwGetWindowSize(window_, &s.w, &s.h);
        return s;
      },
      [&] {
        WindowSize s;
        glfwGetFramebufferSize(window_, &s.w, &s.h);
        return s;
      });
  // A size still changing is not drawn at: the frame waits for the next look.
  const std::optional<WindowSize> smaller = sizes ? shrunk_window_size(sizes->window, sizes->framebuffer) : std::nullopt;
  // Three outcomes: settled and small enough draws; settled but too large is shrunk and held;
  // still changing is held without a resize.
  if (sizes && !smaller) return false;
  if (smaller) glfwSetWindowSize(window_, smaller->w, smaller->h);
  // Cleared after the resize, which on some platforms runs on_size before it returns; a flag left
  // set would make the next wait poll instead of sleep. Stored keys are untouched and reach the
  // next drawn frame.
  event_ = false;
  schedule_.clear();
  request_repaint_after(0.05);  // not at once: a window system that keeps the size gets no busy loop
  return true;
}

void GlfwShell::begin_frame() {
  const bool had_input = event_;
  event_ = false;
  // Must precede the request at the end of this method, which it would otherwise erase.
  schedule_.clear();
  cursor_override_.reset();
  // Presses that nobody took in the previous frame are dropped here, so a key never acts a frame
  // late. Swapping lets both vectors keep their buffers.
  keys_this_frame_.swap(keys_pending_);
  keys_pending_.clear();
  ++frames_;
  // What an input changes (a new board, a toggled section) is drawn by the frame after it.
  if (had_input) request_repaint();
}

void GlfwShell::set_fullscreen(bool on) {
  // Also protects the saved window rectangle: a second switch to full screen would overwrite it
  // with the full-screen one.
  if (on == fullscreen()) return;
  if (on) {
    glfwGetWindowPos(window_, &windowed_x_, &windowed_y_);
    glfwGetWindowSize(window_, &windowed_w_, &windowed_h_);
    // The chosen monitor, else the one holding the window's centre, else the primary.
    int count = 0;
    GLFWmonitor** mons = glfwGetMonitors(&count);
    // pick_monitor is given a number counted from 1, with 0 for no choice: index 0 becomes 1.
    const int number = chosen_monitor_ ? static_cast<int>(*chosen_monitor_) + 1 : 0;
    const std::optional<MonitorPick> pick =
        pick_monitor(monitors(), number, windowed_x_ + windowed_w_ / 2, windowed_y_ + windowed_h_ / 2);
    // The monitor list is fetched separately from the one the pick was made on, so the index is
    // checked against this count before use.
    GLFWmonitor* mon = pick && mons && static_cast<int>(pick->index) < count ? mons[pick->index] : glfwGetPrimaryMonitor();
    if (!mon) return;
    const GLFWvidmode* mode = glfwGetVideoMode(mon);
    if (!mode) return;
    glfwSetWindowMonitor(window_, mon, 0, 0, mode->width, mode->height, mode->refreshRate);
    // Keys (Space, Esc) must reach the view at once.
    glfwFocusWindow(window_);
  } else {
    // GLFW requires a size of at least 1, and ignores the refresh rate for a window without a
    // monitor.
    glfwSetWindowMonitor(window_, nullptr, windowed_x_, windowed_y_, std::max(windowed_w_, 1),
                         std::max(windowed_h_, 1), 0);
  }
  request_repaint();
}

bool GlfwShell::pointer_in_window() const {
  if (pointer_inside_ >= 0) return pointer_inside_ == 1;
  return glfwGetWindowAttrib(window_, GLFW_HOVERED) == GLFW_TRUE;
}

// Relative to the window's content area, so the values can be negative or past its size when the
// pointer is outside.
std::optional<PointerPlace> GlfwShell::pointer_position() const {
  PointerPlace p;
  glfwGetCursorPos(window_, &p.x, &p.y);
  return p;
}

// Removes one matching press, so the first caller to ask gets it and a second gets false, unless
// the key went down twice since the last frame.
bool GlfwShell::take_key_down(int key) {
  const auto it = std::find(keys_this_frame_.begin(), keys_this_frame_.end(), key);
  if (it == keys_this_frame_.end()) return false;
  keys_this_frame_.erase(it);
  return true;
}

bool GlfwShell::fullscreen() const { return glfwGetWindowMonitor(window_) != nullptr; }

void GlfwShell::close() { glfwSetWindowShouldClose(window_, GLFW_TRUE); }

std::vector<MonitorInfo> GlfwShell::monitors() const {
  std::vector<MonitorInfo> out;
  int count = 0;
  GLFWmonitor** mons = glfwGetMonitors(&count);
  for (int i = 0; mons && i < count; ++i) {
    MonitorInfo m;
    glfwGetMonitorPos(mons[i], &m.x, &m.y);
    // A monitor without a video mode still gets an entry, with its size left at the default;
    // skipping it would shift the indices that set_fullscreen uses on GLFW's own list.
    if (const GLFWvidmode* mode = glfwGetVideoMode(mons[i])) {
      m.w = mode->width;
      m.h = mode->height;
    }
    int mm_h = 0;
    glfwGetMonitorPhysicalSize(mons[i], &m.width_mm, &mm_h);
    out.push_back(m);
  }
  return out;
}

std::optional<MonitorPixels> GlfwShell::monitor_pixels() const {
  GLFWmonitor* mon = glfwGetWindowMonitor(window_);
  if (!mon) {
    int wx = 0, wy = 0, ww = 0, wh = 0;
    glfwGetWindowPos(window_, &wx, &wy);
    glfwGetWindowSize(window_, &ww, &wh);
    const int cx = wx + ww / 2, cy = wy + wh / 2;
    int count = 0;
    GLFWmonitor** mons = glfwGetMonitors(&count);
    for (int i = 0; i < count && !mon; ++i) {
      int mx = 0, my = 0;
      glfwGetMonitorPos(mons[i], &mx, &my);
      const GLFWvidmode* m = glfwGetVideoMode(mons[i]);
      // The right and bottom edges are exclusive: with a 1920 wide monitor at x 0, a centre at
      // 1919 lies on it and one at 1920 on its right neighbour.
      if (m && cx >= mx && cx < mx + m->width && cy >= my && cy < my + m->height) mon = mons[i];
    }
    if (!mon) mon = glfwGetPrimaryMonitor();
  }
  if (!mon) return std::nullopt;
  const GLFWvidmode* mode = glfwGetVideoMode(mon);
  if (!mode || mode->width <= 0) return std::nullopt;
  return MonitorPixels{mode->width, mode->height};
}

float GlfwShell::pixels_per_point() const {
  float sx = 1, sy = 1;
  glfwGetWindowContentScale(window_, &sx, &sy);
  int ww = 0, fw = 0, h = 0;
  glfwGetWindowSize(window_, &ww, &h);
  glfwGetFramebufferSize(window_, &fw, &h);
  // A window of width 0 counts as ratio 1, which avoids a division by zero.
  const float fb = ww > 0 ? static_cast<float>(fw) / static_cast<float>(ww) : 1.0f;
  return (sx > 0 ? sx : 1.0f) * fb;
}

// Call before the buffers are swapped, while the back buffer still holds the frame. The request is
// used up even if saving fails or no path is given; both return true with written false. Without a
// request, written is not touched.
bool GlfwShell::after_render(const std::optional<std::string>& path, bool& written) {
  if (!screenshot_wanted_) return false;
  screenshot_wanted_ = false;
  written = path && save_back_buffer_png(window_, *path).empty();
  return true;
}

void GlfwShell::apply_cursor(int imgui_cursor) {
  int want = -1;  // default arrow
  if (cursor_override_) {
    switch (*cursor_override_) {
      case CursorShape::Default: want = -1; break;
      case CursorShape::OpenHand: want = SLOT_OPEN; break;
      case CursorShape::ClosedHand: want = SLOT_CLOSED; break;
      case CursorShape::Crosshair: want = SLOT_CROSSHAIR; break;
    }
  } else {
    switch (imgui_cursor) {
      case ImGuiMouseCursor_TextInput: want = SLOT_IBEAM; break;
      case ImGuiMouseCursor_ResizeEW: want = SLOT_HRESIZE; break;
      case ImGuiMouseCursor_ResizeNS: want = SLOT_VRESIZE; break;
      case ImGuiMouseCursor_Hand: want = SLOT_HAND; break;
      default: want = -1; break;
    }
  }
  // Calls GLFW only on a change. The starting value of applied_cursor_ equals no slot and not -1,
  // so the first call always gets through.
  if (want == applied_cursor_) return;
  applied_cursor_ = want;
  if (want < 0) {
    glfwSetCursor(window_, nullptr);
    return;
  }
  // Cursors are created on first use and kept until the destructor.
  GLFWcursor*& c = cursors_[want];
  if (!c) {
    // Rounded to a whole step for the pixel art: 1.25 gives 1, 1.5 gives 2.
    const int scale = std::max(1, static_cast<int>(std::lround(pixels_per_point())));
    switch (want) {
      case SLOT_IBEAM: c = glfwCreateStandardCursor(GLFW_IBEAM_CURSOR); break;
      case SLOT_CROSSHAIR: c = glfwCreateStandardCursor(GLFW_CROSSHAIR_CURSOR); break;
      case SLOT_HAND: c = glfwCreateStandardCursor(GLFW_HAND_CURSOR); break;
      case SLOT_HRESIZE: c = glfwCreateStandardCursor(GLFW_HRESIZE_CURSOR); break;
      case SLOT_VRESIZE: c = glfwCreateStandardCursor(GLFW_VRESIZE_CURSOR); break;
      case SLOT_OPEN: c = make_cursor(OPEN_HAND, scale); break;
      case SLOT_CLOSED: c = make_cursor(CLOSED_HAND, scale); break;
      default: break;
    }
  }
  // If creation failed, c is null and GLFW shows the default arrow; creation is tried again once
  // another shape has been applied in between.
  glfwSetCursor(window_, c);
}

}  // namespace lingban
