// Painting the centre halo into a Dear ImGui draw list: the shapes of halo_mesh.h (built here for
// the current frame) handed to the list as triangles, between a callback that switches blending to
// premultiplied colour (ONE, ONE_MINUS_SRC_ALPHA) and the toolkit's render-state reset.
//
// Units are toolkit units, as in the draw list. The board's centre circles are in layout units,
// placed by the page's top-left corner and the toolkit units per layout unit. Nothing fails: with
// no halo to show nothing is added. GUI thread only: the shapes are built into one buffer kept
// from frame to frame, so painting allocates nothing once the animation runs.
#pragma once

#include <vector>

#include "app/halo_mesh.h"

struct ImDrawList;

namespace lingban {

// Adds the halo of the centre circles at time t (seconds, the window's input clock) to the list.
void draw_halo(ImDrawList* dl, const std::vector<CentreCircle>& circles, const HaloPlace& place, double t,
               const HaloSettings& h);

// Adds already built shapes, blended as premultiplied colour. Nothing when the frame is empty.
void paint_halo(ImDrawList* dl, const HaloFrame& frame);

}  // namespace lingban
