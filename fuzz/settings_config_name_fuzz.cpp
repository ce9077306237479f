// Fuzzes the cleaning of saved-configuration names on arbitrary bytes: the result is well-formed
// UTF-8 with no file-name-unsafe or control character, has no white space at either end, is no
// longer than three bytes per input byte, and cleaning it again changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/saved_configs.h"
#include "settings/text_syntax.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "config name: %s\n", what);
    std::abort();
  }
}

bool unsafe(uint32_t c) {
  return std::u32string_view(U"\\/:*?\"<>|").find(static_cast<char32_t>(c)) != std::u32string_view::npos ||
         c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  const std::string cleaned = lingban::clean_config_name(name);
  check(cleaned.size() <= size, "longer than the name");
  check(lingban::is_well_formed_utf8(cleaned), "not UTF-8");
  for (uint32_t cp : lingban::utf8_code_points(cleaned)) check(!unsafe(cp), "unsafe character kept");
  check(lingban::trim_unicode_space(cleaned) == cleaned, "white space at an end");
  check(lingban::clean_config_name(cleaned) == cleaned, "cleaning twice changes the name");
  return 0;
}
