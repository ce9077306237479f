/*
 * Takes the home folder from the HOME variable alone.
 */
#include "platform/home_folder.h"

#include <cstdlib>

namespace lingban {

std::optional<std::filesystem::path> home_folder() {
  const char* home = std::getenv("HOME");
  // An empty or relative value counts as unset.
  if (!home || *home != '/') return std::nullopt;
  return std::filesystem::path(home);
}

}  // namespace lingban
