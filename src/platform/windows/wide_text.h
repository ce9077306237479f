// The Windows side of texts: Windows' calls take UTF-16, the program's texts are UTF-8. Only the
// files of src/platform/windows/ (and their tests) use this.
#pragma once

#include <string>
#include <string_view>

namespace lingban::win {

// UTF-8 to UTF-16; bytes that are not UTF-8 become U+FFFD.
std::wstring widen(std::string_view utf8);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string narrow(std::wstring_view utf16);

// The errno value closest to a Windows error code (GetLastError()), so that the texts of
// platform/error_text.h and the errno-returning calls read the same on both systems; EIO for
// codes without a close match.
int errno_of(unsigned long windows_error);
// errno_of(GetLastError()).
int last_errno();

}  // namespace lingban::win
