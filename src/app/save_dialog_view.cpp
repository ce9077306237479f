// The in-window save dialog drawn as a modal card, step by step: title, folder row, listing, name
// row, error line or overwrite question, buttons. The card's height is worked out before it is
// drawn, from the lines it will hold in this frame, so a new error line or question never pushes
// the buttons out of it; the listing gives way when the window is short.
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include "app/app.h"
#include "app/frame_logic.h"
#include "app/overlay.h"
#include "app/save_dialog.h"
#include "app/style.h"
#include "app/ui_fonts.h"
#include "app/widgets.h"

namespace lingban {

namespace {

constexpr ImU32 COLOUR_ERROR = rgb(224, 96, 96);
constexpr ImU32 COLOUR_QUESTION = rgb(255, 170, 150);
constexpr float CARD_MARGIN = 16;

void gold_button_colours() {
  ImGui::PushStyleColor(ImGuiCol_Button, COLOUR_GOLD);
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, rgb(232, 190, 104));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, rgb(190, 146, 60));
  ImGui::PushStyleColor(ImGuiCol_Text, rgb(20, 20, 24));
}

// The overwrite question of the open dialog ("" while none is asked).
std::string question_text(const InWindowSave& st) {
  if (!st.confirm) return {};
  return overwrite_question(st.replaced.empty() ? std::vector<std::filesystem::path>{*st.confirm} : st.replaced);
}

void dialog_title(UiFonts* ui, const SaveRequest& req) {
  if (ui) ImGui::PushFont(ui->at(TEXT_HEADING));
  widget::coloured_text(ui, COLOUR_GOLD, req.title);
  if (ui) ImGui::PopFont();
}

// The card's height in points without the listing: margins, title, the three rows and the
// wrapped message under the name row, each followed by the item spacing.
float card_height_without_listing(UiFonts* ui, const std::string& message, float card_w) {
  const float s = ui_scale();
  const ImGuiStyle& style = ImGui::GetStyle();
  const float title = ui ? ui->at(TEXT_HEADING)->FontSize : ImGui::GetTextLineHeight();
  float h = 2 * CARD_MARGIN * s + title + 3 * ImGui::GetFrameHeight() + 4 * style.ItemSpacing.y;
  if (!message.empty()) {
    widget::note(ui, message);
    const float wrap = card_w * s - 2 * CARD_MARGIN * s;
    h += ImGui::CalcTextSize(message.c_str(), nullptr, false, wrap).y + style.ItemSpacing.y;
  }
  // A little slack for the card's outline and rounding.
  return h / s + 4;
}

// "資料夾", the folder text and "上一層".
void folder_row(UiFonts* ui, SaveDialog& dialog, InWindowSave& st) {
  ImGui::AlignTextToFramePadding();
  widget::text(ui, "資料夾");
  ImGui::SameLine();
  const float up_w = ImGui::CalcTextSize("上一層").x + 2 * ImGui::GetStyle().FramePadding.x;
  ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - up_w - ImGui::GetStyle().ItemSpacing.x);
  if (widget::input_text(ui, "##save_folder", &st.folder_text)) {
    st.confirm.reset();
    st.replaced.clear();
  }
  ImGui::SameLine();
  if (widget::button(ui, "上一層")) dialog.go_up();
}

// The folder's contents: sub-folders to enter, files of the same kind to pick a name from.
void listing_box(UiFonts* ui, SaveDialog& dialog, const InWindowSave& st, float height) {
  ImGui::BeginChild("##save_listing", ImVec2(0, pt(height)), true);
  std::optional<std::string> enter;
  if (!st.listing.error.empty()) widget::coloured_text(ui, COLOUR_ERROR, st.listing.error, true);
  for (const std::string& f : st.listing.folders) {
    const std::string label = f + "/";
    if (widget::selectable(ui, label.c_str(), false, ImGuiSelectableFlags_AllowDoubleClick)) enter = f;
  }
  ImGui::PushStyleColor(ImGuiCol_Text, COLOUR_GRAY_TEXT);
  for (const std::string& f : st.listing.files) {
    if (widget::selectable(ui, f.c_str(), f == st.name_text)) dialog.pick_listed_file(f);
  }
  ImGui::PopStyleColor();
  ImGui::EndChild();
  if (enter) dialog.enter_folder(*enter);
}

// "檔名" and the name box; true when Enter was pressed in it.
bool name_row(UiFonts* ui, InWindowSave& st) {
  ImGui::AlignTextToFramePadding();
  widget::text(ui, "檔名");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(-1);
  if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
  const std::string typed_before = st.name_text;
  const bool enter_pressed = widget::input_text(ui, "##save_name", &st.name_text, ImGuiInputTextFlags_EnterReturnsTrue);
  // Only a real change of the name clears the messages: the toolkit may report the text as
  // edited again in the frame after Enter, which would wipe the error line Enter just set.
  if (ImGui::IsItemEdited() && st.name_text != typed_before) {
    st.confirm.reset();
    st.replaced.clear();
    st.error.clear();
  }
  return enter_pressed;
}

// "取代" / "不要取代" under the overwrite question, or "存檔" / "取消".
ChosenPath dialog_buttons(UiFonts* ui, SaveDialog& dialog, InWindowSave& st, bool enter_pressed, bool& cancel) {
  if (st.confirm) {
    gold_button_colours();
    const bool replace = widget::button(ui, "取代");
    ImGui::PopStyleColor(4);
    ImGui::SameLine();
    if (widget::button(ui, "不要取代")) {
      st.confirm.reset();
      st.replaced.clear();
    }
    return replace ? dialog.confirm_replace() : std::nullopt;
  }
  gold_button_colours();
  const bool save = widget::button(ui, "存檔", ImVec2(pt(90), 0));
  ImGui::PopStyleColor(4);
  ImGui::SameLine();
  if (widget::button(ui, "取消")) cancel = true;
  return (save || enter_pressed) ? dialog.press_save() : std::nullopt;
}

// What a press can change on the card; a change asks for another frame, so the new error line,
// question or listing shows at once instead of at the next input.
struct CardLook {
  std::string folder, error, question;
  bool operator==(const CardLook&) const = default;
};
CardLook card_look(const InWindowSave& st) { return {st.folder_text, st.error, question_text(st)}; }

ChosenPath draw_in_window(App& app, SaveDialog& dialog) {
  InWindowSave& st = *dialog.in_window();
  UiFonts* ui = app.ui;
  bool cancel = false;
  const CardLook before = card_look(st);

  const float s = ui_scale();
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  const CardSize card = save_dialog_card(vp->Size.x / s);
  const std::string message = st.confirm ? before.question : st.error;
  const SaveCardHeights heights =
      save_card_heights(vp->Size.y / s, card_height_without_listing(ui, message, card.w));
  if (begin_modal_card({"##save_dialog", card.w, heights.card, CARD_MARGIN}) && app.shell) {
    app.shell->request_repaint();
  }
  // Only in a window too short for the card: its contents scroll, the buttons at their end.
  if (heights.scroll) ImGui::BeginChild("##save_scroll", ImVec2(0, 0), false);

  dialog_title(ui, dialog.request());
  dialog.refresh_listing();
  folder_row(ui, dialog, st);
  listing_box(ui, dialog, st, heights.listing);
  const bool enter_pressed = name_row(ui, st);
  if (!message.empty()) widget::coloured_text(ui, st.confirm ? COLOUR_QUESTION : COLOUR_ERROR, message, true);
  ChosenPath result = dialog_buttons(ui, dialog, st, enter_pressed, cancel);

  if (ImGui::IsKeyPressed(GLFW_KEY_ESCAPE, false)) cancel = true;
  if (heights.scroll) ImGui::EndChild();
  end_modal_card();
  if (cancel) {
    dialog.close();
  } else if (dialog.in_window() && !(card_look(*dialog.in_window()) == before) && app.shell) {
    app.shell->request_repaint();
  }
  return result;
}

}  // namespace

ChosenPath save_dialog_frame(App& app, SaveDialog& dialog) {
  if (dialog.desktop_running()) {
    ChosenPath chosen = dialog.poll_desktop();
    // Watch the dialog without blocking: look again shortly.
    if (dialog.active() && app.shell) app.shell->request_repaint_after(0.1);
    if (chosen) return chosen;
  }
  if (dialog.in_window()) return draw_in_window(app, dialog);
  return std::nullopt;
}

}  // namespace lingban
