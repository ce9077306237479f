// The contents of the window regions that are still small: the circle page's header and list
// column and the full-screen view.
#include <GLFW/glfw3.h>
#include <imgui.h>

#include <string>

#include "app/frame.h"
#include "app/halo_painter.h"
#include "app/preview.h"
#include "app/style.h"
#include "app/ui_fonts.h"

namespace lingban {

namespace {
// Text at a size in points, in a colour.
void sized_text(App& app, float size, ImU32 colour, const char* text) {
  app.ui->note(text);
  ImGui::PushFont(app.ui->at(size));
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  ImGui::TextUnformatted(text);
  ImGui::PopStyleColor();
  ImGui::PopFont();
}

const char* layout_name(int profile) {
  switch (profile) {
    case PROFILE_POSTER_DISC: return "四張拼大圓盤";
    case PROFILE_SINGLE_DISC: return "單張 A4 圓盤";
    case PROFILE_SINGLE_GRID: return "單張 A4 方格";
    case PROFILE_SCREEN_DISC: return "指仙全螢幕 圓盤";
    default: return "指仙全螢幕 方格";
  }
}
}  // namespace

bool draw_circle_page_header(App& app) {
  sized_text(app, TEXT_HEADING, COLOUR_GOLD, "圓圈文字管理");
  ImGui::SameLine();
  const std::string line = std::string("　目前版型：") + layout_name(profile_index(app.settings)) + "　（每種版型各有一組圓圈）";
  app.ui->note(line);
  ImGui::TextUnformatted(line.c_str());
  const char* label = "完成（Esc）";
  const float w = ImGui::CalcTextSize(label).x + 2 * ImGui::GetStyle().FramePadding.x;
  ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - w);
  ImGui::PushStyleColor(ImGuiCol_Button, COLOUR_GOLD);
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, rgb(232, 190, 104));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, rgb(190, 146, 60));
  ImGui::PushStyleColor(ImGuiCol_Text, rgb(20, 20, 24));
  const bool done = ImGui::Button(label);
  ImGui::PopStyleColor(4);
  return done;
}

void draw_circle_list(App&) {}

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
  if (ImGui::IsKeyPressed(GLFW_KEY_ESCAPE, false)) {
    app.fullscreen.reset();
    if (app.shell) app.shell->set_fullscreen(false);
  }
}

}  // namespace lingban
