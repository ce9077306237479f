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

constexpr std::string_view PREFIX = ".lingban-";
constexpr std::string_view TOKEN_MARK = "ns";
constexpr size_t TOKEN_DIGITS = 16;
constexpr std::string_view SUFFIX = ".tmp";
const std::string NO_TOKEN(TOKEN_DIGITS, '0');

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(char c) { return is_digit(c) || (c >= 'a' && c <= 'f'); }

bool process_is_gone(long pid) {
  if (pid <= 0 || pid == static_cast<long>(::getpid())) return false;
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
  if (h == 0) h = 1;
  char text[TOKEN_DIGITS + 1];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return std::string(text, TOKEN_DIGITS);
}

}  // namespace

std::optional<std::string> pid_namespace_token() {
  static const std::optional<std::string> token = compute_token();
  return token;
}

std::string new_temp_file_name() {
  static std::atomic<uint64_t> counter{0};
  const uint64_t n = counter.fetch_add(1);
  const auto ticks = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return std::string(PREFIX) + std::to_string(::getpid()) + "-" + std::string(TOKEN_MARK) +
         pid_namespace_token().value_or(NO_TOKEN) + "-" + std::to_string(n) + "-" +
         std::to_string(ticks % 1000000007ULL) + std::string(SUFFIX);
}

std::optional<TempFileName> parse_temp_file_name(std::string_view name) {
  if (name.size() <= PREFIX.size() + SUFFIX.size() || name.substr(0, PREFIX.size()) != PREFIX ||
      name.substr(name.size() - SUFFIX.size()) != SUFFIX) {
    return std::nullopt;
  }
  std::string_view middle = name.substr(PREFIX.size(), name.size() - PREFIX.size() - SUFFIX.size());
  size_t digits = 0;
  while (digits < middle.size() && is_digit(middle[digits])) ++digits;
  // The pid and a dash.
  if (digits == 0 || digits > 9 || digits >= middle.size() || middle[digits] != '-') return std::nullopt;
  TempFileName parsed;
  parsed.pid = std::stol(std::string(middle.substr(0, digits)));
  middle.remove_prefix(digits + 1);
  // "ns", the token and a dash.
  if (middle.size() < TOKEN_MARK.size() + TOKEN_DIGITS + 1 || middle.substr(0, TOKEN_MARK.size()) != TOKEN_MARK) {
    return std::nullopt;
  }
  middle.remove_prefix(TOKEN_MARK.size());
  for (const char c : middle.substr(0, TOKEN_DIGITS)) {
    if (!is_hex_digit(c)) return std::nullopt;
  }
  parsed.token = std::string(middle.substr(0, TOKEN_DIGITS));
  middle.remove_prefix(TOKEN_DIGITS);
  if (middle[0] != '-') return std::nullopt;
  middle.remove_prefix(1);
  // At least one more character, all digits or dashes.
  if (middle.empty()) return std::nullopt;
  for (const char c : middle) {
    if (!is_digit(c) && c != '-') return std::nullopt;
  }
  return parsed;
}

std::optional<long> temp_file_owner(std::string_view name) {
  const std::optional<std::string> own = pid_namespace_token();
  const std::optional<TempFileName> parsed = parse_temp_file_name(name);
  if (!own || !parsed || parsed->token != *own) return std::nullopt;
  return parsed->pid;
}

int remove_stale_temp_files(const std::filesystem::path& folder) {
  if (!pid_namespace_token()) return 0;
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
