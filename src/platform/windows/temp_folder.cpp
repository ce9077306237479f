#include "platform/temp_folder.h"

#include <windows.h>

#include <random>
#include <string>

#include "platform/utf8_path.h"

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

PrivateTempFolder::~PrivateTempFolder() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

// The user's temporary folder on Windows is the user's own (under the profile, its access list
// shut to other users); a name made of random letters that nobody holds yet is the rest of what
// mkdtemp gives.
ErrorText PrivateTempFolder::make(const std::string& prefix) {
  const std::filesystem::path parent = temp_folder();
  std::random_device device;
  std::mt19937_64 random(device() ^ (uint64_t(::GetCurrentProcessId()) << 32) ^ ::GetTickCount64());
  constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  DWORD error = ERROR_ALREADY_EXISTS;
  for (int attempt = 0; attempt < 100 && error == ERROR_ALREADY_EXISTS; ++attempt) {
    std::string name = prefix;
    for (int i = 0; i < 6; ++i) name += letters[random() % (sizeof letters - 1)];
    const std::filesystem::path folder = parent / path_from_utf8(name);
    if (::CreateDirectoryW(folder.c_str(), nullptr)) {
      if (!path_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
      }
      path_ = folder;
      return {};
    }
    error = ::GetLastError();
  }
  return "無法建立暫存資料夾 " + utf8_of(parent) + "：" + error_text(std::error_code(int(error), std::system_category()));
}

}  // namespace lingban
