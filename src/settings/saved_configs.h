// Saved configurations: named copies of the whole settings, seed included, one "{name}.ini"
// file each in the folder "配置" of the program's settings folder (program_folders().config).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/board_settings.h"

namespace lingban {

inline constexpr std::string_view CONFIG_FOLDER_NAME = "配置";

// The name trimmed of Unicode white space, with \ / : * ? " < > |, control characters below
// U+0020, U+007F–U+009F and bytes that are not valid UTF-8 each replaced by "_".
std::string clean_config_name(std::string_view name);

// The file content: "# 澄曜-雲箋靈板 記住的配置：{name}" and the settings text with its seed line.
std::string config_file_text(std::string_view cleaned_name, const BoardSettings& settings);

struct ConfigSaveResult {
  bool saved = false;
  std::string cleaned_name;  // the name to put back into the name field when saved
  std::string message;       // for the status line
};

// Where the settings folder is, for the message that names it: beside the program (portable use:
// "存在程式旁的「配置」資料夾"), or elsewhere, as the XDG folder of an installed copy (the message
// then gives the real folder, "存在「/home/me/.config/lingban/配置」資料夾").
enum class ConfigFolderPlace { BesideProgram, Elsewhere };

// Saves under the cleaned name (creating the folder "配置" when missing), replacing a
// configuration of that name. Not saved when the cleaned name is empty or the file cannot be
// written; the message then says why, and for a failed write names the folder:
// "沒有存成：{reason}（資料夾「{folder}/配置」）".
[[nodiscard]] ConfigSaveResult save_config(const std::filesystem::path& settings_folder, std::string_view name,
                                           const BoardSettings& settings,
                                           ConfigFolderPlace place = ConfigFolderPlace::BesideProgram);

struct ConfigLoadResult {
  std::optional<BoardSettings> settings;  // nothing when the file could not be read
  std::string message;
};

// Loads the configuration of a listed name. No settings when the file is missing, unreadable or
// not UTF-8; the message then says so.
[[nodiscard]] ConfigLoadResult load_config(const std::filesystem::path& settings_folder, std::string_view name);

struct ConfigDeleteResult {
  bool deleted = false;
  std::string message;  // for the status line when deleted; empty otherwise (a failure is not reported)
};

// Deletes the configuration of a listed name. Fails (deleted false) for a name that is not a
// plain file name, a folder of that name, or a file that cannot be removed.
[[nodiscard]] ConfigDeleteResult delete_config(const std::filesystem::path& settings_folder, std::string_view name);

// The names of the saved configurations, most recently modified first (equal times keep the
// folder's listing order). Empty when the folder is missing or unreadable.
std::vector<std::string> list_configs(const std::filesystem::path& settings_folder);

}  // namespace lingban
