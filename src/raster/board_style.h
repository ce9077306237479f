// The colours and stroke weight a board is drawn with: the paper style of printed products and
// the five full-screen themes. Plain values; nothing here fails.
#pragma once

#include <cstdint>

namespace lingban {

// An opaque colour, 0..255 per channel.
struct Rgb {
  uint8_t r = 0, g = 0, b = 0;  // red, green, blue
  bool operator==(const Rgb&) const = default;
};

// Colours and stroke weight for drawing a board.
struct BoardStyle {
  float bold = 0;            // extra stroke weight of characters, 0 to 1.5
  float paper_strength = 1;  // 0 = paper gone, 1 = full; clamped to [0, 1] when used
  Rgb paper{255, 255, 255};  // background
  Rgb ink{0, 0, 0};          // board characters, circle outlines, centre-circle ring, outer ring
  Rgb accent{0, 0, 0};       // fill of the centre disc behind a centre character
  Rgb centre_ink{255, 255, 255};  // the centre character
  bool operator==(const BoardStyle&) const = default;
};

// Black on white at full strength: previews of paper products, PDF and paper PNG.
BoardStyle paper_style(float bold);
// Full-screen theme 0..4 (SCREEN_THEME_NAMES); a theme number above 4 counts as 0.
BoardStyle screen_style(uint32_t theme, float bold, float paper_strength);

}  // namespace lingban
