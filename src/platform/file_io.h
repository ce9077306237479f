// Reading whole files and writing them without ever leaving a half-written target.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lingban {

// Writes `bytes` to a new temporary file in the target's folder, flushes it to the disk and
// renames it over `target`, so readers see either the old file or the whole new one. Returns an
// error text (Traditional Chinese) on failure, after removing the temporary file.
std::optional<std::string> write_file_atomically(const std::filesystem::path& target, std::string_view bytes);

// The whole content of a regular file, or nothing when it cannot be read.
std::optional<std::string> read_whole_file(const std::filesystem::path& file);

}  // namespace lingban
