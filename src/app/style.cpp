/*
 * Rebuilds the whole toolkit style from its defaults: sizes are written in points, multiplied once
 * by the scale, and then the colours are filled in.
 */
#include "app/style.h"

namespace lingban {

void apply_ui_style(ImGuiStyle& style, float scale) {
  // Starting from a fresh style keeps repeated calls from multiplying sizes that were already
  // scaled, as when the window's scale changes.
  style = ImGuiStyle();
  // Fills in every colour first, so entries not assigned below keep the dark theme's value.
  ImGui::StyleColorsDark(&style);

  // Spacing and shapes (points).
  style.ItemSpacing = ImVec2(7, 7);
  style.ItemInnerSpacing = ImVec2(7, 4);
  style.FramePadding = ImVec2(9, 5);
  style.WindowPadding = ImVec2(12, 8);
  style.WindowRounding = 0;
  style.ChildRounding = 0;
  style.FrameRounding = 6;
  style.GrabRounding = 6;
  style.PopupRounding = 4;
  style.ScrollbarRounding = 6;
  style.TabRounding = 6;
  style.WindowBorderSize = 0;
  style.ChildBorderSize = 0;
  style.FrameBorderSize = 0;  // inactive widgets have no outline
  style.PopupBorderSize = 1;  // non-interactive outline 1 px
  style.ScrollbarSize = 12;
  style.GrabMinSize = 12;
  // Has to follow the assignments above, since it multiplies what is in the style at this moment.
  // The toolkit rounds the results down: a spacing of 7 at scale 1.5 becomes 10.
  style.ScaleAllSizes(scale);

  ImVec4* c = style.Colors;
  c[ImGuiCol_Text] = rgbf(232, 230, 224);
  c[ImGuiCol_TextDisabled] = rgbf(140, 140, 140);
  c[ImGuiCol_WindowBg] = rgbf(38, 38, 46);
  // Alpha 0 lets the parent window's background show through child areas.
  c[ImGuiCol_ChildBg] = rgbf(0, 0, 0, 0);
  c[ImGuiCol_PopupBg] = rgbf(38, 38, 46);
  c[ImGuiCol_Border] = rgbf(58, 58, 68);
  c[ImGuiCol_BorderShadow] = rgbf(0, 0, 0, 0);
  // Inactive, hovered and pressed widget fills.
  c[ImGuiCol_FrameBg] = rgbf(52, 52, 62);
  c[ImGuiCol_FrameBgHovered] = rgbf(70, 70, 70);
  c[ImGuiCol_FrameBgActive] = rgbf(55, 55, 55);
  c[ImGuiCol_Button] = rgbf(52, 52, 62);
  c[ImGuiCol_ButtonHovered] = rgbf(64, 64, 76);
  c[ImGuiCol_ButtonActive] = rgbf(106, 82, 38);
  // Open widgets (folded headers, open combo boxes) and the selection.
  c[ImGuiCol_Header] = rgbf(106, 82, 38);
  c[ImGuiCol_HeaderHovered] = rgbf(64, 64, 76);
  c[ImGuiCol_HeaderActive] = rgbf(106, 82, 38);
  c[ImGuiCol_TextSelectedBg] = rgbf(106, 82, 38);
  // The same numbers as COLOUR_GOLD in style.h, written out here because the style takes floats
  // and that constant is packed; a change of the gold has to be made in both.
  c[ImGuiCol_CheckMark] = rgbf(216, 168, 76);
  c[ImGuiCol_SliderGrab] = rgbf(216, 168, 76);
  c[ImGuiCol_SliderGrabActive] = rgbf(245, 245, 245);
  c[ImGuiCol_Separator] = rgbf(58, 58, 68);
  c[ImGuiCol_SeparatorHovered] = rgbf(216, 168, 76);
  c[ImGuiCol_SeparatorActive] = rgbf(216, 168, 76);
  c[ImGuiCol_ResizeGrip] = rgbf(58, 58, 68);
  c[ImGuiCol_ResizeGripHovered] = rgbf(216, 168, 76);
  c[ImGuiCol_ResizeGripActive] = rgbf(216, 168, 76);
  c[ImGuiCol_ScrollbarBg] = rgbf(20, 20, 24);
  c[ImGuiCol_ScrollbarGrab] = rgbf(52, 52, 62);
  c[ImGuiCol_ScrollbarGrabHovered] = rgbf(70, 70, 70);
  c[ImGuiCol_ScrollbarGrabActive] = rgbf(106, 82, 38);
  c[ImGuiCol_Tab] = rgbf(45, 45, 45);
  c[ImGuiCol_TabHovered] = rgbf(64, 64, 76);
  c[ImGuiCol_TabActive] = rgbf(106, 82, 38);
  c[ImGuiCol_NavHighlight] = rgbf(216, 168, 76);
  // Alpha 170 of 255 covers about two thirds of what lies behind a modal window.
  c[ImGuiCol_ModalWindowDimBg] = rgbf(0, 0, 0, 170);
}

}  // namespace lingban
