#include "platform/big5_text.h"

#include <windows.h>

#include <climits>

#include "platform/windows/wide_text.h"

namespace lingban {

namespace {
constexpr UINT BIG5_CODE_PAGE = 950;
}

std::optional<std::string> big5_to_utf8(std::string_view bytes) {
  if (bytes.empty()) return std::string();
  if (bytes.size() > size_t(INT_MAX)) return std::nullopt;
  // MB_ERR_INVALID_CHARS: a byte pair outside the code page fails the call instead of becoming
  // a default character.
  const int n = ::MultiByteToWideChar(BIG5_CODE_PAGE, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()),
                                      nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring wide(size_t(n), L'\0');
  if (::MultiByteToWideChar(BIG5_CODE_PAGE, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()), wide.data(),
                            n) != n) {
    return std::nullopt;
  }
  return win::narrow(wide);
}

}  // namespace lingban
