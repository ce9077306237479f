// The shining centre circle (本位圈發光) as plain shapes, without a window: for each centre circle
// a soft light around it (one triangle mesh of four rings), 24 rays (one triangle mesh), three
// rings that grow outward and 32 light dots that drift upward, all moving with the clock.
//
// Units: positions, radii and widths are toolkit units on screen (y downward); `point` says how
// many toolkit units make one point, for the few sizes given in points (the thinnest ray, the
// thinnest ring, the smallest circle worth drawing). Time is in seconds, in single precision.
//
// Colours are premultiplied: red, green and blue bytes are c·a·255, the alpha byte 0.45·a·255
// (c the colour, a the intensity, bytes truncated after clamping to 0..255), so the halo
// brightens what lies beneath more than it covers it. They must be blended as premultiplied
// (ONE, ONE_MINUS_SRC_ALPHA).
//
// Nothing here fails. The shapes go into a HaloFrame whose buffers are reused from call to call,
// so a steady animation allocates nothing after its first frame.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/board.h"
#include "layout/layout_params.h"  // Vec2
#include "settings/board_settings.h"

namespace lingban {

// The halo's settings: `halo` 0 none, 1 gold (金光), 2 rainbow (七彩光); `halo_amt` the intensity
// (0..1); `halo_len` the length of rays, rings and dots in centre-circle radii (0..10).
struct HaloSettings {
  uint32_t halo = 0;
  float halo_amt = 0.7f;
  float halo_len = 3.0f;
};
HaloSettings halo_settings(const BoardSettings& s);

// Whether a halo is drawn at all: a centre circle exists, the mode is not none and the intensity
// is above 0. The window keeps drawing frames for it only then.
bool halo_shows(const std::vector<CentreCircle>& circles, const HaloSettings& h);

struct HaloRgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;  // premultiplied
  bool operator==(const HaloRgba&) const = default;
};

struct HaloVertex {
  float x = 0, y = 0;
  HaloRgba colour;
  bool operator==(const HaloVertex&) const = default;
};

// A triangle mesh: three indices into `vertices` per triangle.
struct HaloMesh {
  std::vector<HaloVertex> vertices;
  std::vector<uint16_t> indices;
  bool operator==(const HaloMesh&) const = default;
};

// A circle: an outline of the given stroke width, or filled when the width is 0.
struct HaloCircle {
  float x = 0, y = 0, radius = 0;
  float width = 0;
  HaloRgba colour;
  bool operator==(const HaloCircle&) const = default;
};

// The shapes of one centre circle, painted in this order.
struct HaloShapes {
  HaloMesh soft;                    // soft light: 4 rings × 72 vertices, 432 triangles
  HaloMesh rays;                    // 24 rays × 5 vertices, 72 triangles; empty at length 0
  std::vector<HaloCircle> rings;    // 3 outlines; empty at length 0
  std::vector<HaloCircle> dots;     // 32 dots as a wide faint disc, then a small bright one
  bool operator==(const HaloShapes&) const = default;
};

// The halo of one frame: `circles[0 .. count)` are this frame's shapes; entries past `count` only
// keep their buffers for later frames.
struct HaloFrame {
  std::vector<HaloShapes> circles;
  size_t count = 0;
};

// Where the board lies on screen: its top-left corner and the toolkit units per layout unit.
struct HaloPlace {
  Vec2 origin;
  float scale = 1;
  float point = 1;  // toolkit units per point
};

// Builds this frame's halo for the board's centre circles (layout units) at time t. Empty (count
// 0) when halo_shows is false; a circle of on-screen radius 0.5 points or less is skipped.
void build_halo(HaloFrame& out, const std::vector<CentreCircle>& circles, const HaloPlace& place, float t,
                const HaloSettings& h);

// The palettes, exposed for tests: the rainbow's pastel colour of a hue in 0..1 (each channel
// 0.35 + 0.65·v of the fully saturated colour), and a colour c at intensity a in the convention above.
struct HaloColour {
  float r = 0, g = 0, b = 0;
};
inline constexpr HaloColour HALO_GOLD{1.0f, 0.8f, 0.36f};
HaloColour halo_pastel(float hue);
HaloRgba halo_rgba(HaloColour c, float intensity);

}  // namespace lingban
