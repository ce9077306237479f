// Where the bytes written to an output path really go. A regular file (or a missing one) is
// replaced through a temporary file; a symbolic link is followed, so the file it points to is
// replaced (or created, for a dangling link) and the link stays; anything else that exists and is
// not a folder (a device such as /dev/null or /dev/full, a pipe, /dev/stdout) is written straight
// into, as cp does. On Windows the devices are the reserved names (NUL, CON, COM1 …) and paths
// under \\.\; the mode of an existing file is 0444 when it is read-only, else 0666.
//
// A folder everybody may write into and with the sticky bit (the system's temporary folder) is
// shared with other users, who may leave links, pipes or devices there for someone else's program
// to write through. Such an entry is used only where the kernel itself would allow it
// (protected_symlinks, protected_fifos): when it belongs to the user running the program or to
// the folder's owner. Otherwise the output is refused, at whatever hop of a chain of links the
// entry lies.
#pragma once

#include <string>

#include "platform/error_text.h"

namespace lingban {

enum class OutputWay : unsigned char { Replace, WriteThrough };

// What made an output refused although the system would have allowed it.
enum class Planted : unsigned char { Nothing, Link, PipeOrDevice };

struct OutputTarget {
  OutputWay way = OutputWay::Replace;
  // Replace: the file to replace or create, links resolved; WriteThrough: the path to open.
  std::string path;
  bool exists = false;  // Replace: a regular file is there now
  unsigned mode = 0;    // its permission bits when it exists
  // 0, or the errno that forbids writing at all: EISDIR for a folder, ELOOP for a loop of links,
  // ENOENT for an empty path, EACCES for an entry another user planted (below), or the failure
  // of examining the path.
  int error = 0;
  // WriteThrough: `path` names an open descriptor (/dev/stdout, /proc/self/fd/1; on Windows
  // standard_output_path()) and must be opened through it; any other path is the device or pipe
  // itself, opened without following a link.
  bool through_descriptor = false;
  // A link, pipe or device another user put into a shared folder (error is EACCES), and its path.
  Planted planted = Planted::Nothing;
  std::string planted_path;
};

// Examines `path` (no file is opened or changed).
OutputTarget resolve_output(const std::string& path);

// Why a target with an error cannot be written, for "無法建立 {path}：{reason}": the system's
// reason, or for a planted entry "{entry} 是別的使用者放在大家都能寫入的資料夾裡的連結，為了安全不跟著寫入"
// ("…的管線或裝置，為了安全不寫入" for a pipe or device).
ErrorText output_refusal(const OutputTarget& target);

// True when `path` leads to the very file, pipe or terminal standard output is open on.
bool is_standard_output(const std::string& path);

// The path that writes to standard output, whatever it is open on (a file, a pipe, a terminal):
// "/dev/stdout" on POSIX systems; on Windows "<標準輸出>", a name no file can have ('<' and '>'
// are not allowed in file names), which the file writer takes as the standard output handle,
// switched to binary mode.
std::string standard_output_path();

}  // namespace lingban
