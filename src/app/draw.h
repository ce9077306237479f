// Shape painting used by the preview, the full-screen view and their overlays (points, ImGui
// draw lists).
#pragma once

#include <imgui.h>

#include <string_view>

#include "app/frame_logic.h"

namespace lingban {

class UiFonts;

inline ImVec2 to_im(Vec2 v) { return ImVec2(v.x, v.y); }
inline ImU32 to_im(Rgba c) { return IM_COL32(c.r, c.g, c.b, c.a); }

void fill_rect(ImDrawList* dl, const ViewRect& r, float rounding, ImU32 colour);
// The extent of a text at a size in points.
ImVec2 text_extent(UiFonts& fonts, float size, std::string_view text);
// Text centred on a point, at a size in points.
void text_centred(ImDrawList* dl, UiFonts& fonts, ImVec2 centre, float size, ImU32 colour, std::string_view text);
// Text whose left-bottom corner is at a point.
void text_left_bottom(ImDrawList* dl, UiFonts& fonts, ImVec2 corner, float size, ImU32 colour, std::string_view text);
// A circle with an optional fill (alpha 0 = none) and an optional stroke (width 0 = none).
void circle(ImDrawList* dl, ImVec2 centre, float radius, ImU32 fill, float stroke_width, ImU32 stroke);
// A dashed straight line: dash 8 points, gap 5 points, from a.
void dashed_line(ImDrawList* dl, ImVec2 a, ImVec2 b, float width, ImU32 colour);
// The drag feedback shapes.
void draw_shapes(ImDrawList* dl, const std::vector<DragShape>& shapes);

}  // namespace lingban
