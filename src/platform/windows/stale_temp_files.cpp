#include "platform/stale_temp_files.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/windows/wide_text.h"

namespace lingban {

namespace {

// Whether the process with this id has ended: Windows knows no such process any more, or it is
// kept only as a handle someone holds and has an exit code.
bool process_is_gone(long pid) {
  if (pid <= 0 || static_cast<DWORD>(pid) == ::GetCurrentProcessId()) return false;
  HANDLE h = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (h == nullptr) return ::GetLastError() == ERROR_INVALID_PARAMETER;  // denied: it runs
  DWORD code = 0;
  const bool ended = ::GetExitCodeProcess(h, &code) && code != STILL_ACTIVE;
  ::CloseHandle(h);
  return ended;
}

}  // namespace

// Windows has no PID namespaces: one numbering per computer. The token tells computers apart
// (a folder shared over the network): a hash of the computer's name.
std::optional<std::string> pid_namespace_token() {
  static const std::optional<std::string> token = []() -> std::optional<std::string> {
    wchar_t name[256];
    DWORD n = 256;
    if (!::GetComputerNameExW(ComputerNamePhysicalDnsFullyQualified, name, &n) || n == 0) return std::nullopt;
    uint64_t h = 14695981039346656037ULL;  // FNV-1a, 64 bits
    for (const char c : win::narrow(std::wstring(name, n))) {
      h ^= static_cast<unsigned char>(c);
      h *= 1099511628211ULL;
    }
    if (h == 0) h = 1;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return std::string(text, 16);
  }();
  return token;
}

int remove_stale_temp_files(const std::filesystem::path& folder) {
  if (!pid_namespace_token()) return 0;
  const std::wstring pattern = (folder / L".lingban-*.tmp").wstring();
  WIN32_FIND_DATAW found{};
  HANDLE h = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (h == INVALID_HANDLE_VALUE) return 0;
  int removed = 0;
  do {
    // Regular files only: never a folder, nor a link that would lead elsewhere.
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE))
      continue;
    const std::optional<long> owner = temp_file_owner(win::narrow(found.cFileName));
    if (!owner || !process_is_gone(*owner)) continue;
    if (::DeleteFileW((folder / found.cFileName).c_str())) ++removed;
  } while (::FindNextFileW(h, &found));
  ::FindClose(h);
  return removed;
}

}  // namespace lingban
