/*
 * Reads environment variables and searches a PATH-style list for a program. The search takes the
 * folders in order and returns the first candidate that is_executable_file accepts.
 */
#include "platform/environment.h"

#include <clocale>
#include <cstdlib>

#include "platform/child_process.h"

namespace lingban {

std::optional<std::string> environment_variable(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

bool display_announced() {
  // A variable that is set but empty counts as absent.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const std::optional<std::string> v = environment_variable(name);
    if (v && !v->empty()) return true;
  }
  return false;
}

std::optional<std::filesystem::path> find_in_search_path(std::string_view path_variable, std::string_view program) {
  size_t start = 0;
  while (start <= path_variable.size()) {
    size_t colon = path_variable.find(':', start);
    if (colon == std::string_view::npos) colon = path_variable.size();
    const std::string_view dir = path_variable.substr(start, colon - start);
    // Empty and relative entries are skipped, so the result never depends on the current folder.
    // In "/usr/bin::bin" only "/usr/bin" is tried; start goes 0, 9, 10, then 14, past the size of
    // 13, which ends the loop.
    if (!dir.empty() && dir.front() == '/') {
      std::filesystem::path candidate = std::filesystem::path(std::string(dir)) / std::string(program);
      if (is_executable_file(candidate)) return candidate;
    }
    start = colon + 1;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> find_in_search_path(std::string_view program) {
  const std::optional<std::string> path = environment_variable("PATH");
  return find_in_search_path(path ? std::string_view(*path) : std::string_view(), program);
}

// Only the character category changes; number formats keep their decimal point.
void use_user_character_locale() { std::setlocale(LC_CTYPE, ""); }

}  // namespace lingban
