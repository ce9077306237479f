// Where the program keeps its own files.
//
// An installed copy keeps its files in the user's XDG folders: the settings and saved
// configurations in $XDG_CONFIG_HOME/lingban (default ~/.config/lingban), the word files and the
// print folder in $XDG_DATA_HOME/lingban (default ~/.local/share/lingban). A copy is installed
// when the install's layout surrounds it: its menu entry
// "../share/applications/io.github.lingban.Lingban.desktop" beside the executable's folder (as
// `cmake --install` puts it, whatever the prefix), so an installed copy never writes into its
// bin folder, even for root or with a prefix the user owns. Any other copy (the build folder, an
// unpacked folder) is portable: every file lives beside the executable ("設定.ini", "配置",
// "詞庫.txt", "常用字.txt", "輸出") when that folder is writable, else in the XDG folders too.
// On Windows they go to %APPDATA%\lingban and to Documents\雲箋靈板, where a
// Windows user finds them; a folder under Program Files counts as not writable there (an
// installed copy, whatever the file system allows). This is the one place that decides it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/error_text.h"

namespace lingban {

struct ProgramFolders {
  std::filesystem::path config;  // "設定.ini" and the "配置" folder
  std::filesystem::path data;    // "詞庫.txt", "常用字.txt" and the "輸出" folder
  // Set when no usable home folder left anywhere but the executable's folder, which cannot be
  // written: the status line says so at start-up, since the settings will not be saved.
  std::string problem;
  bool operator==(const ProgramFolders&) const = default;
};

// What the decision looks at; empty texts stand for unset environment variables.
struct FolderFacts {
  std::filesystem::path exe_folder;  // "." when the executable's path is unknown
  bool exe_folder_writable = false;
  std::string xdg_config_home;
  std::string xdg_data_home;
  std::string home;
  bool installed = false;  // the install's layout surrounds the executable (is_installed_copy)
  // Windows: the roaming application-data folder (%APPDATA%) and the user's Documents folder;
  // empty when unknown.
  std::filesystem::path app_data;
  std::filesystem::path documents;
};

// The decision itself, without touching the disk. Relative XDG paths are ignored, as the XDG
// rules ask; with no usable home either, the executable's folder is used whatever its state, and
// when it cannot be written `problem` says so ("找不到可用的家目錄…，設定不會存下來"). On
// Windows app_data and documents take the XDG folders' place (both must be absolute, else the
// executable's folder is used).
ProgramFolders choose_program_folders(const FolderFacts& facts);

// Whether the executable in `exe_folder` is an installed copy: the install's menu entry is a
// file at its place relative to that folder (links followed).
bool is_installed_copy(const std::filesystem::path& exe_folder);

// The folders of this process: decided once, on first use, from the running executable and the
// environment. Folders outside the executable's folder are created when chosen (with parents).
const ProgramFolders& program_folders();

// How the texts name the place beside the program: "exe 旁" on Windows, where the program is
// lingban.exe, "程式旁" elsewhere (no ".exe" there).
std::string_view beside_program_words();

// Creates `folder` with its parents when missing. Empty on success (also when it exists), else
// the error text (the system's reason, from error_text).
[[nodiscard]] ErrorText ensure_folder(const std::filesystem::path& folder);

}  // namespace lingban
