// Shared set-up of the layout tests: the five board products and a fixed screen density.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "gen/word_library.h"
#include "layout/layout_params.h"
#include "settings/board_settings.h"

namespace lingban::layout_test {

// 1920 px across 598 mm.
inline constexpr float SCREEN_DENSITY = 1920.0f / 598.0f;

struct Product {
  const char* name;
  LayoutMode mode;
  bool single_grid, screen_grid;
};

inline const std::vector<Product>& products() {
  static const std::vector<Product> list = {
      {"poster disc", LayoutMode::Poster, false, false},
      {"single disc", LayoutMode::Single, false, false},
      {"single grid", LayoutMode::Single, true, false},
      {"screen disc", LayoutMode::Screen, false, false},
      {"screen grid", LayoutMode::Screen, false, true},
  };
  return list;
}

// Default settings for a product (full-screen products at 1920 × 1080 px).
inline BoardSettings settings_for(const Product& p, uint64_t seed = 1) {
  BoardSettings s(seed);
  s.mode = p.mode;
  s.single_grid = p.single_grid;
  s.screen_grid = p.screen_grid;
  s.screen_w = 1920;
  s.screen_h = 1080;
  return s;
}

inline LayoutParams params_for(const BoardSettings& s) { return build_layout_params(s, s.mode, SCREEN_DENSITY); }

inline bool cjk_glyph(uint32_t cp) { return is_cjk(cp); }

inline float dist(float ax, float ay, float bx, float by) { return std::hypot(ax - bx, ay - by); }

}  // namespace lingban::layout_test
