// Temporary file names, the same on every system (stale_temp_files.h); the namespace token and
// whether a process is gone are the system's.
#include "platform/stale_temp_files.h"

#include <atomic>
#include <chrono>
#include <cstdint>

#include "platform/executable.h"

namespace lingban {

namespace {

constexpr std::string_view PREFIX = ".lingban-";
constexpr std::string_view TOKEN_MARK = "ns";
constexpr size_t TOKEN_DIGITS = 16;
constexpr std::string_view SUFFIX = ".tmp";
// Has the shape of a token, so such names still parse, but pid_namespace_token() never yields it
// and temp_file_owner() therefore never claims them.
const std::string NO_TOKEN(TOKEN_DIGITS, '0');

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(char c) { return is_digit(c) || (c >= 'a' && c <= 'f'); }

}  // namespace

std::string new_temp_file_name() {
  static std::atomic<uint64_t> counter{0};
  // The counter separates names within the process, across threads too; the clock part makes a
  // clash with a leftover from an earlier process of the same pid unlikely.
  const uint64_t n = counter.fetch_add(1);
  const auto ticks = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  // Process 4242 without a token, on its first call, might get
  // ".lingban-4242-ns0000000000000000-0-815.tmp". parse_temp_file_name() must keep accepting
  // whatever is built here, or leftovers stay for good.
  return std::string(PREFIX) + std::to_string(process_id()) + "-" + std::string(TOKEN_MARK) +
         pid_namespace_token().value_or(NO_TOKEN) + "-" + std::to_string(n) + "-" +
         std::to_string(ticks % 1000000007ULL) + std::string(SUFFIX);
}

std::optional<TempFileName> parse_temp_file_name(std::string_view name) {
  // The name must be longer than 9 + 4 characters, so prefix and suffix cannot overlap and the
  // middle is never empty.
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
  // At most 9 digits get here, so the value is at most 999999999: it fits a 32-bit long and
  // std::stol cannot throw.
  parsed.pid = std::stol(std::string(middle.substr(0, digits)));
  middle.remove_prefix(digits + 1);
  // "ns", the token and a dash.
  if (middle.size() < TOKEN_MARK.size() + TOKEN_DIGITS + 1 || middle.substr(0, TOKEN_MARK.size()) != TOKEN_MARK) {
    return std::nullopt;
  }
  middle.remove_prefix(TOKEN_MARK.size());
  for (const char c : middle.substr(0, TOKEN_DIGITS)) {
    // Capitals are refused, as the token is written in lower case and compared as text.
    if (!is_hex_digit(c)) return std::nullopt;
  }
  parsed.token = std::string(middle.substr(0, TOKEN_DIGITS));
  middle.remove_prefix(TOKEN_DIGITS);
  // The length check above asked for 2 + 16 + 1 characters, so one is still left to read here.
  if (middle[0] != '-') return std::nullopt;
  middle.remove_prefix(1);
  // At least one more character, all digits or dashes.
  if (middle.empty()) return std::nullopt;
  for (const char c : middle) {
    // The counter and the clock part are not told apart: "0-815" passes, and so does a lone "-".
    if (!is_digit(c) && c != '-') return std::nullopt;
  }
  return parsed;
}

std::optional<long> temp_file_owner(std::string_view name) {
  const std::optional<std::string> own = pid_namespace_token();
  const std::optional<TempFileName> parsed = parse_temp_file_name(name);
  // Without a token of its own the process claims nothing, not even names carrying the zeros it
  // writes itself.
  if (!own || !parsed || parsed->token != *own) return std::nullopt;
  return parsed->pid;
}

}  // namespace lingban
