// Helpers for the board-text tests: synthetic slot lists (a square lattice in centre-outward
// order, concentric rings), small libraries, code-point strings and exact slot distances.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "gen/slot.h"
#include "gen/word_library.h"

namespace lingban::text_test {

inline Word w(std::u32string_view s) { return Word(s.begin(), s.end()); }

inline std::string utf8(const std::vector<uint32_t>& cps) { return word_to_utf8(cps); }

inline Topic topic(std::string name, bool life, std::initializer_list<std::u32string_view> words) {
  Topic t;
  t.name = std::move(name);
  t.life = life;
  for (auto s : words) t.words.push_back(w(s));
  return t;
}

// A cols × rows lattice of pitch p around (0, 0), sorted square ring by square ring outward,
// each ring clockwise from straight above the centre (the order placement hands out).
inline std::vector<Slot> grid_slots(int cols, int rows, float pitch) {
  struct Keyed {
    Slot s;
    long ring;
    float angle;
  };
  std::vector<Keyed> all;
  const float x0 = -(static_cast<float>(cols) * pitch) / 2 + pitch / 2;
  const float y0 = -(static_cast<float>(rows) * pitch) / 2 + pitch / 2;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      Slot s;
      s.x = x0 + static_cast<float>(c) * pitch;
      s.y = y0 + static_cast<float>(r) * pitch;
      s.on_grid = true;
      s.col = c;
      s.row = r;
      const float ring = std::max(std::fabs(s.x), std::fabs(s.y)) / pitch;
      float angle = std::atan2(s.x / pitch, -s.y / pitch);
      if (angle < -0.0001f) angle += 2 * std::numbers::pi_v<float>;
      all.push_back({s, std::lround(ring), angle});
    }
  }
  std::stable_sort(all.begin(), all.end(), [](const Keyed& a, const Keyed& b) {
    return a.ring != b.ring ? a.ring < b.ring : a.angle < b.angle;
  });
  std::vector<Slot> out;
  for (const Keyed& k : all) out.push_back(k.s);
  return out;
}

// Concentric rings around (0, 0): the first at radius r0, then every `step`; a ring of radius R
// holds max(floor(2πR / pitch), 6) slots, odd rings turned by half a step.
inline std::vector<Slot> ring_slots(float r0, float step, float pitch, int rings) {
  std::vector<Slot> out;
  float radius = r0;
  for (int n = 0; n < rings; ++n) {
    const int m = std::max(static_cast<int>(std::floor(2 * std::numbers::pi_v<float> * radius / pitch)), 6);
    for (int l = 0; l < m; ++l) {
      float theta = 2 * std::numbers::pi_v<float> / static_cast<float>(m) * static_cast<float>(l);
      if (n % 2 == 1) theta += std::numbers::pi_v<float> / static_cast<float>(m);
      Slot s;
      s.x = radius * std::sin(theta);
      s.y = -radius * std::cos(theta);
      s.rotation = theta + std::numbers::pi_v<float>;
      s.ring = n;
      s.ring_pos = l;
      s.ring_size = m;
      s.ring_radius = radius;
      out.push_back(s);
    }
    radius += step;
  }
  return out;
}

// Distance between two slots in units of the pitch.
inline double pitches_apart(const Slot& a, const Slot& b, float pitch) {
  if (a.on_grid) return std::hypot(double(a.col - b.col), double(a.row - b.row));
  return std::hypot(double(a.x) - b.x, double(a.y) - b.y) / pitch;
}

}  // namespace lingban::text_test
