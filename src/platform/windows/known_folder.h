// Windows' known folders (Documents, the application data, the fonts), for the files of
// src/platform/windows/ only.
#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>

namespace lingban::win {

// The folder Windows names for `id` (FOLDERID_Documents and the like), or nothing when it has none.
std::optional<std::filesystem::path> known_folder(const GUID& id);

// Whether `path` is `folder` or lies inside it (compared without regard to ASCII case, as Windows
// compares names).
bool is_inside(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace lingban::win
