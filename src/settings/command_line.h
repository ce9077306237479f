// Option lookup on the command line, shared by batch export (main/) and the window's start-up
// options (app/). Nothing here fails: an absent or invalid value is "nothing".
//
// `args` everywhere is the command line without argument 0 (the program path). Every option
// test compares whole arguments, case-sensitively. An option that takes a value uses the
// argument right after its first occurrence; as the last argument it counts as absent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lingban {

// True when some argument equals `option`.
bool has_option(const std::vector<std::string>& args, std::string_view option);
// The argument after the first occurrence of `option`, or nothing.
std::optional<std::string> option_value(const std::vector<std::string>& args, std::string_view option);
// The option's value read with the program's number syntax; nothing when absent or invalid.
std::optional<uint64_t> option_u64(const std::vector<std::string>& args, std::string_view option);
std::optional<uint32_t> option_u32(const std::vector<std::string>& args, std::string_view option);
std::optional<float> option_f32(const std::vector<std::string>& args, std::string_view option);

}  // namespace lingban
