#include "platform/stale_temp_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>

namespace lingban {

namespace {

constexpr std::string_view PREFIX = ".lingban-";
constexpr std::string_view SUFFIX = ".tmp";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool process_is_gone(long pid) {
  if (pid <= 0 || pid == static_cast<long>(::getpid())) return false;
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

std::string new_temp_file_name() {
  static std::atomic<uint64_t> counter{0};
  const uint64_t n = counter.fetch_add(1);
  const auto ticks = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return std::string(PREFIX) + std::to_string(::getpid()) + "-" + std::to_string(n) + "-" +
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
  const int dir_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) return 0;
  DIR* dir = ::fdopendir(dir_fd);
  if (!dir) {
    ::close(dir_fd);
    return 0;
  }
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::optional<long> owner = temp_file_owner(entry->d_name);
    if (!owner || !process_is_gone(*owner)) continue;
    struct stat st {};
    if (::fstatat(dir_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlinkat(dir_fd, entry->d_name, 0) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

}  // namespace lingban
