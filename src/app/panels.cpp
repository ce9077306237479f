// The contents of the window regions that are still small: the circle page's header and list
// column.
#include <GLFW/glfw3.h>
#include <imgui.h>

#include <string>

#include "app/frame.h"
#include "app/halo_painter.h"
#include "app/panel_logic.h"
#include "app/preview.h"
#include "app/style.h"
#include "app/ui_fonts.h"
#include "app/widgets.h"

namespace lingban {

bool draw_circle_page_header(App& app) {
  widget::sized_text(app.ui, TEXT_HEADING, COLOUR_GOLD, "圓圈文字管理");
  ImGui::SameLine();
  widget::text(app.ui, circle_page_layout_line(app.settings));
  const char* label = "完成（Esc）";
  const float w = ImGui::CalcTextSize(label).x + 2 * ImGui::GetStyle().FramePadding.x;
  ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - w);
  ImGui::PushStyleColor(ImGuiCol_Button, COLOUR_GOLD);
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, rgb(232, 190, 104));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, rgb(190, 146, 60));
  ImGui::PushStyleColor(ImGuiCol_Text, rgb(20, 20, 24));
  const bool done = widget::button(app.ui, label);
  ImGui::PopStyleColor(4);
  return done;
}

void draw_circle_list(App&) {}

}  // namespace lingban
