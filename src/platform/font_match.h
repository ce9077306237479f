// The system font service: which installed face the system would use for a family name.
// On this platform it is fontconfig; callers never see its types.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lingban {

struct FontMatch {
  std::string file;                   // the font file the system chose
  int index = 0;                      // face index inside a collection (.ttc)
  std::vector<std::string> families;  // every family name of that face, localized ones included
  bool embolden = false;              // the face lacks the requested weight: thicken it yourself
};

// The face the system would use for `family` at the OpenType `weight` (400 normal, 700 bold).
// The system substitutes silently: the chosen face may have a different family, which the caller
// must check. nullopt only when the font service itself is unusable.
std::optional<FontMatch> match_font_family(std::string_view family, int weight);

// The face for the window's own Chinese text: the first installed of Noto Sans CJK TC and
// AR PL UMing TW, otherwise any face that covers Traditional Chinese (zh-tw).
std::optional<FontMatch> find_interface_font();

}  // namespace lingban
