// The font and word library the tests that build real boards share: AR PL UKai TW under its
// display name 標楷體 and the built-in word sources, each loaded once per test program.
#pragma once

#include "gen/word_library.h"
#include "raster/glyph_rasterizer.h"

namespace lingban::test {

inline const FontHandle& kai_font() {
  static const FontHandle font = load_font("標楷體").rasterizer;
  return font;
}

inline const WordLibrary& builtin_words() {
  static const WordLibrary words = builtin_word_sources();
  return words;
}

}  // namespace lingban::test
