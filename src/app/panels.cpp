// The contents of the window regions that are still small: the circle page's header and the
// full-screen view (the circle page's list column is circle_list.cpp).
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

void draw_fullscreen_view(App& app) {
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(vp->Pos);
  ImGui::SetNextWindowSize(vp->Size);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0, 0, 0, 255));
  ImGui::Begin("##fullscreen", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoBringToFrontOnFocus);
  add_cosmos(app, ImGui::GetWindowDrawList(), {vp->Pos.x, vp->Pos.y, vp->Size.x, vp->Size.y});
  const Board& shown = app.fullscreen->board;
  if (const auto fit = fit_page({vp->Pos.x, vp->Pos.y, vp->Size.x, vp->Size.y}, shown.page_w, shown.page_h)) {
    draw_halo(ImGui::GetWindowDrawList(), shown.centre_circles, {{fit->page.x, fit->page.y}, fit->scale, ui_scale()},
              ImGui::GetTime(), halo_settings(app.settings));
  }
  ImGui::End();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar();
  if (ImGui::IsKeyPressed(GLFW_KEY_ESCAPE, false)) leave_fullscreen(app);
}

}  // namespace lingban
