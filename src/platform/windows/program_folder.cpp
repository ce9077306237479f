#include "platform/program_folder.h"

#include <windows.h>
#include <knownfolders.h>

#include "platform/environment.h"
#include "platform/error_text.h"
#include "platform/executable.h"
#include "platform/stale_temp_files.h"
#include "platform/utf8_path.h"
#include "platform/windows/known_folder.h"

namespace lingban {

namespace {

// Whether this process may create files in `folder`: tried with a temporary file that Windows
// removes as soon as it is closed (access rights on Windows are lists that only a try reads).
bool can_create_files_in(const std::filesystem::path& folder) {
  const std::filesystem::path probe = folder / path_from_utf8(new_temp_file_name());
  HANDLE h = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(h);
  return true;
}

// An installed copy lives under Program Files, which Windows keeps from ordinary users.
bool under_program_files(const std::filesystem::path& folder) {
  for (const GUID* id : {&FOLDERID_ProgramFiles, &FOLDERID_ProgramFilesX86, &FOLDERID_ProgramFilesX64}) {
    const std::optional<std::filesystem::path> p = win::known_folder(*id);
    if (p && win::is_inside(folder, *p)) return true;
  }
  return false;
}

}  // namespace

// An installed copy: under Program Files, or with the installer's uninstaller beside it (an
// install into another folder the user chose).
bool is_installed_copy(const std::filesystem::path& exe_folder) {
  if (under_program_files(exe_folder)) return true;
  const DWORD attributes = ::GetFileAttributesW((exe_folder / L"uninstall.exe").c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

std::filesystem::path app_data_folder() {
  if (std::optional<std::filesystem::path> p = win::known_folder(FOLDERID_RoamingAppData)) return *p;
  const std::optional<std::string> v = environment_variable("APPDATA");
  return v ? path_from_utf8(*v) : std::filesystem::path();
}

}  // namespace

ProgramFolders choose_program_folders(const FolderFacts& facts) {
  const ProgramFolders beside_exe{facts.exe_folder, facts.exe_folder, {}};
  if (facts.exe_folder_writable && !facts.installed) return beside_exe;
  if (!facts.app_data.is_absolute() || !facts.documents.is_absolute()) {
    ProgramFolders fallback = beside_exe;
    if (!facts.exe_folder_writable) {
      fallback.problem = "找不到可用的「AppData」或「文件」資料夾，設定和詞庫只能放在 " + utf8_of(facts.exe_folder) +
                         "，那裡不能寫入：設定不會存下來";
    }
    return fallback;
  }
  return ProgramFolders{facts.app_data / L"lingban", facts.documents / L"雲箋靈板", {}};
}

ErrorText ensure_folder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return error_text(ec);
  return {};
}

const ProgramFolders& program_folders() {
  static const ProgramFolders folders = [] {
    FolderFacts facts;
    facts.exe_folder = executable_folder();
    facts.installed = is_installed_copy(facts.exe_folder);
    facts.exe_folder_writable = !facts.installed && can_create_files_in(facts.exe_folder);
    facts.app_data = app_data_folder();
    facts.documents = win::known_folder(FOLDERID_Documents).value_or(std::filesystem::path());
    ProgramFolders chosen = choose_program_folders(facts);
    if (chosen.config != facts.exe_folder) (void)ensure_folder(chosen.config);
    if (chosen.data != facts.exe_folder) (void)ensure_folder(chosen.data);
    return chosen;
  }();
  return folders;
}

std::string_view beside_program_words() { return "exe 旁"; }

}  // namespace lingban
