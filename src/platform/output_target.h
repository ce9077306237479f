// Where the bytes written to an output path really go. A regular file (or a missing one) is
// replaced through a temporary file; a symbolic link is followed, so the file it points to is
// replaced (or created, for a dangling link) and the link stays; anything else that exists and is
// not a folder (a device such as /dev/null or /dev/full, a pipe, /dev/stdout) is written straight
// into, as cp does. On Windows the devices are the reserved names (NUL, CON, COM1 …) and paths
// under \\.\; the mode of an existing file is 0444 when it is read-only, else 0666.
#pragma once

#include <string>

namespace lingban {

enum class OutputWay : unsigned char { Replace, WriteThrough };

struct OutputTarget {
  OutputWay way = OutputWay::Replace;
  // Replace: the file to replace or create, links resolved; WriteThrough: the path to open.
  std::string path;
  bool exists = false;  // Replace: a regular file is there now
  unsigned mode = 0;    // its permission bits when it exists
  // 0, or the errno that forbids writing at all: EISDIR for a folder, ELOOP for a loop of links,
  // ENOENT for an empty path, or the failure of examining the path.
  int error = 0;
};

// Examines `path` (no file is opened or changed).
OutputTarget resolve_output(const std::string& path);

}  // namespace lingban
