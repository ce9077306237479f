// The desktop's named user folders (documents, pictures, …) from the XDG user-dirs file
// ("$XDG_CONFIG_HOME/user-dirs.dirs", else "~/.config/user-dirs.dirs"), the same file that
// `xdg-user-dir` reads. Nothing here fails: a missing file, key or home folder gives nothing.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace lingban {

// The folder a user-dirs text names for `key` ("XDG_DOCUMENTS_DIR"): the last line
// `KEY="$HOME/..."` or `KEY="/absolute/..."`, "$HOME" replaced by `home`. Comment lines and
// malformed lines are skipped; a value naming the home folder itself ("$HOME" or "$HOME/") means
// the folder is switched off and gives nothing, as does a relative value or "$HOME" without a
// home folder. Backslash escapes inside the quotes are taken literally.
std::optional<std::filesystem::path> parse_user_dir(std::string_view text, std::string_view key,
                                                    const std::optional<std::filesystem::path>& home);

// The folder this user's user-dirs file names for `key`, whether or not it exists.
std::optional<std::filesystem::path> user_dir(std::string_view key);

}  // namespace lingban
