#include "platform/home_folder.h"

#include "platform/environment.h"
#include "platform/utf8_path.h"

namespace lingban {

std::optional<std::filesystem::path> home_folder() {
  // %USERPROFILE% (C:\Users\name) is what Windows calls the user's home.
  const std::optional<std::string> home = environment_variable("USERPROFILE");
  if (!home || home->empty()) return std::nullopt;
  std::filesystem::path p = path_from_utf8(*home);
  if (!p.is_absolute()) return std::nullopt;
  return p;
}

}  // namespace lingban
