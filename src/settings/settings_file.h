// The settings file "設定.ini": a plain UTF-8 text of key=value lines.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/error_text.h"
#include "settings/board_settings.h"

namespace lingban {

inline constexpr std::string_view SETTINGS_FILE_NAME = "設定.ini";
inline constexpr std::string_view SETTINGS_HEADER = "# 澄曜-雲箋靈板 設定（程式自動存，可刪除恢復預設）";

// The settings as text: the header line, one line per setting in the fixed key order, one
// "circle=" line per user circle (profiles 0 to 4, each list in order) and, when asked, a last
// "seed=" line. Every line ends with a line feed.
std::string write_settings_text(const BoardSettings& settings, bool include_seed);

// Reads settings text. Starts from the defaults (with a fresh seed) and applies the lines in
// order; bad lines and bad values fall back per key, so it never fails. Tolerates a byte-order
// mark and carriage returns. Runs in time linear in the length of the text.
BoardSettings read_settings_text(std::string_view text);

// Writes the settings (without the seed) to "設定.ini" in `folder`, replacing it in one step.
// Creates the folder first when it is missing. Empty on success, else the error text (the
// system's reason, from error_text). The program's folder is program_folders().config.
[[nodiscard]] ErrorText save_settings_file(const std::filesystem::path& folder, const BoardSettings& settings);

// Reads "設定.ini" in `folder`; the defaults (with a fresh seed) when it is missing, unreadable
// or not UTF-8.
BoardSettings load_settings_file(const std::filesystem::path& folder);

}  // namespace lingban
