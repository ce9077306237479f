/*
 * Finds the running executable through /proc and turns file times into local calendar dates.
 * Failures come back as an empty optional, except that executable_folder falls back to the current
 * folder.
 */
#include "platform/executable.h"

#include <sys/stat.h>
#include <unistd.h>

namespace lingban {

std::optional<std::filesystem::path> executable_path() {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || p.empty() || !p.is_absolute()) return std::nullopt;
  return p;
}

long process_id() { return static_cast<long>(::getpid()); }

std::filesystem::path executable_folder() {
  const std::optional<std::filesystem::path> exe = executable_path();
  if (!exe || !exe->has_parent_path()) return ".";
  return exe->parent_path();
}

std::optional<LocalDate> local_date_of(std::time_t when) {
  std::tm tm{};
  if (localtime_r(&when, &tm) == nullptr) return std::nullopt;
  // tm counts years from 1900 and months from 0: tm_year 100 with tm_mon 0 becomes year 2000,
  // month 1.
  return LocalDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

std::optional<LocalDate> file_modified_date(const std::filesystem::path& file) {
  struct stat st {};
  // stat follows links, so the date is that of the file a link points to.
  if (::stat(file.c_str(), &st) != 0) return std::nullopt;
  return local_date_of(st.st_mtime);
}

std::optional<LocalDate> executable_modified_date() {
  // /proc/self/exe follows to the executable itself even when it was moved.
  return file_modified_date("/proc/self/exe");
}

}  // namespace lingban
