// Opening a file with the program the desktop associates with it.
#pragma once

#include <chrono>
#include <filesystem>

#include "platform/error_text.h"

namespace lingban {

// Starts `xdg-open <file>` (an argument vector, never a shell line) and waits up to `wait` for
// it to finish. On Windows it asks ShellExecuteW to "open" the file, which returns once the
// associated program started or could not be found, whatever `wait` says. Empty on success, else the error text (Traditional Chinese) when the opener
// cannot be started or reports that nothing could open the file. An opener still running after
// `wait` has found a program and counts as success; it is reaped in the background. With a zero
// wait only a failure to start is reported, which suits a caller on the window's thread.
[[nodiscard]] ErrorText open_with_desktop_app(const std::filesystem::path& file,
                                             std::chrono::milliseconds wait = std::chrono::milliseconds(3000));

}  // namespace lingban
