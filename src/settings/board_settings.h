// The one record of everything a user can set, with its defaults and valid ranges.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lingban {

enum class LayoutMode : uint8_t { Poster = 0, Single = 1, Screen = 2 };

// Index of the five products that own a centre diameter, an outer diameter and a circle list.
enum BoardProfile : int {
  PROFILE_POSTER_DISC = 0,
  PROFILE_SINGLE_DISC = 1,
  PROFILE_SCREEN_GRID = 2,
  PROFILE_SCREEN_DISC = 3,
  PROFILE_SINGLE_GRID = 4,
};
inline constexpr int PROFILE_COUNT = 5;

// A user circle that board characters avoid.
struct Circle {
  float x = 0.5f;    // centre, fraction 0..1 of the board width from the left edge
  float y = 0.5f;    // centre, fraction 0..1 of the board height from the top edge
  float d = 22.0f;   // diameter in millimetres, 5..250
  std::string text;  // UTF-8 characters written inside the circle
  bool operator==(const Circle&) const = default;
};

inline constexpr int SCREEN_THEME_COUNT = 5;
// Names of the screen themes, by index.
inline constexpr std::array<const char*, SCREEN_THEME_COUNT> SCREEN_THEME_NAMES = {
    "黑底金字", "白底黑字", "黑底白字", "深藍底白字", "暗紅底金字"};

// Valid ranges the settings reader enforces.
namespace limits {
inline constexpr float POSTER_MM_MIN = 6, POSTER_MM_MAX = 30;
inline constexpr float SINGLE_MM_MIN = 4, SINGLE_MM_MAX = 30;
inline constexpr float SCREEN_PX_MIN = 16, SCREEN_PX_MAX = 300;
inline constexpr float BOLD_MIN = 0, BOLD_MAX = 1.5f;
inline constexpr float GAP_MIN = 1, GAP_MAX = 2;
inline constexpr float CENTER_MM_MIN = 8, CENTER_MM_MAX = 250;
inline constexpr float OUTER_MM_MIN = 8, OUTER_MM_MAX = 400;
inline constexpr float CIRCLE_D_MIN = 5, CIRCLE_D_MAX = 250;
inline constexpr float PAPER_MIN = 0, PAPER_MAX = 1;
inline constexpr float LINK_SECS_MIN = 0.2f, LINK_SECS_MAX = 5;
inline constexpr float RECORD_SECS_MIN = 0.3f, RECORD_SECS_MAX = 10;
inline constexpr float RECORD_BREAK_SECS_MIN = 1, RECORD_BREAK_SECS_MAX = 600;
inline constexpr uint32_t HALO_MAX = 2;
inline constexpr float HALO_AMT_MIN = 0, HALO_AMT_MAX = 1;
inline constexpr float HALO_LEN_MIN = 0, HALO_LEN_MAX = 10;
inline constexpr uint32_t COSMOS_CATS_MASK = 1023;
inline constexpr uint32_t COSMOS_MODE_MAX = 2;
inline constexpr uint32_t COSMOS_FIXED_MAX = 25;
inline constexpr float COSMOS_SECS_MIN = 10, COSMOS_SECS_MAX = 600;
inline constexpr float COSMOS_BRIGHT_MIN = 0, COSMOS_BRIGHT_MAX = 1;
}  // namespace limits

// The ranges the settings panel's sliders and number fields offer where they are narrower than
// what a settings file may hold (the limits above); elsewhere the panel uses the limits above.
namespace limits {
inline constexpr float POSTER_MM_PANEL_MAX = 22;
inline constexpr float SINGLE_MM_PANEL_MIN = 5, SINGLE_MM_PANEL_MAX = 25;
inline constexpr float SCREEN_PX_PANEL_MIN = 24, SCREEN_PX_PANEL_MAX = 200;
inline constexpr float BOLD_PANEL_MAX = 1.2f;
inline constexpr float GAP_PANEL_MAX = 1.6f;
inline constexpr float HALO_AMT_PANEL_MIN = 0.05f;
inline constexpr float LINK_SECS_PANEL_MAX = 3;
inline constexpr float RECORD_BREAK_SECS_PANEL_MAX = 60;
// Largest centre diameter by product (the poster's is CENTER_MM_MAX).
inline constexpr float CENTER_MM_SINGLE_PANEL_MAX = 150, CENTER_MM_SCREEN_PANEL_MAX = 200;
// Largest outer-ring diameter by product (the full screen's is OUTER_MM_MAX).
inline constexpr float OUTER_MM_POSTER_PANEL_MAX = 380, OUTER_MM_SINGLE_PANEL_MAX = 190;
// Full-screen size fields, pixels.
inline constexpr uint32_t SCREEN_W_PANEL_MIN = 320, SCREEN_H_PANEL_MIN = 240, SCREEN_SIDE_PANEL_MAX = 8192;
}  // namespace limits

struct BoardSettings {
  // Text and identity.
  std::string center = "靈";
  std::array<std::string, 4> corners = {"神", "仙", "聖", "真"};  // TL, TR, BR, BL
  bool corners_on = true;
  std::string fixed;
  std::string font = "標楷體";
  uint64_t seed = 0;

  // Layout choice.
  LayoutMode mode = LayoutMode::Poster;
  bool a3 = false;
  bool single_grid = false;
  bool screen_grid = true;
  uint32_t screen_w = 0;
  uint32_t screen_h = 0;
  uint32_t screen_theme = 0;

  // Characters.
  float poster_mm = 11;
  float single_mm = 8;
  float screen_px = 56;
  float bold = 0.35f;
  float gap = 1.12f;

  // Text choice.
  bool ganzhi = true;
  bool daily = false;
  bool radical = false;
  bool ring_fill = false;

  // Centre and rings, per profile.
  bool coin_on = true;
  std::array<float, PROFILE_COUNT> center_mm = {57, 42, 26, 100, 26};
  bool outer_on = false;
  std::array<float, PROFILE_COUNT> outer_mm = {110, 80, 70, 170, 70};
  std::array<std::vector<Circle>, PROFILE_COUNT> circles;

  // Screen-only effects.
  float paper = 1.0f;
  bool link_on = true;
  float link_secs = 0.8f;
  // The record of a sitting in the full-screen view: on or off, the rest that records a
  // character, and the pause after which the next character starts a new line (seconds).
  bool record_on = false;
  float record_secs = 1.5f;
  float record_break_secs = 8;
  uint32_t halo = 0;
  float halo_amt = 0.7f;
  float halo_len = 3.0f;
  bool cosmos_on = false;
  uint32_t cosmos_cats = 1023;
  uint32_t cosmos_mode = 0;
  uint32_t cosmos_fixed = 20;
  float cosmos_secs = 45;
  float cosmos_bright = 0.85f;
  bool cosmos_names = true;
  bool notice_seen = false;

  // Defaults with a fresh seed from the clock.
  BoardSettings();
  // Defaults with the given seed (for code that must not depend on the clock).
  explicit BoardSettings(uint64_t fixed_seed);

  bool operator==(const BoardSettings&) const = default;
};

// The seed derived from the current system time.
uint64_t fresh_seed();
// The seed formula applied to a time in nanoseconds since 1970 (exposed for tests).
uint64_t seed_from_nanos(uint64_t t);

// poster → 0; single → 1 + 3 × single_grid; screen → 3 − screen_grid.
int profile_index(LayoutMode mode, bool single_grid, bool screen_grid);
int profile_index(const BoardSettings& s);

// Per-profile fields of the settings' current profile.
float& current_center_mm(BoardSettings& s);
float current_center_mm(const BoardSettings& s);
float& current_outer_mm(BoardSettings& s);
float current_outer_mm(const BoardSettings& s);
std::vector<Circle>& current_circles(BoardSettings& s);
const std::vector<Circle>& current_circles(const BoardSettings& s);

// Settings-file words of the layout modes: "poster", "single", "screen".
const char* mode_word(LayoutMode mode);
// "single" → single sheet, "screen" → full screen, any other text → poster.
LayoutMode mode_from_word(std::string_view word);

}  // namespace lingban
