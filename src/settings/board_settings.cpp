/*
 * Supplies new settings with a seed and picks the entry of the per-layout arrays that belongs to
 * the current mode. The accessors all go through profile_index, so size, outer ring and circles
 * stay in step when the mode or a grid flag changes. The word conversions fall back to poster.
 */
#include "settings/board_settings.h"

#include <chrono>

namespace lingban {

// Both steps can be undone, so different times always give different seeds; t = 1 gives
// 0x5DEECE66D1CE4E5A.
uint64_t seed_from_nanos(uint64_t t) { return t ^ (t >> 17) ^ 0x5DEECE66D1CE4E5BULL; }

uint64_t fresh_seed() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
  // Before 1970 the clock is not trusted: use 1.
  const uint64_t t = ns < 0 ? 1 : static_cast<uint64_t>(ns);
  return seed_from_nanos(t);
}

BoardSettings::BoardSettings() : seed(fresh_seed()) {}
BoardSettings::BoardSettings(uint64_t fixed_seed) : seed(fixed_seed) {}

int profile_index(LayoutMode mode, bool single_grid, bool screen_grid) {
  switch (mode) {
    case LayoutMode::Poster:
      return PROFILE_POSTER_DISC;
    case LayoutMode::Single:
      // Disc gives 1 and grid gives 4.
      return 1 + 3 * (single_grid ? 1 : 0);
    case LayoutMode::Screen:
      // Here the order is reversed: grid gives 2 and disc gives 3. These numbers index stored
      // arrays, so they must match the PROFILE constants.
      return 3 - (screen_grid ? 1 : 0);
  }
  return PROFILE_POSTER_DISC;
}

int profile_index(const BoardSettings& s) { return profile_index(s.mode, s.single_grid, s.screen_grid); }

// Returns a reference into s, so writing through it changes only the current profile.
float& current_center_mm(BoardSettings& s) { return s.center_mm[profile_index(s)]; }
float current_center_mm(const BoardSettings& s) { return s.center_mm[profile_index(s)]; }
float& current_outer_mm(BoardSettings& s) { return s.outer_mm[profile_index(s)]; }
float current_outer_mm(const BoardSettings& s) { return s.outer_mm[profile_index(s)]; }
std::vector<Circle>& current_circles(BoardSettings& s) { return s.circles[profile_index(s)]; }
const std::vector<Circle>& current_circles(const BoardSettings& s) { return s.circles[profile_index(s)]; }

const char* mode_word(LayoutMode mode) {
  switch (mode) {
    case LayoutMode::Single:
      return "single";
    case LayoutMode::Screen:
      return "screen";
    case LayoutMode::Poster:
      break;
  }
  return "poster";
}

// The match is exact, so an unknown, empty or capitalised word gives Poster.
LayoutMode mode_from_word(std::string_view word) {
  if (word == "single") return LayoutMode::Single;
  if (word == "screen") return LayoutMode::Screen;
  return LayoutMode::Poster;
}

}  // namespace lingban
