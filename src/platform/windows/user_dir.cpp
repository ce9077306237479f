/*
 * Answers XDG user-folder keys with the matching Windows known folder, found by an exact,
 * case-sensitive search of a fixed table.
 */
#include "platform/user_dirs.h"

#include <windows.h>
#include <knownfolders.h>

#include "platform/windows/known_folder.h"

namespace lingban {

std::optional<std::filesystem::path> user_dir(std::string_view key) {
  struct Known {
    std::string_view key;
    const GUID* id;
  };
  static const Known KNOWN[] = {
      {"XDG_DOCUMENTS_DIR", &FOLDERID_Documents}, {"XDG_PICTURES_DIR", &FOLDERID_Pictures},
      {"XDG_DESKTOP_DIR", &FOLDERID_Desktop},     {"XDG_DOWNLOAD_DIR", &FOLDERID_Downloads},
      {"XDG_MUSIC_DIR", &FOLDERID_Music},         {"XDG_VIDEOS_DIR", &FOLDERID_Videos},
  };
  for (const Known& k : KNOWN) {
    // A listed key can still give nothing, when Windows has no path for its folder.
    if (k.key == key) return win::known_folder(*k.id);
  }
  return std::nullopt;
}

}  // namespace lingban
