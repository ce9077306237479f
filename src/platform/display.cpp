/*
 * Keeps one pixel density for the whole process in an atomic float. Relaxed order is enough
 * because the number stands alone and publishes no other data.
 */
#include "platform/display.h"

#include <algorithm>
#include <atomic>

namespace lingban {

namespace {
// 0 means "no display recorded".
std::atomic<float> g_px_per_mm{0.0f};
}  // namespace

float px_per_mm_from_metrics(int width_mm, int width_px, float logical_dpi) {
  // At 96 dpi, 50 mm with 1920 pixels falls back to about 3.78, while 480 mm with 1920 pixels
  // gives 4.
  if (width_mm < 51 || width_px < 1) {
    // NaN or anything below 96 counts as 96.
    const float dpi = logical_dpi >= 96.0f ? logical_dpi : 96.0f;
    return dpi / 25.4f;
  }
  return static_cast<float>(width_px) / static_cast<float>(width_mm);
}

void set_display_metrics(int width_mm, int width_px, float logical_dpi) {
  g_px_per_mm.store(px_per_mm_from_metrics(width_mm, width_px, logical_dpi), std::memory_order_relaxed);
}

void clear_display_metrics() { g_px_per_mm.store(0.0f, std::memory_order_relaxed); }

float screen_px_per_mm() {
  const float v = g_px_per_mm.load(std::memory_order_relaxed);
  return v > 0.0f ? v : DEFAULT_PX_PER_MM;
}

}  // namespace lingban
