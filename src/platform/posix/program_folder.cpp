/*
 * Settles once per process where settings and data live. program_folders() gathers the
 * executable's folder, its writability, the install mark and the environment into a FolderFacts,
 * and choose_program_folders() decides from those facts alone. Chosen folders other than the
 * executable's own are then created; a failure there is ignored, so a returned folder may not
 * exist.
 */
#include "platform/program_folder.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/error_text.h"
#include "platform/executable.h"
#include "platform/utf8_path.h"

// The menu entry's path from the executable's folder, set by the build (src/platform/extra.cmake).
#ifndef LINGBAN_INSTALLED_MARK
#error "LINGBAN_INSTALLED_MARK: the build names the installed menu entry (src/platform/extra.cmake)"
#endif

namespace lingban {

namespace {

std::string env_text(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// An XDG base folder: the variable when it holds an absolute path, else home + fallback.
std::optional<std::filesystem::path> xdg_base(const std::string& variable, const std::string& home,
                                              const char* fallback) {
  // An empty or relative variable falls through to home: XDG_DATA_HOME=data with HOME=/home/u
  // gives /home/u/.local/share.
  if (!variable.empty() && std::filesystem::path(variable).is_absolute()) return std::filesystem::path(variable);
  if (!home.empty() && std::filesystem::path(home).is_absolute()) return std::filesystem::path(home) / fallback;
  return std::nullopt;
}

}  // namespace

ProgramFolders choose_program_folders(const FolderFacts& facts) {
  const ProgramFolders beside_exe{facts.exe_folder, facts.exe_folder, {}};
  if (facts.exe_folder_writable && !facts.installed) return beside_exe;
  const auto config = xdg_base(facts.xdg_config_home, facts.home, ".config");
  const auto data = xdg_base(facts.xdg_data_home, facts.home, ".local/share");
  // Both bases must be found. With HOME unset and only XDG_CONFIG_HOME=/c given, data has no base,
  // so config stays beside the executable too.
  if (!config || !data) {
    ProgramFolders fallback = beside_exe;
    // An installed copy in a writable folder can also get here; it has no problem to report, since
    // its settings can still be saved.
    if (!facts.exe_folder_writable) {
      fallback.problem = "找不到可用的家目錄（HOME 沒有設定或不是完整路徑），設定和詞庫只能放在 " +
                         utf8_of(facts.exe_folder) + "，那裡不能寫入：設定不會存下來";
    }
    return fallback;
  }
  return ProgramFolders{*config / "lingban", *data / "lingban", {}};
}

bool is_installed_copy(const std::filesystem::path& exe_folder) {
  std::error_code ec;
  // With the error_code overload, an entry that is missing or cannot be examined gives false
  // instead of an exception.
  return std::filesystem::is_regular_file(exe_folder / LINGBAN_INSTALLED_MARK, ec);
}

ErrorText ensure_folder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // create_directories() also returns false for a folder that already exists, so only the error
  // code tells failure.
  if (ec) return error_text(ec);
  return {};
}

const ProgramFolders& program_folders() {
  // The static is initialised once even when threads race here; later changes to the environment
  // have no effect.
  static const ProgramFolders folders = [] {
    FolderFacts facts;
    facts.exe_folder = executable_folder();
    facts.exe_folder_writable = ::access(facts.exe_folder.c_str(), W_OK) == 0;
    facts.xdg_config_home = env_text("XDG_CONFIG_HOME");
    facts.xdg_data_home = env_text("XDG_DATA_HOME");
    facts.home = env_text("HOME");
    facts.installed = is_installed_copy(facts.exe_folder);
    ProgramFolders chosen = choose_program_folders(facts);
    if (chosen.config != facts.exe_folder) (void)ensure_folder(chosen.config);
    if (chosen.data != facts.exe_folder) (void)ensure_folder(chosen.data);
    return chosen;
  }();
  return folders;
}

std::string_view beside_program_words() { return "程式旁"; }

}  // namespace lingban
