/*
 * Builds BoardStyle values, either fixed black on white or from a table of five themes; bold and
 * strength are stored as given and clamped when drawn.
 */
#include "raster/board_style.h"

namespace lingban {

BoardStyle paper_style(float bold) {
  BoardStyle s;
  s.bold = bold;
  s.paper_strength = 1;
  s.paper = {255, 255, 255};
  s.ink = {0, 0, 0};
  s.accent = {0, 0, 0};
  s.centre_ink = {255, 255, 255};
  return s;
}

BoardStyle screen_style(uint32_t theme, float bold, float paper_strength) {
  struct Theme {
    Rgb paper, ink, accent, centre_ink;
  };
  // In every row but the first, centre_ink equals paper, so at full strength the centre character
  // looks cut out of its disc.
  static constexpr Theme THEMES[5] = {
      {{0, 0, 0}, {232, 196, 120}, {150, 26, 26}, {255, 224, 150}},
      {{255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}},
      {{0, 0, 0}, {235, 235, 235}, {235, 235, 235}, {0, 0, 0}},
      {{10, 20, 46}, {236, 236, 246}, {205, 172, 92}, {10, 20, 46}},
      {{72, 8, 10}, {250, 212, 122}, {250, 212, 122}, {72, 8, 10}},
  };
  // The bound here must match the length of THEMES.
  const Theme& t = THEMES[theme < 5 ? theme : 0];
  BoardStyle s;
  s.bold = bold;
  s.paper_strength = paper_strength;
  s.paper = t.paper;
  s.ink = t.ink;
  s.accent = t.accent;
  s.centre_ink = t.centre_ink;
  return s;
}

}  // namespace lingban
