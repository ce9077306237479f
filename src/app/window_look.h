// What the main window shows of itself: its title and its icon. No window code here.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/executable.h"

namespace lingban {

inline constexpr int WINDOW_WIDTH = 1280;      // inner size, logical points
inline constexpr int WINDOW_HEIGHT = 860;
inline constexpr int WINDOW_MIN_WIDTH = 960;
inline constexpr int WINDOW_MIN_HEIGHT = 640;

// The largest framebuffer side the window is drawn at, in pixels. The software OpenGL driver
// overflows a buffer on swap once a framebuffer's byte size passes 2^31 (32 767 a side crashed
// it). 8 192 takes in every single monitor sold (8K is 7 680 wide) and matches the largest
// full-screen board (SCREEN_BOARD_MAX_SIDE); a larger window only makes the preview, drawn at
// the window's size, slow to render (16 384 a side: a gigabyte an image, over a minute to draw
// in a debug build).
inline constexpr int WINDOW_MAX_PIXELS = 8192;

// A window's or framebuffer's size.
struct WindowSize {
  int w = 0, h = 0;
  bool operator==(const WindowSize&) const = default;
};

// The size limits the window asks of the window system, in window units.
struct WindowLimits {
  WindowSize least, most;
  bool operator==(const WindowLimits&) const = default;
};

// The limits for a layout scale (toolkit units per point) and `pixels_per_unit` framebuffer
// pixels per window unit: at least WINDOW_MIN_WIDTH × WINDOW_MIN_HEIGHT points, at most what
// keeps the framebuffer within WINDOW_MAX_PIXELS a side (never below the least size). A scale
// that is not a positive number counts as 1.
WindowLimits window_size_limits(float layout_scale, float pixels_per_unit);

// A window size the frame loop may draw at: nothing when the framebuffer is within
// WINDOW_MAX_PIXELS on both sides; otherwise the window size to shrink to, each side too large
// scaled by WINDOW_MAX_PIXELS / its framebuffer side (a window system that ignores the limits,
// or a resize sent straight to the window, can still make the window larger).
std::optional<WindowSize> shrunk_window_size(WindowSize window, WindowSize framebuffer);

// The window's and its framebuffer's sizes as one pair, read window, framebuffer, window again:
// each read may be a round trip of its own to the window system, and a resize landing between
// two of them pairs an old size with a new one (a window shrunk by the ratio of the two, to a
// quarter of its size, once). Up to `tries` attempts; nothing when the window's size changed
// between its two reads on every one of them.
struct WindowSizes {
  WindowSize window, framebuffer;
};
std::optional<WindowSizes> settled_window_sizes(const std::function<WindowSize()>& read_window,
                                                const std::function<WindowSize()>& read_framebuffer, int tries = 3);

// "澄曜-雲箋靈板", followed by "　更新:2025-3-7" (ideographic space first, no zero padding) when
// the date of the executable is known.
std::string window_title(std::optional<LocalDate> updated);

inline constexpr int ICON_SIZE = 64;

// The 64 × 64 window icon: row-major RGBA, 8 bits per channel, straight (not premultiplied)
// alpha, as window systems take icons. A coin-like disc: gold rim, light face with two rings of
// dark dots, dark centre disc with a light dot.
struct IconImage {
  int width = ICON_SIZE;   // pixels
  int height = ICON_SIZE;
  std::vector<uint8_t> rgba;  // width × height × 4 bytes
};

IconImage make_window_icon();

// The same picture drawn at `size` × `size` pixels (size ≥ 1): the 64-unit drawing is scaled to
// the image, with the same 16 samples per pixel, so make_icon(ICON_SIZE) is the window icon
// byte for byte. The desktop's icon files (48 to 256 px) are made from it at build time.
IconImage make_icon(int size);

}  // namespace lingban
