// Modal overlays over the main window: a backdrop that darkens the whole window (black at alpha
// 170) and takes the pointer away from everything below, and a centred card (fill rgb(28, 28, 34),
// 1-point outline rgb(106, 82, 38), corner radius 8). Overlays drawn later lie above earlier ones.
#pragma once

#include <imgui.h>

namespace lingban {

struct CardSpec {
  const char* id;       // unique per overlay
  float width = 0;      // points
  float height = 0;     // points; 0 = as high as the contents
  float margin = 14;    // inner margin, points
};

// Draws the backdrop and begins the card window; always pair with end_modal_card. Returns true
// on the card's first frame (its size is measured then; ask for another frame).
bool begin_modal_card(const CardSpec& card);
void end_modal_card();

}  // namespace lingban
