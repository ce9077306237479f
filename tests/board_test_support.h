// The font and word library the tests that build real boards share: AR PL UKai TW under its
// display name 標楷體 and the built-in word sources, each loaded once per test program.
#pragma once

#include "gen/word_library.h"
#include "layout/placement.h"
#include "platform/display.h"
#include "raster/glyph_rasterizer.h"
#include "settings/board_settings.h"

namespace lingban::test {

inline const FontHandle& kai_font() {
  static const FontHandle font = load_font("標楷體").rasterizer;
  return font;
}

inline const WordLibrary& builtin_words() {
  static const WordLibrary words = builtin_word_sources();
  return words;
}

// The board of `s` in its own mode, with the shared font and word library.
inline Board board_for(const BoardSettings& s) {
  return place_board(s, s.mode, builtin_words(), has_glyph_query(*kai_font()), screen_px_per_mm());
}

}  // namespace lingban::test
