// The user's home folder, as the environment names it.
#pragma once

#include <filesystem>
#include <optional>

namespace lingban {

// $HOME (on Windows %USERPROFILE%) when it is set to an absolute path; nothing when it is unset,
// empty or relative.
std::optional<std::filesystem::path> home_folder();

}  // namespace lingban
