// The circle page's header, the one window region that is still small (the page's list column is
// circle_list.cpp, the full-screen view fullscreen_view.cpp).
#include <imgui.h>

#include "app/frame.h"
#include "app/panel_logic.h"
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

}  // namespace lingban
