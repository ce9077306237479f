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

// The folder this user's user-dirs file names for `key`, whether or not it exists. On Windows the
// keys name Windows' own known folders instead (XDG_DOCUMENTS_DIR: Documents, XDG_PICTURES_DIR:
// Pictures, XDG_DESKTOP_DIR: the desktop, XDG_DOWNLOAD_DIR: Downloads, XDG_MUSIC_DIR: Music,
// XDG_VIDEOS_DIR: Videos); other keys give nothing.
std::optional<std::filesystem::path> user_dir(std::string_view key);

}  // namespace lingban
