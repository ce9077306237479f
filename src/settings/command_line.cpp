/*
 * Finds options by scanning the argument list for an exact match and hands the argument after it
 * to the shared number parsers. The typed lookups go through option_value, so a missing option and
 * a malformed number give the same empty result.
 */
#include "settings/command_line.h"

#include <algorithm>

#include "settings/number_syntax.h"

namespace lingban {

bool has_option(const std::vector<std::string>& args, std::string_view option) {
  return std::find(args.begin(), args.end(), option) != args.end();
}

std::optional<std::string> option_value(const std::vector<std::string>& args, std::string_view option) {
  const auto it = std::find(args.begin(), args.end(), option);
  // The value is taken as it stands: for "--a --b", the value of "--a" is "--b".
  if (it == args.end() || it + 1 == args.end()) return std::nullopt;
  return *(it + 1);
}

std::optional<uint64_t> option_u64(const std::vector<std::string>& args, std::string_view option) {
  const auto v = option_value(args, option);
  return v ? parse_u64(*v) : std::nullopt;
}

std::optional<uint32_t> option_u32(const std::vector<std::string>& args, std::string_view option) {
  const auto v = option_value(args, option);
  return v ? parse_u32(*v) : std::nullopt;
}

std::optional<float> option_f32(const std::vector<std::string>& args, std::string_view option) {
  const auto v = option_value(args, option);
  return v ? parse_f32(*v) : std::nullopt;
}

}  // namespace lingban
