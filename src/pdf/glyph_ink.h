// Glyph outlines as PDF path operators for the vector pages, written into the page's content
// stream where the character stands, under a matrix that scales, turns and places it. A board's
// characters are mostly distinct, so one compressed stream of inline paths is smaller than a
// form object per character. Paths are in whole em units (GLYPH_EM per em, origin at the centre
// of the ink box, y downward: half a unit is a two-thousandth of the character), filled with the
// non-zero rule like the raster drawing. Nothing here fails: a character without an outline
// gives no path and is not drawn.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "raster/glyph_paths.h"

namespace lingban {

class GlyphInk {
 public:
  explicit GlyphInk(GlyphPaths& paths) : paths_(paths) {}
  // The path operators of the character (m, l, c, h, ending in a newline), made once per
  // character; null when the font has no outline for it.
  const std::string* path(uint32_t code_point);

 private:
  GlyphPaths& paths_;
  std::unordered_map<uint32_t, std::string> text_;
};

// The path operators of a glyph path in whole em units.
void append_glyph_path(std::string& out, const GlyphPaths::Path& path);

}  // namespace lingban
