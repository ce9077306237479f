#include "platform/stale_temp_files.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdint>

#include "platform/windows/wide_text.h"

namespace lingban {

namespace {

constexpr std::string_view PREFIX = ".lingban-";
constexpr std::string_view SUFFIX = ".tmp";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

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

std::string new_temp_file_name() {
  static std::atomic<uint64_t> counter{0};
  const uint64_t n = counter.fetch_add(1);
  const auto ticks = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return std::string(PREFIX) + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(n) + "-" +
         std::to_string(ticks % 1000000007ULL) + std::string(SUFFIX);
}

std::optional<long> temp_file_owner(std::string_view name) {
  if (name.size() <= PREFIX.size() + SUFFIX.size() || name.substr(0, PREFIX.size()) != PREFIX ||
      name.substr(name.size() - SUFFIX.size()) != SUFFIX) {
    return std::nullopt;
  }
  const std::string_view middle = name.substr(PREFIX.size(), name.size() - PREFIX.size() - SUFFIX.size());
  size_t digits = 0;
  while (digits < middle.size() && is_digit(middle[digits])) ++digits;
  // The pid, a dash, then at least one more character, all digits or dashes.
  if (digits == 0 || digits > 9 || digits + 1 >= middle.size() || middle[digits] != '-') return std::nullopt;
  for (char c : middle.substr(digits + 1)) {
    if (!is_digit(c) && c != '-') return std::nullopt;
  }
  return std::stol(std::string(middle.substr(0, digits)));
}

int remove_stale_temp_files(const std::filesystem::path& folder) {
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
