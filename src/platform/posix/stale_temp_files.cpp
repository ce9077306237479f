/*
 * Deletes temporary files whose writer has ended, and computes the token that makes a pid
 * comparable. remove_stale_temp_files() walks one folder without descending: temp_file_owner()
 * passes only names bearing this process's token, process_is_gone() asks the system about the pid,
 * and only a regular file is then unlinked.
 */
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
#include <cstdio>

#include "platform/file_io.h"

namespace lingban {

namespace {

bool process_is_gone(long pid) {
  // kill() takes zero and negative numbers as process groups, so they must not reach it.
  if (pid <= 0 || pid == static_cast<long>(::getpid())) return false;
  // Signal 0 only tests for existence. EPERM means the process lives under another user, so ESRCH
  // alone counts as gone.
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// FNV-1a, 64 bits.
uint64_t hash_text(std::string_view text) {
  uint64_t h = 14695981039346656037ULL;
  for (const char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ULL;
  }
  return h;
}

std::optional<std::string> compute_token() {
  const std::optional<std::string> boot = read_whole_file("/proc/sys/kernel/random/boot_id");
  struct stat ns {};
  if (!boot || boot->empty() || ::stat("/proc/self/ns/pid", &ns) != 0) return std::nullopt;
  uint64_t h = hash_text(*boot + "|" + std::to_string(ns.st_dev) + "|" + std::to_string(ns.st_ino));
  // All zeros marks a name written without a token, so a real token must differ from it.
  if (h == 0) h = 1;
  char text[17];  // 16 hexadecimal digits
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return std::string(text, 16);
}

}  // namespace

std::optional<std::string> pid_namespace_token() {
  static const std::optional<std::string> token = compute_token();
  return token;
}

int remove_stale_temp_files(const std::filesystem::path& folder) {
  if (!pid_namespace_token()) return 0;
  const int dir_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) return 0;
  // On success the stream owns dir_fd and closedir() closes it; only the failure branch closes it
  // directly.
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
