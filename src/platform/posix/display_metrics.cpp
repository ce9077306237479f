#include "platform/display.h"

namespace lingban {

// Without a window there is no portable way to ask the display server; the window tells
// set_display_metrics what its monitor reports.
std::optional<DisplayMetrics> system_display_metrics() { return std::nullopt; }

}  // namespace lingban
