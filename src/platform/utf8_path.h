// Paths as the program's UTF-8 texts. A std::filesystem::path built from a plain std::string is
// decoded in the system's narrow code page, which on Windows is not UTF-8; these two calls always
// read and write UTF-8, on every system.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace lingban {

// The path named by a UTF-8 text.
std::filesystem::path path_from_utf8(std::string_view text);
// The UTF-8 text of a path (what path_from_utf8 turns back into the same path).
std::string utf8_of(const std::filesystem::path& path);

}  // namespace lingban
