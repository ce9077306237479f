// Traditional Chinese texts for the system's error numbers, for messages the user reads.
#pragma once

#include <string>
#include <system_error>

namespace lingban {

// "沒有權限（錯誤 13）" and the like; unknown numbers keep the system's own wording.
std::string error_text(int errno_value);
std::string error_text(const std::error_code& ec);

}  // namespace lingban
