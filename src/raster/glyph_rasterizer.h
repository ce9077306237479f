// The board font: an installed Chinese font opened by display name, answering whether it has a
// glyph for a code point and handing out vector outlines (1024 units per em, centred on the ink
// box, y downward). One loaded font is shared between the window thread and the export thread.
// A character the board font lacks is drawn from the first font of a same-style fallback list
// that has it (opened on first need), at the same size and position.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gen/has_glyph.h"
#include "raster/glyph_outline.h"

namespace lingban {

inline constexpr int FONT_WEIGHT_NORMAL = 400;
inline constexpr int FONT_WEIGHT_BOLD = 700;

// One row of the font list: the name the user sees, the families that may serve it in order
// (the Windows face first, then the faces found on Linux desktops), and the weight.
struct FontNameRow {
  std::string_view display_name;
  std::array<std::string_view, 2> faces;
  int weight;
};

// The five common Traditional Chinese fonts; also the fallback chain, in this order.
inline constexpr std::array<FontNameRow, 5> FONT_NAME_TABLE = {{
    {"標楷體", {"DFKai-SB", "AR PL UKai TW"}, FONT_WEIGHT_NORMAL},
    {"微軟正黑體 粗", {"Microsoft JhengHei", "Noto Sans CJK TC"}, FONT_WEIGHT_BOLD},
    {"微軟正黑體", {"Microsoft JhengHei", "Noto Sans CJK TC"}, FONT_WEIGHT_NORMAL},
    {"細明體", {"MingLiU", "AR PL UMing TW"}, FONT_WEIGHT_NORMAL},
    {"新細明體", {"PMingLiU", "Noto Serif CJK TC"}, FONT_WEIGHT_NORMAL},
}};

// One entry of a fallback list: the name the user is told, and the families that make it up
// (全字庫正楷體 is three families: the common characters, extension B and the plane-15 additions).
struct FallbackFontRow {
  std::string_view display_name;
  std::array<std::string_view, 3> families;  // empty entries unused
};

// The fallback lists, in the order they are tried: one for Kai faces, one for Ming/Sung faces
// (also used for the sans faces, after Noto Sans CJK TC).
inline constexpr std::array<FallbackFontRow, 3> KAI_FALLBACK_FONTS = {{
    {"全字庫正楷體", {"TW-Kai", "TW-Kai-Ext-B", "TW-Kai-Plus"}},
    {"AR PL UKai", {"AR PL UKai TW MBE", "AR PL UKai TW", ""}},
    {"Noto Serif CJK TC", {"Noto Serif CJK TC", "", ""}},
}};
inline constexpr std::array<FallbackFontRow, 3> SUNG_FALLBACK_FONTS = {{
    {"全字庫正宋體", {"TW-Sung", "TW-Sung-Ext-B", "TW-Sung-Plus"}},
    {"AR PL UMing", {"AR PL UMing TW MBE", "AR PL UMing TW", ""}},
    {"Noto Serif CJK TC", {"Noto Serif CJK TC", "", ""}},
}};
inline constexpr FallbackFontRow SANS_FALLBACK_FONT = {"Noto Sans CJK TC", {"Noto Sans CJK TC", "", ""}};

// The fallback list for a board face (the family FreeType opened): the Kai list for a face whose
// name has "Kai" in it, Noto Sans CJK TC and then the Sung list for a sans face ("Sans", "Hei"
// in its name), the Sung list for every other face.
std::vector<FallbackFontRow> fallback_fonts_for(std::string_view face);

// An opened font with its two caches. Create it with `create_face` or `load_font`; share it
// through std::shared_ptr. Every member function is safe to call from several threads at once.
class GlyphRasterizer {
 public:
  GlyphRasterizer(const GlyphRasterizer&) = delete;
  GlyphRasterizer& operator=(const GlyphRasterizer&) = delete;
  ~GlyphRasterizer();

  // Whether the font itself has a glyph for the code point (any plane); fallback fonts do not
  // count. The word library and the common characters use only what this answers true for.
  bool has_glyph(uint32_t code_point) const;
  // The glyph's outline, or nullopt for a code point without a glyph or without ink (a space).
  // A code point the font lacks comes from the first fallback font that has it.
  std::optional<GlyphOutline> outline(uint32_t code_point) const;
  // The same outline without copying it (null when absent); it stays valid while held.
  std::shared_ptr<const GlyphOutline> shared_outline(uint32_t code_point) const;

  // Who draws the code point: empty when the font itself has it; otherwise the display name of
  // the first fallback font that has it, or nullopt when no font has it. The first call for a
  // missing character opens the fallback fonts that are installed (those that are not are
  // skipped).
  std::optional<std::string> fallback_for(uint32_t code_point) const;
  // Whether the font or one of its fallback fonts has a glyph for the code point.
  bool can_draw(uint32_t code_point) const { return fallback_for(code_point).has_value(); }

  // The family the font service actually opened, as it names it (e.g. "AR PL UKai TW").
  const std::string& face() const { return face_; }
  // Where the face came from: file and index inside a collection.
  const std::string& file() const { return file_; }
  int face_index() const { return face_index_; }
  // True when the requested weight was missing and the outlines are thickened instead.
  bool emboldened() const { return embolden_; }

  // Number of glyph lookups and glyph loads made in the font file so far (cache misses only).
  uint64_t font_calls() const { return font_calls_.load(std::memory_order_relaxed); }

 private:
  struct Face;  // the font file, its library and the lock that guards both
  friend struct FaceOpener;
  GlyphRasterizer(std::unique_ptr<Face> face, std::string face_name, std::string file, int index,
                  bool embolden);
  // Glyph index for the code point (0 when none), through the has-glyph cache.
  uint32_t glyph_index(uint32_t code_point) const;
  std::shared_ptr<const GlyphOutline> load_outline(uint32_t glyph) const;
  // The first fallback font with a glyph for the code point and its list entry; null when none.
  struct Fallback;
  const Fallback* fallback_with(uint32_t code_point) const;

  std::unique_ptr<Face> face_lock_and_file_;
  std::string face_;
  std::string file_;
  int face_index_ = 0;
  bool embolden_ = false;

  mutable std::mutex glyph_mutex_;
  mutable std::unordered_map<uint32_t, uint32_t> glyph_cache_;  // code point -> glyph index, 0 = none
  mutable std::mutex outline_mutex_;
  mutable std::unordered_map<uint32_t, std::shared_ptr<const GlyphOutline>> outline_cache_;  // null = none
  mutable std::atomic<uint64_t> font_calls_{0};
  mutable std::once_flag fallbacks_opened_;
  mutable std::vector<Fallback> fallbacks_;  // written once, under fallbacks_opened_
};

using FontHandle = std::shared_ptr<const GlyphRasterizer>;

// Result of `create_face`: the font, or an error text for the user (then `font` is null).
struct FaceResult {
  FontHandle font;
  std::string error;
};

// Opens the first of `faces` that the system really has and that has Chinese glyphs (靈 or 的).
// A face is accepted when the family the font service chose (any of its names) equals one of
// `faces` ignoring ASCII case, or equals `display_name` cut before " 粗". Errors:
// "這台電腦沒有安裝「{}」字型" (display name cut before " 粗"), "字型「{}」沒有中文字" (face),
// "無法建立字型 {}" (face), "無法建立繪圖環境".
FaceResult create_face(std::string_view display_name, std::span<const std::string_view> faces,
                       int weight);
FaceResult create_face(std::string_view display_name, std::string_view face, int weight);

// A font opened for a display name.
struct LoadedFont {
  FontHandle rasterizer;
  std::string display_name;     // the name in use: the requested one, or the fallback row's
  std::string face;             // the family actually opened (rasterizer->face())
  std::string fallback_reason;  // why the requested name was not used; empty when it was
};

// Opens the font for a display name (table row or any installed family name); when it cannot be
// used, the first row of FONT_NAME_TABLE that loads, with the failure as the fallback reason.
// An empty name goes straight to the chain with no reason. When nothing loads the program stops
// with "這台電腦找不到任何中文字型（標楷體、正黑體、細明體都沒有）".
LoadedFont load_font(std::string_view display_name);
// The same, but nullopt instead of stopping the program.
std::optional<LoadedFont> try_load_font(std::string_view display_name);

inline constexpr std::string_view NO_CHINESE_FONT_MESSAGE =
    "這台電腦找不到任何中文字型（標楷體、正黑體、細明體都沒有）";

// The has-glyph query as the generator takes it. The first form keeps the font alive; the
// second borrows it (the font must outlive the query).
HasGlyph has_glyph_query(FontHandle font);
HasGlyph has_glyph_query(const GlyphRasterizer& font);
// The query for what the user typed (fixed words, circle texts, corners): true when the font or
// one of its fallback fonts can draw the character. Borrows the font.
HasGlyph can_draw_query(const GlyphRasterizer& font);

// The lines that tell the user which typed characters came from a fallback font and which no
// font has, in the order the characters first occur in `typed` (each character once):
// "「𨋢𠀋」取自「全字庫正楷體」字型" per fallback font, and "「{}」沒有任何字型有，已略過" per
// character no font has. Characters the board font has, white space and control characters
// are not named. Empty when there is nothing to tell.
std::vector<std::string> fallback_notes(const GlyphRasterizer& font, std::string_view typed);

// Test seam: while an instance lives, `create_face` treats this display name as not installed
// (whatever faces it is asked for), so a row of the font table can be made to fail.
class ScopedUnloadableFont {
 public:
  explicit ScopedUnloadableFont(std::string display_name);
  ~ScopedUnloadableFont();
  ScopedUnloadableFont(const ScopedUnloadableFont&) = delete;
  ScopedUnloadableFont& operator=(const ScopedUnloadableFont&) = delete;

 private:
  std::string name_;
};

}  // namespace lingban
