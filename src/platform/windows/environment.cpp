#include "platform/environment.h"

#include <windows.h>

#include "platform/child_process.h"
#include "platform/utf8_path.h"
#include "platform/windows/wide_text.h"

namespace lingban {

std::optional<std::string> environment_variable(const char* name) {
  const std::wstring wide_name = win::widen(name);
  std::wstring value(256, L'\0');
  for (;;) {
    ::SetLastError(ERROR_SUCCESS);
    const DWORD n = ::GetEnvironmentVariableW(wide_name.c_str(), value.data(), DWORD(value.size()));
    if (n == 0) {
      if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    if (n < value.size()) {
      value.resize(n);
      return win::narrow(value);
    }
    value.resize(n);  // n counts the terminating zero when the buffer was too small
  }
}

// Windows always has its desktop: the window can open whatever the environment says.
bool display_announced() { return true; }

std::optional<std::filesystem::path> find_in_search_path(std::string_view path_variable, std::string_view program) {
  // Folders are separated by ';'. A program named without an extension is looked for as .exe.
  const std::filesystem::path name = path_from_utf8(program);
  const bool bare = !name.has_extension();
  size_t start = 0;
  while (start <= path_variable.size()) {
    size_t semicolon = path_variable.find(';', start);
    if (semicolon == std::string_view::npos) semicolon = path_variable.size();
    std::string_view dir = path_variable.substr(start, semicolon - start);
    start = semicolon + 1;
    // A folder may be quoted when it holds a ';'.
    if (dir.size() >= 2 && dir.front() == '"' && dir.back() == '"') dir = dir.substr(1, dir.size() - 2);
    if (dir.empty()) continue;
    const std::filesystem::path folder = path_from_utf8(dir);
    if (!folder.is_absolute()) continue;
    std::filesystem::path candidate = folder / name;
    if (is_executable_file(candidate)) return candidate;
    if (bare) {
      candidate += L".exe";
      if (is_executable_file(candidate)) return candidate;
    }
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> find_in_search_path(std::string_view program) {
  const std::optional<std::string> path = environment_variable("PATH");
  return find_in_search_path(path ? std::string_view(*path) : std::string_view(), program);
}

// The window takes Chinese text through the Windows input method, which needs no C-library
// locale; the C library's "" locale would switch its narrow texts to the ANSI code page.
void use_user_character_locale() {}

}  // namespace lingban
