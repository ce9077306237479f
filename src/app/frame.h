// The main frame: the per-frame steps in their order, the window regions (status bar, settings
// panel, preview pane) and the two modal overlays (circle page, notice page).
#pragma once

#include "app/app.h"

namespace lingban {

// Width of the settings panel, points.
inline constexpr float PANEL_WIDTH = 370;

// One frame; called between the toolkit's NewFrame and Render.
void update(App& app);

// ---- Region contents, drawn by the frame ---------------------------------------------------------

// The settings panel inside its scroll area.
void draw_settings_panel(App& app);
// The circle page: its header (true when it asks to close) and the circle list column.
bool draw_circle_page_header(App& app);
void draw_circle_list(App& app);
// The notice text of the notice page.
void draw_notice_text(App& app);
// The full-screen view (the whole window).
void draw_fullscreen_view(App& app);

}  // namespace lingban
