// The look of the window: the toolkit's dark theme with the program's colours, radii and spacing.
#pragma once

#include <imgui.h>

namespace lingban {

// Colours shared by the panels and the preview.
inline constexpr ImU32 rgb(int r, int g, int b, int a = 255) {
  return static_cast<ImU32>(r) | (static_cast<ImU32>(g) << 8) | (static_cast<ImU32>(b) << 16) |
         (static_cast<ImU32>(a) << 24);
}
inline ImVec4 rgbf(int r, int g, int b, int a = 255) {
  return ImVec4(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
                static_cast<float>(a) / 255.0f);
}

inline constexpr ImU32 COLOUR_GOLD = rgb(216, 168, 76);
inline constexpr ImU32 COLOUR_GRAY_TEXT = rgb(154, 152, 146);
inline constexpr ImU32 COLOUR_WINDOW = rgb(38, 38, 46);
inline constexpr ImU32 COLOUR_PANEL = rgb(28, 28, 34);
inline constexpr ImU32 COLOUR_FRAME_LINE = rgb(58, 58, 68);
inline constexpr ImU32 COLOUR_CARD_LINE = rgb(106, 82, 38);
inline constexpr ImU32 COLOUR_CUT = rgb(208, 64, 64);

// Width of a combo box, points.
inline constexpr float COMBO_WIDTH = 170;

// Sets the dark theme with the program's colours; sizes are in points times scale.
void apply_ui_style(ImGuiStyle& style, float scale);

}  // namespace lingban
