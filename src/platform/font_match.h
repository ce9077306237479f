// The system font service: which installed face the system would use for a family name.
// fontconfig on Linux, GDI on Windows; callers never see their types.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lingban {

struct FontMatch {
  // The font file the system chose. On Windows GDI hands over the font's bytes instead (below);
  // then this is the face name GDI chose, for messages only.
  std::string file;
  // The whole font file (a whole collection for a .ttc) when the system gives bytes rather than
  // a file (Windows' GetFontData), so that FreeType draws from exactly the bytes the system
  // chose; null when `file` is to be read.
  std::shared_ptr<const std::vector<unsigned char>> bytes;
  int index = 0;                      // face index inside a collection (.ttc)
  std::vector<std::string> families;  // every family name of that face, localized ones included
  bool embolden = false;              // the face lacks the requested weight: thicken it yourself
};

// The face the system would use for `family` at the OpenType `weight` (400 normal, 700 bold).
// The system substitutes silently: the chosen face may have a different family, which the caller
// must check (on Windows the families are those of the face GetTextFaceW names, read from its
// name table). nullopt only when the font service itself is unusable (on Windows also when GDI
// has no outline face at all to offer).
std::optional<FontMatch> match_font_family(std::string_view family, int weight);

// The face for the window's own Chinese text: the first installed of Noto Sans CJK TC and
// AR PL UMing TW (on Windows first Microsoft JhengHei and PMingLiU), otherwise any face that
// covers Traditional Chinese (zh-tw; on Windows the Big5 character set).
std::optional<FontMatch> find_interface_font();

// The folder of the fonts installed for every user: %WINDIR%\Fonts on Windows,
// /usr/share/fonts elsewhere.
std::filesystem::path system_fonts_folder();

}  // namespace lingban
