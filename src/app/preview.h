// Painting the board in the preview and on the circle page: the page fitted into a rectangle, the
// board image as a texture re-rendered only when the board or the pixel size changes, the frame,
// the poster's cut marks and sheet labels, and circle dragging with Ctrl and the left button.
#pragma once

#include <vector>

#include "app/app.h"
#include "app/cosmos_layer.h"
#include "raster/board_image.h"

struct ImDrawList;

namespace lingban {

// The style a view draws the board with: the screen theme on the full-screen product, otherwise
// the paper style (paper strength 1).
BoardStyle view_style(const BoardSettings& s);

// Makes the cache's texture show the current board at w × h pixels (rendered only when the
// texture key changed). False when no texture could be made.
bool refresh_texture(App& app, PreviewCache& cache, uint32_t w, uint32_t h);

// Paints the board into the target rectangle of the current window (toolkit coordinates).
void paint_board_view(App& app, const ViewRect& target, bool circle_page);

// One frame of circle dragging over a page; the feedback goes to the foreground layer. True when
// a drop changed the settings. `plain`: a press on a circle grabs it without Ctrl (the circle page).
bool drag_circles(App& app, const ViewRect& page, float scale, const std::vector<CircleOutline>& outlines,
                  bool pointer_allowed, bool plain = false);

}  // namespace lingban
