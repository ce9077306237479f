#include "platform/output_target.h"

#include <windows.h>

#include <cerrno>
#include <string_view>

#include "platform/windows/wide_text.h"

namespace lingban {

namespace {

constexpr const char* STANDARD_OUTPUT = "<標準輸出>";

OutputTarget failed(int e) {
  OutputTarget t;
  t.error = e;
  return t;
}

bool ascii_iequal(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    wchar_t x = a[i], y = b[i];
    if (x >= L'A' && x <= L'Z') x = wchar_t(x - L'A' + L'a');
    if (y >= L'A' && y <= L'Z') y = wchar_t(y - L'A' + L'a');
    if (x != y) return false;
  }
  return true;
}

// The names Windows keeps for devices in every folder ("NUL", "CON", "COM1" …, also with an
// extension) and paths into the device namespace ("\\.\…").
bool names_a_device(std::wstring_view path) {
  if (path.substr(0, 4) == L"\\\\.\\") return true;
  const size_t slash = path.find_last_of(L"\\/:");
  std::wstring_view name = slash == std::wstring_view::npos ? path : path.substr(slash + 1);
  name = name.substr(0, name.find(L'.'));
  while (!name.empty() && name.back() == L' ') name.remove_suffix(1);
  for (std::wstring_view device : {L"nul", L"con", L"prn", L"aux", L"conout$"}) {
    if (ascii_iequal(name, device)) return true;
  }
  if (name.size() == 4 && (ascii_iequal(name.substr(0, 3), L"com") || ascii_iequal(name.substr(0, 3), L"lpt")) &&
      name[3] >= L'1' && name[3] <= L'9')
    return true;
  return false;
}

// The file a symbolic link (or junction) finally names, as Windows resolves it; empty when it
// cannot be opened (a dangling link).
std::wstring final_path(const std::wstring& path) {
  HANDLE h = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  std::wstring out(32768, L'\0');
  const DWORD n = ::GetFinalPathNameByHandleW(h, out.data(), DWORD(out.size()), FILE_NAME_NORMALIZED);
  ::CloseHandle(h);
  if (n == 0 || n >= out.size()) return {};
  out.resize(n);
  return out;
}

}  // namespace

std::string standard_output_path() { return STANDARD_OUTPUT; }

OutputTarget resolve_output(const std::string& path) {
  if (path.empty()) return failed(ENOENT);
  if (path == STANDARD_OUTPUT) return OutputTarget{OutputWay::WriteThrough, path, true, 0, 0, true};
  std::wstring wide = win::widen(path);
  if (names_a_device(wide)) return OutputTarget{OutputWay::WriteThrough, path, true, 0, 0};
  // A name longer than NTFS allows (255 UTF-16 units) is refused as too long, as on POSIX
  // systems; Windows itself would only say that the path was not found.
  const size_t separator = wide.find_last_of(L"\\/:");
  const size_t name_start = separator == std::wstring::npos ? 0 : separator + 1;
  if (wide.size() - name_start > 255) return failed(ENAMETOOLONG);
  DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD e = ::GetLastError();
    if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) return OutputTarget{OutputWay::Replace, path, false, 0, 0};
    return failed(win::errno_of(e));
  }
  std::string resolved = path;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    // A link: replace the file it names, as on the other systems, and keep the link.
    const std::wstring to = final_path(wide);
    if (to.empty()) return failed(ELOOP);
    wide = to;
    resolved = win::narrow(to);
    attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return OutputTarget{OutputWay::Replace, resolved, false, 0, 0};
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return failed(EISDIR);
  // The mode of a Windows file is its read-only flag: 0444 when set, else 0666.
  const unsigned mode = (attributes & FILE_ATTRIBUTE_READONLY) ? 0444u : 0666u;
  return OutputTarget{OutputWay::Replace, resolved, true, mode, 0};
}

bool is_standard_output(const std::string& path) {
  if (path == STANDARD_OUTPUT) return true;
  HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE || ::GetFileType(out) != FILE_TYPE_DISK) return false;
  HANDLE named = ::CreateFileW(win::widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION a{}, b{};
  const bool same = ::GetFileInformationByHandle(out, &a) && ::GetFileInformationByHandle(named, &b) &&
                    a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
                    a.nFileIndexLow == b.nFileIndexLow;
  ::CloseHandle(named);
  return same;
}

}  // namespace lingban
