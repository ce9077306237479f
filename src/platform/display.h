// Pixel density of the primary display.
//
// The core library has no window: it answers 96 dpi until the window tells it the primary
// monitor's physical width and pixel width (set_display_metrics). Tests and batch code that need a
// fixed density pass one explicitly to the layout instead of relying on this global.
#pragma once

#include <optional>

namespace lingban {

// 96 / 25.4: what a display without a credible physical size counts as.
inline constexpr float DEFAULT_PX_PER_MM = 96.0f / 25.4f;

// The density for a display reporting its physical width in millimetres, its width in pixels and
// its logical dpi: width_px / width_mm when the physical width is at least 51 mm and the pixel
// width at least 1; otherwise max(logical_dpi, 96) / 25.4.
float px_per_mm_from_metrics(int width_mm, int width_px, float logical_dpi = 96.0f);

// Records the primary display (called by the window when it learns the monitor, e.g. from GLFW's
// physical size and video mode). Safe to call from any thread.
void set_display_metrics(int width_mm, int width_px, float logical_dpi = 96.0f);
// Forgets the recorded display: screen_px_per_mm() answers DEFAULT_PX_PER_MM again.
void clear_display_metrics();

// The primary display as the system reports it without a window.
struct DisplayMetrics {
  int width_mm = 0;
  int width_px = 0;
  float logical_dpi = 96.0f;
};
// Windows answers from GDI (the screen's width in millimetres and in pixels, and its logical dpi);
// other systems answer nothing, the window asks its monitor there.
std::optional<DisplayMetrics> system_display_metrics();

// Pixels per millimetre of the primary display: the recorded metrics with the fallbacks above, or
// DEFAULT_PX_PER_MM when no display has been recorded.
float screen_px_per_mm();

}  // namespace lingban
