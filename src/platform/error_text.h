// Traditional Chinese texts for the system's error numbers, for messages the user reads.
#pragma once

#include <string>
#include <system_error>

namespace lingban {

// The one shape of a call that can fail in a way the user causes or must hear about (see
// docs/conventions.md): it returns an ErrorText, empty on success, else one line of Traditional
// Chinese for the status line or the report, and is marked [[nodiscard]]. A call that also hands
// back a value returns a small record with the value and an `error` field of this type.
using ErrorText = std::string;

// "沒有權限（錯誤 13）" and the like; unknown numbers keep the system's own wording.
std::string error_text(int errno_value);
std::string error_text(const std::error_code& ec);

}  // namespace lingban
