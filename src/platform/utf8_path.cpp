/*
 * Converts by way of char8_t, which std::filesystem takes as UTF-8 whatever the narrow encoding
 * is.
 */
#include "platform/utf8_path.h"

namespace lingban {

std::filesystem::path path_from_utf8(std::string_view text) {
  return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

std::string utf8_of(const std::filesystem::path& path) {
  const std::u8string u = path.u8string();
  // Each char8_t becomes one char, so the bytes stay the same.
  return std::string(u.begin(), u.end());
}

}  // namespace lingban
