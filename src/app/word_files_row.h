// The word-library row of the settings panel: "匯出詞庫來改" copies the built-in word library and
// common characters next to the program (never over an existing file) and opens 詞庫.txt for
// editing; "重新讀取" loads the word sources again and rebuilds the board with the same seed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace lingban {

struct App;

// The folder of the word files when it is not the program's own folder (an installed copy uses
// its XDG data folder), so that the row's texts can name it; empty when they live beside the
// program.
std::filesystem::path word_folder_elsewhere(const App& app);

// A folder as the row shows it, short enough for the panel: inside `home` as "~/…" ("~" for home
// itself), any other folder as it is.
std::string folder_for_display(const std::filesystem::path& folder, const std::optional<std::filesystem::path>& home);

// "匯出詞庫來改".
void export_word_files(App& app);
// "重新讀取".
void reload_word_files(App& app);
// When the window regains focus (the user comes back from the editor): "重新讀取" when a word
// file was saved, added or removed since the words were read. True when it reloaded.
bool reload_changed_word_files(App& app);

// The two buttons, then "目前用：…".
void draw_word_library_row(App& app);

}  // namespace lingban
