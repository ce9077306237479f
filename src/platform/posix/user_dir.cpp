/*
 * Locates the user-dirs file, preferring an absolute XDG_CONFIG_HOME over .config in the home
 * folder, and leaves its text to parse_user_dir().
 */
#include <string>

#include "platform/environment.h"
#include "platform/file_io.h"
#include "platform/home_folder.h"
#include "platform/user_dirs.h"

namespace lingban {

std::optional<std::filesystem::path> user_dir(std::string_view key) {
  // A missing home is not yet a failure: an absolute XDG_CONFIG_HOME still leads to the file,
  // where absolute values work.
  const std::optional<std::filesystem::path> home = home_folder();
  std::filesystem::path config;
  const std::optional<std::string> config_home = environment_variable("XDG_CONFIG_HOME");
  if (config_home && !config_home->empty() && config_home->front() == '/') {
    config = *config_home;
  } else if (home) {
    config = *home / ".config";
  } else {
    return std::nullopt;
  }
  const std::optional<std::string> text = read_whole_file(config / "user-dirs.dirs");
  if (!text) return std::nullopt;
  return parse_user_dir(*text, key, home);
}

}  // namespace lingban
