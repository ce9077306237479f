#include "platform/temp_folder.h"

#include <windows.h>

namespace lingban {

std::filesystem::path temp_folder() {
  wchar_t buf[MAX_PATH + 2];
  const DWORD n = ::GetTempPathW(MAX_PATH + 2, buf);
  if (n == 0 || n > MAX_PATH + 1) {
    wchar_t windows[MAX_PATH];
    const UINT w = ::GetWindowsDirectoryW(windows, MAX_PATH);
    if (w == 0 || w >= MAX_PATH) return L"C:\\Windows\\Temp";
    return std::filesystem::path(std::wstring(windows, w)) / L"Temp";
  }
  std::filesystem::path p(std::wstring(buf, n));
  // GetTempPathW ends the folder with a backslash; the other systems' answer has none.
  if (p.has_relative_path() && !p.has_filename()) p = p.parent_path();
  return p;
}

}  // namespace lingban
