/*
 * Turns the clock and the halo settings into vertex, index and circle lists, without drawing
 * anything. build_halo first works out the look shared by the whole frame, then moves each centre
 * circle to screen units and has the four add functions append its shapes to a reused slot. Motion
 * comes from formulas in the time alone, so no animation state is carried between frames and the
 * same inputs give the same shapes.
 */
#include "app/halo_mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lingban {

namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float TWO_PI = 2.0f * PI;

constexpr int SOFT_RINGS = 4;
constexpr int SOFT_STEPS = 72;  // every 5°
constexpr int RAYS = 24;
constexpr int RING_COUNT = 3;
constexpr int DOTS = 32;

// Floor rather than truncation, so negative input also wraps upward: -0.25 gives 0.75.
float frac(float v) { return v - std::floor(v); }
float clamp01(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }

// Clamps before the cast because converting an out-of-range float to an integer is undefined; NaN
// fails the first test and becomes 0.
uint8_t to_byte(float v) {
  const float c = v > 0 ? (v < 255 ? v : 255) : 0;
  return static_cast<uint8_t>(c);  // truncated
}

// The same pseudo-random value for the same input, 0..1.
float hash(float v) { return frac(std::sin(12.9898f * v) * 43758.547f); }

// What the frame shares by all circles.
struct FrameLook {
  bool rainbow = false;
  float amt = 0;       // halo_amt
  float strength = 0;  // G
  float outer = 0;     // K
  float length = 0;    // L
  float t = 0;
  float hue = 0;       // drift of the soft light, rays and rings, turns
  float dot_hue = 0;   // drift of the dots, turns
};

HaloColour colour_at(const FrameLook& f, float hue) { return f.rainbow ? halo_pastel(frac(hue)) : HALO_GOLD; }

// The point at angle a (radians from straight up, clockwise on screen) and distance d from c.
HaloVertex at(Vec2 c, float sin_a, float cos_a, float d, HaloRgba colour) {
  return {c.x + d * sin_a, c.y - d * cos_a, colour};
}

void add_soft_light(HaloMesh& m, Vec2 c, float R, const FrameLook& f) {
  // The last ring has level 0, so the light fades out at its rim instead of ending in an edge.
  const float radius[SOFT_RINGS] = {R * 1.0f, R * 1.35f, R * 2.0f, R * f.outer};
  const float level[SOFT_RINGS] = {clamp01(1.0f * f.strength), clamp01(0.6f * f.strength),
                                   clamp01(0.28f * f.strength), 0.0f};
  for (int i = 0; i < SOFT_RINGS; ++i) {
    for (int j = 0; j < SOFT_STEPS; ++j) {
      const float deg = 5.0f * static_cast<float>(j);
      const float a = deg * (PI / 180.0f);
      const HaloColour col = colour_at(f, deg / 360.0f + f.hue);
      m.vertices.push_back(at(c, std::sin(a), std::cos(a), radius[i], halo_rgba(col, level[i])));
    }
  }
  for (int i = 0; i + 1 < SOFT_RINGS; ++i) {
    for (int j = 0; j < SOFT_STEPS; ++j) {
      const auto in0 = static_cast<uint16_t>(i * SOFT_STEPS + j);
      // The modulo joins the last step to the first: in the inner band j = 71 gives in0 = 71, in1
      // = 0, out0 = 143, out1 = 72.
      const auto in1 = static_cast<uint16_t>(i * SOFT_STEPS + (j + 1) % SOFT_STEPS);
      const auto out0 = static_cast<uint16_t>(in0 + SOFT_STEPS);
      const auto out1 = static_cast<uint16_t>(in1 + SOFT_STEPS);
      m.indices.insert(m.indices.end(), {in0, in1, out1, in0, out1, out0});
    }
  }
}

void add_rays(HaloMesh& m, Vec2 c, float R, float point, const FrameLook& f) {
  const float hw = std::max(0.11f * R, 1.2f * point);
  for (int j = 0; j < RAYS; ++j) {
    const float jf = static_cast<float>(j);
    const float phi = TWO_PI * jf / static_cast<float>(RAYS) + 0.05f * f.t;
    // The sine-cosine product stays in -1..1, so w stays in 0..1; factors that differ per ray keep
    // neighbours from pulsing together.
    const float w = 0.5f + 0.5f * std::sin(2.39f * jf + 0.6f * f.t) * std::cos(1.13f * jf + 0.37f * f.t);
    // Even rays reach 0.65 to 1.6 times length times R; odd ones are cut to 0.6 of that, giving
    // alternating long and short rays.
    float len = (0.95f * w + 0.65f) * f.length * R;
    if (j % 2 == 1) len *= 0.6f;
    const HaloColour col = colour_at(f, phi / TWO_PI + f.hue);
    const HaloRgba base = halo_rgba(col, clamp01((0.45f * w + 0.4f) * f.amt));
    const HaloRgba mid = halo_rgba(col, clamp01(0.55f * (0.45f * w + 0.4f) * f.amt));
    // Along the ray (sin φ, −cos φ); across it, to the right on screen, (cos φ, sin φ).
    const float ux = std::sin(phi), uy = -std::cos(phi);
    const float vx = -uy, vy = ux;
    const Vec2 b{c.x + 1.02f * R * ux, c.y + 1.02f * R * uy};
    const Vec2 mc{b.x + 0.45f * len * ux, b.y + 0.45f * len * uy};
    const float mw = 0.55f * hw;
    // Must be read before the five pushes, since the ray's indices count from here.
    const auto first = static_cast<uint16_t>(m.vertices.size());
    m.vertices.push_back({b.x - hw * vx, b.y - hw * vy, base});     // base left
    m.vertices.push_back({b.x + hw * vx, b.y + hw * vy, base});     // base right
    m.vertices.push_back({mc.x - mw * vx, mc.y - mw * vy, mid});    // middle left
    m.vertices.push_back({mc.x + mw * vx, mc.y + mw * vy, mid});    // middle right
    m.vertices.push_back({b.x + len * ux, b.y + len * uy, HaloRgba{}});  // tip, transparent
    const uint16_t bl = first, br = first + 1, ml = first + 2, mr = first + 3, tip = first + 4;
    m.indices.insert(m.indices.end(), {bl, br, ml, br, mr, ml, ml, mr, tip});
  }
}

void add_rings(std::vector<HaloCircle>& rings, Vec2 c, float R, float point, const FrameLook& f) {
  const float width = std::max(0.045f * R, 1.0f * point);
  for (int k = 0; k < RING_COUNT; ++k) {
    const float third = static_cast<float>(k) / 3.0f;
    // Each ring grows for 4 seconds, a third of a cycle apart: at t = 1 the phases are 0.25, 0.58
    // and 0.92. The squared fade reaches 0 as p nears 1, which hides the jump back to the circle.
    const float p = frac(0.25f * f.t + third);
    const float fade = (1.0f - p) * (1.0f - p);
    const float level = std::min(1.0f, 0.85f * f.amt * fade);
    rings.push_back({c.x, c.y, (1.0f + p * f.length) * R, width, halo_rgba(colour_at(f, third + f.hue), level)});
  }
}

void add_dots(std::vector<HaloCircle>& dots, Vec2 c, float R, const FrameLook& f) {
  for (int k = 0; k < DOTS; ++k) {
    const float kf = static_cast<float>(k);
    const float period = 5.0f + 3.0f * hash(kf + 1.7f);
    // The hashed offset and the period of 5 to 8 seconds keep the dots from rising in step.
    const float q = frac(hash(kf) + f.t / period);
    const float side = hash(kf + 4.1f) - 0.5f;
    const float x = c.x + 2.8f * side * R + 0.18f * R * std::sin(0.8f * f.t + kf);
    // Dots near the middle start lower. With R = 10, length 3 and side 0, one climbs from 6 below
    // the centre to 42 above it.
    const float y = c.y + 0.6f * R * (1.0f - std::fabs(2.0f * side)) - 1.6f * q * f.length * R;
    // Zero at both ends of the climb, so the dot is invisible when q wraps and it returns to its
    // start.
    const float v = f.amt * std::sin(PI * q);
    const float rho = (0.035f + 0.045f * hash(kf + 9.3f)) * R;
    const HaloColour col = colour_at(f, kf / 32.0f + f.dot_hue);
    dots.push_back({x, y, 2.2f * rho, 0, halo_rgba(col, clamp01(0.35f * v))});
    dots.push_back({x, y, rho, 0, halo_rgba(col, clamp01(v))});
  }
}

}  // namespace

// Filled by position, so the order must match the fields of HaloSettings.
HaloSettings halo_settings(const BoardSettings& s) { return {s.halo, s.halo_amt, s.halo_len}; }

bool halo_shows(const std::vector<CentreCircle>& circles, const HaloSettings& h) {
  return !circles.empty() && h.halo != 0 && h.halo_amt > 0;
}

HaloColour halo_pastel(float hue) {
  const float h6 = 6.0f * hue;
  // The clamp catches a hue of exactly 1, which frac can return by rounding for a tiny negative
  // input; sector 5 with x = 0 then gives the same red as hue 0. Traced for hue 0.25: h6 = 1.5,
  // sector 1, x = 0.5, result (0.675, 1, 0.35).
  const int sector = std::clamp(static_cast<int>(std::floor(h6)), 0, 5);
  const float x = 1.0f - std::fabs(std::fmod(h6, 2.0f) - 1.0f);
  HaloColour c;
  switch (sector) {
    case 0: c = {1, x, 0}; break;
    case 1: c = {x, 1, 0}; break;
    case 2: c = {0, 1, x}; break;
    case 3: c = {0, x, 1}; break;
    case 4: c = {x, 0, 1}; break;
    default: c = {1, 0, x}; break;
  }
  return {0.35f + 0.65f * c.r, 0.35f + 0.65f * c.g, 0.35f + 0.65f * c.b};
}

// Gold at intensity 0.5 gives bytes 127, 102, 45 and alpha 57.
HaloRgba halo_rgba(HaloColour c, float a) {
  return {to_byte(c.r * a * 255.0f), to_byte(c.g * a * 255.0f), to_byte(c.b * a * 255.0f),
          to_byte(0.45f * a * 255.0f)};
}

void build_halo(HaloFrame& out, const std::vector<CentreCircle>& circles, const HaloPlace& place, float t,
                const HaloSettings& h) {
  // Reset before the early return, so a halo switched off leaves no shapes from the previous frame
  // in view.
  out.count = 0;
  if (!halo_shows(circles, h)) return;

  FrameLook f;
  f.rainbow = h.halo == 2;
  f.amt = h.halo_amt;
  const float breath = 0.5f + 0.5f * std::sin(TWO_PI * t / 5.0f);
  f.strength = h.halo_amt * (0.65f + 0.3f * breath);
  f.outer = 3.4f + 0.5f * breath;
  // With 0 as the first argument of max, a NaN length also ends up as 0.
  f.length = std::min(10.0f, std::max(0.0f, h.halo_len));
  f.t = t;
  f.hue = 0.06f * t;
  f.dot_hue = 0.08f * t;

  // Only ever grows, which keeps the inner buffers, and happens before the loop so that the
  // reference s stays valid.
  if (out.circles.size() < circles.size()) out.circles.resize(circles.size());
  for (const CentreCircle& cc : circles) {
    const Vec2 c{cc.x * place.scale + place.origin.x, cc.y * place.scale + place.origin.y};
    const float R = cc.r * place.scale;
    // Written as a negation so that a NaN radius is skipped too. The slot is taken only
    // afterwards, so kept circles stay contiguous.
    if (!(R > 0.5f * place.point)) continue;
    HaloShapes& s = out.circles[out.count++];
    // All lists are cleared even when the length is 0, or rays, rings and dots of an earlier frame
    // would remain.
    s.soft.vertices.clear();
    s.soft.indices.clear();
    s.rays.vertices.clear();
    s.rays.indices.clear();
    s.rings.clear();
    s.dots.clear();
    add_soft_light(s.soft, c, R, f);
    if (f.length > 0.01f) {
      add_rays(s.rays, c, R, place.point, f);
      add_rings(s.rings, c, R, place.point, f);
      add_dots(s.dots, c, R, f);
    }
  }
}

}  // namespace lingban
