/*
 * Draws the saved-configuration rows and carries out their buttons on the App. Saving, asking and
 * cancelling act as soon as the button is pressed, while loading and deleting wait for the end of
 * the section. The overwrite warning compares against config_names, a copy of the folder's listing
 * that is read again here after a successful save or a confirmed delete, so it does not look at
 * the disk. pending_delete holds the name whose row shows the confirming button.
 */
#include "app/configs_section.h"

#include <imgui.h>

#include <algorithm>
#include <optional>

#include "app/app.h"
#include "app/style.h"
#include "app/ui_fonts.h"
#include "app/widgets.h"
#include "settings/saved_configs.h"

namespace lingban {

namespace {

void reread_list(App& app) { app.config_names = list_configs(app.config_folder); }

}  // namespace

bool config_name_would_overwrite(const App& app) {
  const std::string cleaned = clean_config_name(app.config_name_text);
  // A name that cleans to nothing matches no entry, so no warning is shown for an empty box.
  if (cleaned.empty()) return false;
  return std::find(app.config_names.begin(), app.config_names.end(), cleaned) != app.config_names.end();
}

void remember_current_config(App& app) {
  const ConfigSaveResult r = save_config(app.config_folder, app.config_name_text, app.settings, app.config_place);
  app.status = r.message;
  // After a failed save the typed name stays in the box, so the user can correct it and press
  // again.
  if (!r.saved) return;
  app.config_name_text = r.cleaned_name;
  reread_list(app);
}

bool load_saved_config(App& app, const std::string& name) {
  ConfigLoadResult r = load_config(app.config_folder, name);
  app.status = r.message;
  if (!r.settings) return false;
  app.settings = std::move(*r.settings);
  // The index points into the circle list of the settings just replaced; kept, it could select
  // another circle or one past the end.
  app.selection.index.reset();
  app.config_name_text = name;
  return true;
}

void ask_delete_config(App& app, const std::string& name) { app.pending_delete = name; }

void cancel_delete_config(App& app) { app.pending_delete.reset(); }

void confirm_delete_config(App& app, const std::string& name) {
  if (ConfigDeleteResult r = delete_config(app.config_folder, name); r.deleted) app.status = std::move(r.message);
  app.pending_delete.reset();
  reread_list(app);
}

void draw_saved_configurations(App& app) {
  UiFonts* ui = app.ui;

  // Name box and the save button.
  ImGui::SetNextItemWidth(pt(140));
  widget::input_text_with_hint(ui, "##config_name", "配置名稱，例如 問事盤", &app.config_name_text);
  ImGui::SameLine();
  if (widget::button(ui, "記住當前配置")) remember_current_config(app);
  widget::tooltip(ui, "全部設定都存起來：版型、圓圈位置大小與文字、四角字、中心圓、字型字級、排字方式……連這一批字也一樣");
  if (config_name_would_overwrite(app)) widget::coloured_text(ui, COLOUR_GRAY_TEXT, "同名的配置會被覆蓋成現在的設定", true);

  // One row per configuration; loading and deleting wait until every row is drawn.
  std::optional<std::string> load, remove;
  // Copied after the save button was handled, so a configuration saved in this frame already has
  // its row.
  const std::vector<std::string> names = app.config_names;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    // The buttons carry the same labels in each row, so the row number is what keeps their ImGui
    // IDs apart.
    ImGui::PushID(static_cast<int>(i));
    if (widget::button(ui, "載入")) load = name;
    ImGui::SameLine();
    if (app.pending_delete && *app.pending_delete == name) {
      ImGui::PushStyleColor(ImGuiCol_Text, rgb(224, 96, 96));
      if (widget::button(ui, "確定刪除")) remove = name;
      ImGui::PopStyleColor();
      ImGui::SameLine();
      if (widget::small_button(ui, "取消")) cancel_delete_config(app);
    } else {
      if (widget::small_button(ui, "刪除")) ask_delete_config(app, name);
    }
    ImGui::SameLine();
    widget::text(ui, name);
    ImGui::PopID();
  }
  if (load) load_saved_config(app, *load);
  if (remove) confirm_delete_config(app, *remove);
}

}  // namespace lingban
