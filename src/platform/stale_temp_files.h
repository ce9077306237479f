// Names of the program's temporary files and the removal of those whose process has ended
// (killed with SIGKILL, a power cut): ".lingban-{pid}-ns{token}-{digits and dashes}.tmp", hidden
// in the folder of the file being written.
//
// A process id only means something inside one PID namespace on one running system: a container
// sharing the folder, or another computer sharing it over the network, has its own numbers, and
// a process alive there may be missing here. So the name carries a token of the writer's PID
// namespace and boot (16 hexadecimal digits), and only files bearing this process's own token
// are ever judged by their process id. Names of the older form without a token, from earlier
// versions, are never removed: their writer may be alive in another namespace.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lingban {

// The parts of a temporary file's name.
struct TempFileName {
  long pid = 0;
  std::string token;  // 16 hexadecimal digits
  bool operator==(const TempFileName&) const = default;
};

// This process's token: a hash of the system's boot id and the PID namespace's identity (the
// inode of /proc/self/ns/pid), as 16 lower-case hexadecimal digits, never all zeros. Nothing when
// either cannot be read (no /proc): this process then names its files with zeros and removes none.
std::optional<std::string> pid_namespace_token();

// A fresh temporary file name for this process (unique within the process; the caller creates
// it with O_EXCL and tries again on a clash).
std::string new_temp_file_name();

// The parts of a temporary file name; nothing when the name does not match the pattern exactly
// (".lingban-", 1 to 9 decimal digits, "-ns", 16 lower-case hexadecimal digits, "-", one or more
// digits and dashes, ".tmp").
std::optional<TempFileName> parse_temp_file_name(std::string_view name);

// The process id in a temporary file name of this process's namespace (its token is
// pid_namespace_token()); nothing for any other name, or when this process has no token.
std::optional<long> temp_file_owner(std::string_view name);

// Removes the regular files in `folder` that temp_file_owner() gives an owner and whose process
// no longer exists (the system says there is no such process; on Windows OpenProcess knows no such process, or
// GetExitCodeProcess says it ended). Never touches this process's
// files, another running process's files, another namespace's files or any other name. Returns
// how many were removed; a folder that cannot be read removes nothing.
int remove_stale_temp_files(const std::filesystem::path& folder);

}  // namespace lingban
