#include "platform/user_dirs.h"

#include <string>

namespace lingban {

namespace {

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The folder of one value (quotes removed), or nothing.
std::optional<std::filesystem::path> value_folder(std::string_view value,
                                                  const std::optional<std::filesystem::path>& home) {
  constexpr std::string_view HOME_VAR = "$HOME";
  if (value.substr(0, HOME_VAR.size()) == HOME_VAR) {
    std::string_view rest = value.substr(HOME_VAR.size());
    if (!rest.empty() && rest.front() != '/') return std::nullopt;  // "$HOMEX" is no folder
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    if (rest.empty() || !home) return std::nullopt;
    return *home / std::filesystem::u8path(rest);
  }
  if (value.empty() || value.front() != '/') return std::nullopt;
  return std::filesystem::u8path(value);
}

}  // namespace

std::optional<std::filesystem::path> parse_user_dir(std::string_view text, std::string_view key,
                                                    const std::optional<std::filesystem::path>& home) {
  std::optional<std::filesystem::path> found;
  size_t start = 0;
  while (start < text.size()) {
    size_t eol = text.find_first_of("\r\n", start);  // LF, CR LF or a lone CR ends a line
    if (eol == std::string_view::npos) eol = text.size();
    const std::string_view line = trim_blanks(text.substr(start, eol - start));
    start = eol + 1;
    if (line.empty() || line.front() == '#') continue;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || trim_blanks(line.substr(0, eq)) != key) continue;
    const std::string_view quoted = trim_blanks(line.substr(eq + 1));
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') continue;
    // A later line wins, as when the file is read by a shell.
    found = value_folder(quoted.substr(1, quoted.size() - 2), home);
  }
  return found;
}

}  // namespace lingban
