/*
 * Reads the screen's physical width, pixel width and logical DPI from GDI, giving nothing without
 * a device context or a positive pixel width.
 */
#include "platform/display.h"

#include <windows.h>

namespace lingban {

std::optional<DisplayMetrics> system_display_metrics() {
  HDC screen = ::GetDC(nullptr);
  if (screen == nullptr) return std::nullopt;
  DisplayMetrics m;
  m.width_mm = ::GetDeviceCaps(screen, HORZSIZE);
  m.width_px = ::GetDeviceCaps(screen, HORZRES);
  m.logical_dpi = static_cast<float>(::GetDeviceCaps(screen, LOGPIXELSX));
  ::ReleaseDC(nullptr, screen);
  if (m.width_px <= 0) return std::nullopt;
  return m;
}

}  // namespace lingban
