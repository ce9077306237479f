// The settings panel (the 370-point column at the left of the main window) and what it draws
// over the window. draw_settings_panel itself is declared with the other region contents in
// app/frame.h.
#pragma once

namespace lingban {

struct App;

// Overlays of the panel, drawn after the regions (and the circle page) each frame: the save
// dialog of "存成圖片 PNG…" / "存成 PDF…". A chosen file starts its export.
void draw_panel_overlays(App& app);

}  // namespace lingban
