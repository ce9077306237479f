/*
 * Asks the shell for a known folder's path, and tests whether one path lies within another by
 * comparing their text, without touching the disk.
 */
#include "platform/windows/known_folder.h"

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <cwctype>

namespace lingban::win {

std::optional<std::filesystem::path> known_folder(const GUID& id) {
  PWSTR found = nullptr;
  std::optional<std::filesystem::path> out;
  // The shell's buffer has to be freed even when the call fails; freeing null does nothing.
  if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &found)) && found != nullptr && *found != L'\0')
    out = std::filesystem::path(found);
  ::CoTaskMemFree(found);
  return out;
}

bool is_inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  const auto lower = [](const std::filesystem::path& p) {
    std::wstring s = p.lexically_normal().wstring();
    for (wchar_t& c : s) {
      if (c == L'/') c = L'\\';
      if (c >= L'A' && c <= L'Z') c = wchar_t(c - L'A' + L'a');
    }
    while (s.size() > 3 && s.back() == L'\\') s.pop_back();
    return s;
  };
  const std::wstring p = lower(path), f = lower(folder);
  if (f.empty() || p.size() < f.size() || p.compare(0, f.size(), f) != 0) return false;
  return p.size() == f.size() || p[f.size()] == L'\\' || f.back() == L'\\';
}

}  // namespace lingban::win
