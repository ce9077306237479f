// A glyph's vector outline in em units (1024 per em), origin at the centre of the ink box,
// x to the right, y downward.
#pragma once

#include <cstdint>
#include <vector>

namespace lingban {

enum class PathVerb : uint8_t { Move = 0, Line = 1, Quad = 2, Cubic = 3, Close = 4 };

struct PointF {
  float x = 0, y = 0;  // em units, x to the right, y downward
  bool operator==(const PointF&) const = default;
};

struct RectF {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const RectF&) const = default;
};

struct GlyphOutline {
  std::vector<PathVerb> verbs;
  // Move and Line take one point, Quad two (control, end), Cubic three, Close none.
  std::vector<PointF> points;
  RectF bounds;
  bool operator==(const GlyphOutline&) const = default;
};

inline constexpr float GLYPH_EM = 1024.0f;

}  // namespace lingban
