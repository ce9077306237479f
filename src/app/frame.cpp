#include "app/frame.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/cosmos_layer.h"
#include "app/draw.h"
#include "app/overlay.h"
#include "app/panel_settings.h"
#include "app/preview.h"
#include "app/style.h"
#include "app/ui_fonts.h"
#include "app/widgets.h"
#include "app/word_files_row.h"

namespace lingban {

namespace {

constexpr ImGuiWindowFlags REGION_FLAGS = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                          ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                          ImGuiWindowFlags_NoSavedSettings |
                                          ImGuiWindowFlags_NoBringToFrontOnFocus;

bool any_button_held() {
  const ImGuiIO& io = ImGui::GetIO();
  for (bool down : io.MouseDown) {
    if (down) return true;
  }
  return false;
}

// A turning arc while an export runs.
void spinner(float size) {
  const ImVec2 p = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(size, size));
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const float r = size * 0.4f;
  const ImVec2 c(p.x + size * 0.5f, p.y + size * 0.5f);
  const float start = static_cast<float>(ImGui::GetTime()) * 6.0f;
  dl->PathArcTo(c, r, start, start + 4.2f, 24);
  dl->PathStroke(COLOUR_GRAY_TEXT, 0, std::max(1.5f, size * 0.12f));
}

void status_bar(App& app, float top, float width, float height) {
  ImGui::SetNextWindowPos(ImVec2(0, top));
  ImGui::SetNextWindowSize(ImVec2(width, height));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(pt(10), pt(4)));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, COLOUR_WINDOW);
  ImGui::Begin("##status", nullptr, REGION_FLAGS | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
  if (app.export_receiver) {
    spinner(ImGui::GetTextLineHeight());
    ImGui::SameLine();
  }
  widget::coloured_text(app.ui, COLOUR_GRAY_TEXT, app.status);
  ImGui::End();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar();
}

void settings_region(App& app, float width, float height) {
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(width, height));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(pt(12), 0));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, COLOUR_WINDOW);
  ImGui::Begin("##settings", nullptr, REGION_FLAGS);
  draw_settings_panel(app);
  ImGui::End();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar();
}

void preview_region(App& app, float left, float width, float height) {
  ImGui::SetNextWindowPos(ImVec2(left, 0));
  ImGui::SetNextWindowSize(ImVec2(width, height));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, COLOUR_PANEL);
  ImGui::Begin("##preview", nullptr, REGION_FLAGS | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
  const float m = pt(16);
  paint_board_view(app, {left + m, m, width - 2 * m, height - 2 * m}, false);
  ImGui::End();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar();
}

void circle_page(App& app, float win_w, float win_h) {
  const float s = ui_scale();
  const CardSize card = circle_page_card(win_w / s, win_h / s);
  if (begin_modal_card({"##circle_page", card.w, card.h, 14}) && app.shell) app.shell->request_repaint();
  bool close = draw_circle_page_header(app);
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  const float list_w = std::min(avail.x * 0.5f, pt(420));
  ImGui::BeginChild("##circle_list", ImVec2(list_w, avail.y), false);
  draw_circle_list(app);
  ImGui::EndChild();
  // Edits made in the list show at once.
  ensure_board(app);
  ImGui::SameLine(0, pt(14));
  const ImVec2 p = ImGui::GetCursorScreenPos();
  const ImVec2 rest = ImGui::GetContentRegionAvail();
  ImGui::BeginChild("##circle_preview", rest, false, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
  paint_board_view(app, {p.x, p.y, rest.x, rest.y}, true);
  ImGui::EndChild();
  if (ImGui::IsKeyPressed(GLFW_KEY_ESCAPE, false)) close = true;
  end_modal_card();
  if (close) close_circle_page(app);
}

void notice_page(App& app, float win_w, float win_h) {
  const float s = ui_scale();
  const CardSize card = notice_card(win_w / s);
  if (begin_modal_card({"##notice_page", card.w, card.h, 16}) && app.shell) app.shell->request_repaint();
  ImGui::BeginChild("##notice_text", ImVec2(0, pt(notice_text_height(win_h / s))), false);
  draw_notice_text(app);
  ImGui::EndChild();
  ImGui::PushStyleColor(ImGuiCol_Button, COLOUR_GOLD);
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, rgb(232, 190, 104));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, rgb(190, 146, 60));
  ImGui::PushStyleColor(ImGuiCol_Text, rgb(20, 20, 24));
  const char* label = "我了解，開始使用";
  const ImVec2 text = ImGui::CalcTextSize(label);
  const ImVec2 size(std::max(pt(220), text.x + 2 * ImGui::GetStyle().FramePadding.x),
                    std::max(pt(34), text.y + 2 * ImGui::GetStyle().FramePadding.y));
  if (widget::button(app.ui, label, size)) acknowledge_notice(app);
  ImGui::PopStyleColor(4);
  end_modal_card();
}

}  // namespace

void update(App& app) {
  ImGuiIO& io = ImGui::GetIO();
  Shell* shell = app.shell;
  BoardSettings& s = app.settings;

  // 1. Screen size.
  capture_screen_size(s, shell ? shell->monitor_pixels() : std::nullopt, false);
  // Back from the editor: word files saved meanwhile are read again (the exported 詞庫.txt's
  // header promises that edits are used).
  if (shell && shell->take_focus_gained()) reload_changed_word_files(app);

  // "--fullscreen": the view is entered once the screen size is known.
  if (app.fullscreen_at_start) {
    app.fullscreen_at_start = false;
    apply_font_change(app);
    enter_fullscreen(app, ImGui::GetTime());
  }

  // 2–3. Frame time and the cosmos clock (the sequencer copies the cosmos settings, and advances
  // only while the cosmos is on, can be seen and this is not a screenshot run).
  const bool screen_view = app.fullscreen.has_value() || s.mode == LayoutMode::Screen;
  step_cosmos(app.cosmos, s, ImGui::GetTime(), screen_view, app.shot_path.has_value());
  // The resolution of the cosmos follows what its last paints cost (frame times on the steady
  // clock, the input clock being the toolkit's).
  step_cosmos_budget(app, std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());

  // This frame's cosmos paint records (an earlier pass of the same frame was not rendered).
  app.cosmos_calls.clear();

  // 4. Continuous repaint while something on a screen view moves: the cosmos (when its program
  // is built) or the centre halo. Without either the window stays idle.
  if (wants_continuous_frames(app) && shell) shell->request_repaint();

  // 5. Export result.
  poll_export(app);

  // 6. Full-screen view.
  if (app.fullscreen) {
    draw_fullscreen_view(app);
  } else {
    // 7. Font change, 8. board.
    apply_font_change(app);
    ensure_board(app);

    const ImGuiViewport* vp = ImGui::GetMainViewport();
    const float W = vp->Size.x, H = vp->Size.y;
    const float status_h = std::max(pt(20), ImGui::GetTextLineHeight() + pt(8));
    const float panel_w = std::min(pt(PANEL_WIDTH), W);

    // 9–11. Regions.
    status_bar(app, H - status_h, W, status_h);
    settings_region(app, panel_w, H - status_h);
    preview_region(app, panel_w, W - panel_w, H - status_h);

    // 12–13. Overlays (the notice page lies above the circle page).
    if (app.circle_page_open) circle_page(app, W, H);
    if (app.notice_open) notice_page(app, W, H);
    draw_panel_overlays(app);  // the save dialog of the output buttons

    // Text fields blink their cursor.
    if (io.WantTextInput && shell) shell->request_repaint_after(0.5);

    // 14. Autosave.
    autosave(app, any_button_held());
  }

  // 15. Screenshot run.
  screenshot_step(app, ImGui::GetTime());
}

}  // namespace lingban
