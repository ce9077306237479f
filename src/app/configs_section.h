// The saved-configuration section at the top of the settings panel: a name box, "記住當前配置"
// with an overwrite warning, and one row per configuration with "載入" and "刪除" (confirmed by
// "確定刪除" or dropped by "取消").
#pragma once

#include <string>

namespace lingban {

struct App;

// True while the typed name, cleaned as saving cleans it, names a listed configuration.
bool config_name_would_overwrite(const App& app);

// "記住當前配置": saves the current settings under the typed name; the status line gets the
// message; after a save the name box holds the cleaned name and the list is read again.
void remember_current_config(App& app);

// "載入": replaces the settings whole, forgets the circle selected for placing, puts the name in
// the name box. False (status "讀不到配置「{}」", nothing else changed) when it cannot be read.
bool load_saved_config(App& app, const std::string& name);

// "刪除" marks the row, "取消" clears the mark.
void ask_delete_config(App& app, const std::string& name);
void cancel_delete_config(App& app);
// "確定刪除": deletes; the status line changes only on success; the mark is cleared and the
// list read again either way.
void confirm_delete_config(App& app, const std::string& name);

// The section body (inside the folding section drawn by the panel).
void draw_saved_configurations(App& app);

}  // namespace lingban
