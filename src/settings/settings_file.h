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
// mark; a line ends with LF, CR LF or a lone CR. Runs in time linear in the length of the text.
BoardSettings read_settings_text(std::string_view text);

// Writes the settings (without the seed) to "設定.ini" in `folder`, replacing it in one step.
// Creates the folder first when it is missing. Empty on success, else the error text (the
// system's reason, from error_text, or settings_file_refused's text). The program's folder is
// program_folders().config.
[[nodiscard]] ErrorText save_settings_file(const std::filesystem::path& folder, const BoardSettings& settings);

// Reads "設定.ini" in `folder`; the defaults (with a fresh seed) when it is missing, unreadable
// or not UTF-8.
BoardSettings load_settings_file(const std::filesystem::path& folder);

// ---- A settings file that cannot be read ----
// A "設定.ini" that is there but cannot be read as this program's text (no read permission,
// bytes that are not UTF-8 such as a Latin-1 "é" or a Big5 comment, a UTF-16 file, a NUL byte)
// gives the defaults, like a missing one; before the program writes its own file over it, the
// old one is kept beside it, so the user's settings are never lost. Unknown keys and bad values
// are not this case: they fall back one line at a time.

inline constexpr std::string_view UNREADABLE_SUFFIX = ".無法讀取";

struct SettingsFileLoad {
  BoardSettings settings;
  bool unreadable = false;  // the file is there (a regular file) but could not be read
  bool not_a_file = false;  // something else is there: a pipe, a device, a socket or a folder
};

// Reads "設定.ini" in `folder` as load_settings_file does and says whether it was unreadable.
// A pipe or device in the file's place is never opened for reading (it could keep the program
// waiting); it gives the defaults like a file that cannot be read.
SettingsFileLoad read_settings_file(const std::filesystem::path& folder);

// Why "設定.ini" in `folder` must not be written: "{path} 不是一般檔案" when something other than
// a regular file (after following links) has its name, which is then never moved, replaced or
// written into; empty when it is a regular file or missing.
ErrorText settings_file_refused(const std::filesystem::path& folder);

// Whether the bytes are not this program's text: not UTF-8, or holding a NUL byte.
bool is_unreadable_settings_text(std::string_view bytes);

struct SettingsSave {
  ErrorText error;      // the write's error text; empty when written
  std::string message;  // for the status line once the unreadable file was kept aside, or why it could not be
};

// Saves as save_settings_file. While `keep_unreadable` is set (the file could not be read at
// start), first moves that file to "設定.ini.無法讀取" ("….無法讀取.2", ".3", … when the name is
// taken; never over an existing file) and clears the flag; when the move fails nothing is written
// and the flag stays. A file that reads by now, or is gone, is simply written over. When
// something other than a regular file has the name (settings_file_refused), nothing is moved or
// written and the message reads "設定檔無法讀取，所以沒有存檔：{path} 不是一般檔案".
[[nodiscard]] SettingsSave save_settings_file_keeping(const std::filesystem::path& folder,
                                                      const BoardSettings& settings, bool& keep_unreadable);

}  // namespace lingban
