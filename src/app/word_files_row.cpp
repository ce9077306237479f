/*
 * Draws the word-file row and carries out its two actions, with outcomes reported in app.status.
 * Export writes files and opens one but leaves the loaded words alone. Loading goes through
 * reload_word_files, which records a stamp of the files; reload_changed_word_files compares
 * against that stamp to decide whether to load again.
 */
#include "app/word_files_row.h"

#include <imgui.h>

#include <chrono>
#include <string>

#include "app/app.h"
#include "app/ui_fonts.h"
#include "app/export_actions.h"
#include "app/widgets.h"
#include "gen/word_library.h"
#include "platform/executable.h"
#include "platform/home_folder.h"
#include "platform/open_file.h"
#include "platform/program_folder.h"

namespace lingban {

std::filesystem::path word_folder_elsewhere(const App& app) {
  const std::filesystem::path folder = panel_data_folder(app);
  return folder == executable_folder() ? std::filesystem::path() : folder;
}

std::string folder_for_display(const std::filesystem::path& folder, const std::optional<std::filesystem::path>& home) {
  if (!home || home->empty()) return folder.string();
  // The comparison is purely lexical: the disk is not read and symbolic links are not resolved.
  const std::filesystem::path rel = folder.lexically_normal().lexically_relative(home->lexically_normal());
  // Comparing the first component, not a text prefix, still counts a folder named "..x" as inside
  // home.
  if (rel.empty() || *rel.begin() == "..") return folder.string();
  return rel == "." ? std::string("~") : "~/" + rel.string();
}

void export_word_files(App& app) {
  const ExportResult r = export_builtin_word_files(panel_data_folder(app));
  // Whether an editor opened is not reported; the window must not wait for it.
  if (app.panel.text_opener) {
    // A text_opener that is set replaces the desktop's opener.
    app.panel.text_opener(r.library_file);
  } else {
    (void)open_with_desktop_app(r.library_file, std::chrono::milliseconds(0));
  }
  app.status = r.status;
}

void reload_word_files(App& app) {
  // The stamp is taken before the files are read. A save during loading then shows up as a
  // difference at the next check; in the other order it would be missed.
  app.words_stamp = word_files_stamp(panel_data_folder(app));
  app.words = load_word_sources(panel_data_folder(app));
  app.status = word_sources_reload_status(app.words);
  app.board_key.clear();
}

bool reload_changed_word_files(App& app) {
  if (word_files_stamp(panel_data_folder(app)) == app.words_stamp) return false;
  reload_word_files(app);
  return true;
}

void draw_word_library_row(App& app) {
  if (widget::button(app.ui, "匯出詞庫來改")) export_word_files(app);
  const std::filesystem::path elsewhere = word_folder_elsewhere(app);
  const std::string shown = elsewhere.empty() ? std::string() : folder_for_display(elsewhere, home_folder());
  const std::string where = elsewhere.empty() ? std::string(beside_program_words()) + "邊" : shown;
  const std::string tip = "把內建詞庫存到 " + where + "，改好後程式會優先用你的版本";
  // This must follow the export button before another item is drawn, since the tooltip belongs to
  // the last item.
  widget::tooltip(app.ui, tip.c_str(), false);
  ImGui::SameLine();
  if (widget::button(app.ui, "重新讀取")) reload_word_files(app);
  widget::text(app.ui, word_sources_in_use_text(app.words, shown));
}

}  // namespace lingban
