/*
 * Draws a dimming window over the main viewport, then opens a centred card window above it.
 * begin_modal_card returns with the card still the current ImGui window, so the caller's widgets
 * land in it until end_modal_card closes it. Each window is raised to the front as it is drawn, so
 * the order of calls decides what covers what.
 */
#include "app/overlay.h"

#include <imgui_internal.h>

#include <string>

#include "app/style.h"
#include "app/ui_fonts.h"

namespace lingban {

bool begin_modal_card(const CardSpec& card) {
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  const float s = ui_scale();
  const std::string backdrop = std::string("##backdrop_") + card.id;

  // Backdrop: a window over everything drawn so far that swallows the pointer.
  ImGui::SetNextWindowPos(vp->Pos);
  ImGui::SetNextWindowSize(vp->Size);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0, 0, 0, 170));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  ImGui::Begin(backdrop.c_str(), nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav |
                   ImGuiWindowFlags_NoFocusOnAppearing);
  // The flags above keep a click or a first appearance from changing the order, so this call does
  // the raising. It must come before the card is raised, or the backdrop would cover the card.
  ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
  ImGui::End();
  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor();

  // The card, centred.
  ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x * 0.5f, vp->Pos.y + vp->Size.y * 0.5f), ImGuiCond_Always,
                          ImVec2(0.5f, 0.5f));
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                           ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                           ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
  if (card.height > 0) {
    ImGui::SetNextWindowSize(ImVec2(card.width * s, card.height * s));
  } else {
    // Equal minimum and maximum widths fix the width, while the height follows the contents up to
    // the viewport's height.
    ImGui::SetNextWindowSizeConstraints(ImVec2(card.width * s, 0), ImVec2(card.width * s, vp->Size.y));
    flags |= ImGuiWindowFlags_AlwaysAutoResize;
  }
  ImGui::PushStyleColor(ImGuiCol_WindowBg, COLOUR_PANEL);
  ImGui::PushStyleColor(ImGuiCol_Border, COLOUR_CARD_LINE);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 8 * s);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1 * s);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(card.margin * s, card.margin * s));
  ImGui::Begin(card.id, nullptr, flags);
  // Begin has already taken these values for the card. Popping them here keeps them from reaching
  // windows opened from inside it.
  ImGui::PopStyleVar(3);
  ImGui::PopStyleColor(2);
  ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
  return ImGui::IsWindowAppearing();
}

void end_modal_card() { ImGui::End(); }

}  // namespace lingban
