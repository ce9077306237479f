/*
 * Locates the running program and turns file times into local calendar dates. The executable's
 * date passes from executable_path through file_modified_date, time_of and local_date_of; a failed
 * system call on the way yields an empty optional.
 */
#include "platform/executable.h"

#include <windows.h>

#include <string>

namespace lingban {

namespace {

// Seconds between 1601-01-01 (FILETIME's epoch) and 1970-01-01 (time_t's).
constexpr long long EPOCH_DIFFERENCE_S = 11644473600LL;

std::time_t time_of(const FILETIME& ft) {
  const unsigned long long ticks = (static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  // Ticks are 100 ns each: 116444736000000000 of them make 11644473600 s, hence time_t 0.
  return static_cast<std::time_t>(static_cast<long long>(ticks / 10000000ULL) - EPOCH_DIFFERENCE_S);
}

}  // namespace

std::optional<std::filesystem::path> executable_path() {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), DWORD(buf.size()));
    if (n == 0) return std::nullopt;
    // A truncated path returns n equal to the buffer size, so only a smaller n is complete;
    // retries double 260 up to 33280.
    if (n < buf.size()) {
      buf.resize(n);
      break;
    }
    if (buf.size() >= 32768) return std::nullopt;
    buf.resize(buf.size() * 2);
  }
  std::filesystem::path p(buf);
  if (!p.is_absolute()) return std::nullopt;
  return p;
}

long process_id() { return static_cast<long>(::GetCurrentProcessId()); }

std::filesystem::path executable_folder() {
  const std::optional<std::filesystem::path> exe = executable_path();
  // An unknown path falls back to the current folder, so callers have no failure to handle.
  if (!exe || !exe->has_parent_path()) return L".";
  return exe->parent_path();
}

std::optional<LocalDate> local_date_of(std::time_t when) {
  std::tm tm{};
  if (::localtime_s(&tm, &when) != 0) return std::nullopt;
  // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
  return LocalDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

std::optional<LocalDate> file_modified_date(const std::filesystem::path& file) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  return local_date_of(time_of(data.ftLastWriteTime));
}

std::optional<LocalDate> executable_modified_date() {
  const std::optional<std::filesystem::path> exe = executable_path();
  if (!exe) return std::nullopt;
  return file_modified_date(*exe);
}

}  // namespace lingban
