// Names of the program's temporary files and the removal of those whose process has ended
// (killed with SIGKILL, a power cut): ".lingban-{pid}-{digits and dashes}.tmp", hidden in the
// folder of the file being written.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lingban {

// A fresh temporary file name for this process (unique within the process; the caller creates
// it with O_EXCL and tries again on a clash).
std::string new_temp_file_name();

// The process id in a temporary file name; nothing when the name does not match the pattern
// exactly (".lingban-", decimal digits, "-", one or more digits and dashes, ".tmp").
std::optional<long> temp_file_owner(std::string_view name);

// Removes the regular files in `folder` whose names match the pattern and whose process no
// longer exists (the system says there is no such process; on Windows OpenProcess knows no such
// process, or GetExitCodeProcess says it ended). Never touches this process's files,
// another running process's files or any other name. Returns how many were removed; a folder
// that cannot be read removes nothing.
int remove_stale_temp_files(const std::filesystem::path& folder);

}  // namespace lingban
