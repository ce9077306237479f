// What the main window shows of itself: its title and its icon. No window code here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/executable.h"

namespace lingban {

inline constexpr int WINDOW_WIDTH = 1280;      // inner size, logical points
inline constexpr int WINDOW_HEIGHT = 860;
inline constexpr int WINDOW_MIN_WIDTH = 960;
inline constexpr int WINDOW_MIN_HEIGHT = 640;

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
