#include "layout/circle_arrange.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/display.h"

namespace lingban {

namespace {

constexpr int ATTEMPTS_PER_PATTERN = 12;
constexpr int MIRROR_TRIES = 40;
constexpr float GOLDEN_ANGLE = 2.399963f;

float length(float x, float y) { return std::sqrt(x * x + y * y); }

// The derived quantities of one arrangement request, in layout units.
struct Frame {
  ArrangeArea area;
  size_t n = 0;          // number of circles
  float cx = 0, cy = 0;  // centre of the board area
  float rmax = 0;        // largest circle radius
  float g = 0;           // spacing kept between circles (area.spacing)
  float e = 0;           // edge margin: least distance from a circle centre to the page edge
  float d = 0;           // pitch: centre distance of two largest circles one spacing apart
  float a = 0;           // innermost radius a circle centre may take around the board centre
  float b = 0;           // outermost such radius (at least a)
  float span = 0;        // b − a
  float corner_size = 0;
  bool has_corners = false;

  Vec2 polar(float rho, float theta) const { return {cx + rho * std::sin(theta), cy - rho * std::cos(theta)}; }
  // Least ring radius that keeps j circles one pitch apart.
  float ring_min(size_t j) const {
    if (j < 2) return 0;
    return d / (2 * std::sin(std::numbers::pi_v<float> / static_cast<float>(j)));
  }
};

// Fresh random values of one attempt.
struct Draw {
  float u = 0, u1 = 0, u2 = 0;  // uniform fractions in [0, 1): size, inner ring, outer ring or offset
  bool bit = false;             // a coin flip (which side, which variant)
  float phi = 0;                // starting angle, radians
};

Draw draw_attempt(SplitMix64& rng, size_t n) {
  Draw dr;
  dr.u = fraction(rng);
  dr.u1 = fraction(rng);
  dr.u2 = fraction(rng);
  dr.bit = (next_value(rng) & 1) != 0;
  switch (index_below(rng, 3)) {
    case 0:
      dr.phi = 0;
      break;
    case 1:
      dr.phi = std::numbers::pi_v<float> / static_cast<float>(n);
      break;
    default:
      dr.phi = 2 * std::numbers::pi_v<float> * fraction(rng);
      break;
  }
  return dr;
}

// ---- The seven patterns: candidate centres for the f.n circles ----

// 環繞一圈: one ring around the centre.
void ring_positions(const Frame& f, const Draw& dr, std::vector<Vec2>& pos) {
  const size_t n = f.n;
  const float mn = f.ring_min(n);
  const float rho = std::min(std::max(f.a + dr.u * f.span, mn), std::max(f.b, mn));
  for (size_t i = 0; i < n; ++i) {
    pos.push_back(f.polar(rho, dr.phi + 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n)));
  }
}

// 內外雙環: an inner ring and an outer ring turned half a step.
void double_ring_positions(const Frame& f, const Draw& dr, std::vector<Vec2>& pos) {
  const size_t n = f.n;
  size_t n1 = n / 2;
  if (!dr.bit && n1 > 0) --n1;
  const size_t n2 = n - n1;
  const float rho1 = std::max(f.a + dr.u1 * 0.4f * f.span, f.ring_min(n1));
  for (size_t i = 0; i < n1; ++i) {
    const float theta = dr.phi + 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n1);
    pos.push_back(f.polar(rho1, theta));
  }
  const float base = rho1 + f.d;
  const float lo = std::max(base, 0.8f * f.b), hi = std::max(f.b, base);
  const float rho2 = std::max(lo + dr.u2 * (hi - lo), f.ring_min(n2));
  for (size_t j = 0; j < n2; ++j) {
    const float theta = dr.phi + std::numbers::pi_v<float> / static_cast<float>(n2) +
                        2 * std::numbers::pi_v<float> * static_cast<float>(j) / static_cast<float>(n2);
    pos.push_back(f.polar(rho2, theta));
  }
}

// 向日葵螺旋: a sunflower spiral, one golden angle per circle.
void sunflower_positions(const Frame& f, const Draw& dr, std::vector<Vec2>& pos) {
  const size_t n = f.n;
  const float scale = (0.8f + 0.2f * dr.u) * f.span;
  for (size_t u = 0; u < n; ++u) {
    const float rho = std::sqrt((static_cast<float>(u) + 0.5f) / static_cast<float>(n)) * scale + f.a;
    pos.push_back(f.polar(rho, dr.phi + GOLDEN_ANGLE * static_cast<float>(u)));
  }
}

// 方框: evenly along a rectangle inset from the page edges, clockwise from its top-left corner.
void frame_positions(const Frame& f, const Draw& dr, std::vector<Vec2>& pos) {
  const size_t n = f.n;
  const float W = f.area.w, H = f.area.h;
  const float ix = f.e + 0.22f * dr.u * (f.cx - f.e);
  const float iy = f.e + 0.22f * dr.u * (f.cy - f.e);
  const float w = W - 2 * ix, h = H - 2 * iy;
  const float perimeter = 2 * (w + h);
  for (size_t t = 0; t < n; ++t) {
    const float s = (static_cast<float>(t) + dr.u2) / static_cast<float>(n) * perimeter;
    if (s < w) {
      pos.push_back({ix + s, iy});
    } else if (s < w + h) {
      pos.push_back({ix + w, iy + (s - w)});
    } else if (s < 2 * w + h) {
      pos.push_back({ix + w - (s - w - h), iy + h});
    } else {
      pos.push_back({ix, iy + h - (s - 2 * w - h)});
    }
  }
}

// 十字: four arms, upright or turned by an eighth of a turn, one pitch per step outward.
void cross_positions(const Frame& f, const Draw& dr, std::vector<Vec2>& pos) {
  const size_t n = f.n;
  const float psi = dr.bit ? 0.0f : std::numbers::pi_v<float> / 4;
  for (size_t v = 0; v < n; ++v) {
    const float theta = psi + static_cast<float>(v % 4) * (std::numbers::pi_v<float> / 2);
    const float rho = static_cast<float>(v / 4) * f.d + f.a + dr.u2 * 0.6f * f.d;
    pos.push_back(f.polar(rho, theta));
  }
}

// 上下兩排: two rows along the longer side (columns on a wide page), clear of the corners.
void two_rows_positions(const Frame& f, const Draw& dr, std::vector<Vec2>& pos) {
  const size_t n = f.n;
  const float W = f.area.w, H = f.area.h;
  const bool tall = H >= W;
  const float centre = tall ? f.cy : f.cx;
  const float t0 = f.has_corners ? 0.3f * f.g + 1.32f * f.corner_size + f.rmax : f.e;
  const float inset = std::max(f.e + 0.12f * dr.u * (centre - f.e), t0);
  const size_t second = n / 2, first = n - second;
  auto row = [&](size_t k, float at) {
    for (size_t j = 0; j < k; ++j) {
      const float along = static_cast<float>(j) + 0.5f;
      if (tall) {
        pos.push_back({f.e + along * (W - 2 * f.e) / static_cast<float>(k), at});
      } else {
        pos.push_back({at, f.e + along * (H - 2 * f.e) / static_cast<float>(k)});
      }
    }
  };
  row(first, inset);
  row(second, (tall ? H : W) - inset);
}

// 左右對稱: pairs mirrored about the vertical centre line (an odd circle on the line itself), each
// pair the least overlapping of MIRROR_TRIES random tries.
void mirror_positions(const Frame& f, const Draw& dr, SplitMix64& rng, std::vector<Vec2>& pos) {
  const size_t n = f.n;
  const float W = f.area.w, H = f.area.h;
  if (n % 2 == 1) {
    const float y = dr.bit ? f.e + dr.u2 * (f.cy - f.a - f.e) : f.cy + f.a + dr.u2 * (H - f.e - f.cy - f.a);
    pos.push_back({f.cx, y});
  }
  while (pos.size() + 2 <= n) {
    std::vector<Vec2> trial = pos;
    trial.resize(pos.size() + 2);
    const std::vector<float> radii(trial.size(), f.rmax);
    float best = 0;
    Vec2 best_left, best_right;
    for (int k = 0; k < MIRROR_TRIES; ++k) {
      const float x = f.e + fraction(rng) * (f.cx - f.rmax - f.g / 2 - f.e);
      const float y = f.e + fraction(rng) * (H - 2 * f.e);
      trial[pos.size()] = {x, y};
      trial[pos.size() + 1] = {W - x, y};
      const float score = overlap_penalty(f.area, trial, radii);
      if (k == 0 || score < best) {
        best = score;
        best_left = {x, y};
        best_right = {W - x, y};
      }
      if (score == 0) break;
    }
    pos.push_back(best_left);
    pos.push_back(best_right);
  }
}

// The candidate centres of one attempt at a pattern. Only the mirror pattern draws further
// values from rng.
std::vector<Vec2> pattern_positions(int pattern, const Frame& f, const Draw& dr, SplitMix64& rng) {
  std::vector<Vec2> pos;
  pos.reserve(f.n);
  switch (pattern) {
    case ARRANGE_RING:
      ring_positions(f, dr, pos);
      break;
    case ARRANGE_DOUBLE_RING:
      double_ring_positions(f, dr, pos);
      break;
    case ARRANGE_SUNFLOWER:
      sunflower_positions(f, dr, pos);
      break;
    case ARRANGE_FRAME:
      frame_positions(f, dr, pos);
      break;
    case ARRANGE_CROSS:
      cross_positions(f, dr, pos);
      break;
    case ARRANGE_TWO_ROWS:
      two_rows_positions(f, dr, pos);
      break;
    case ARRANGE_MIRROR:
      mirror_positions(f, dr, rng, pos);
      break;
    default:
      break;
  }
  return pos;
}

}  // namespace

const char* arranged_pattern_name(int pattern, float w, float h) {
  if (pattern < 0 || pattern >= ARRANGE_PATTERN_COUNT) return "";
  if (pattern == ARRANGE_TWO_ROWS && w > h) return "左右兩排";
  return ARRANGE_PATTERN_NAMES[static_cast<size_t>(pattern)];
}

ArrangeArea arrange_area(const LayoutParams& p, float rmax) {
  ArrangeArea area;
  area.w = p.page_w;
  area.h = p.page_h;
  const bool centre_counts = p.centre_circle_on || (p.disc && p.centre_char != NO_CHAR);
  area.keep_out = std::max(centre_counts ? p.centre_radius : 0.0f, p.outer_radius);
  area.spacing = 0.01f * std::min(p.page_w, p.page_h) + 0.25f * rmax;
  const float inset = 0.72f * p.corner_size;
  const Vec2 corner_xy[4] = {
      {inset, inset}, {p.page_w - inset, inset}, {p.page_w - inset, p.page_h - inset}, {inset, p.page_h - inset}};
  for (size_t i = 0; i < 4; ++i) {
    if (p.corners[i] != NO_CHAR) area.corner_boxes.push_back({corner_xy[i], 0.6f * p.corner_size});
  }
  return area;
}

float overlap_penalty(const ArrangeArea& area, const std::vector<Vec2>& positions, const std::vector<float>& radii) {
  const float cx = area.w / 2, cy = area.h / 2, g = area.spacing, k = area.keep_out;
  const size_t n = std::min(positions.size(), radii.size());
  float total = 0;
  for (size_t i = 0; i < n; ++i) {
    const float x = positions[i].x, y = positions[i].y, r = radii[i];
    total += std::max(r - x, 0.0f) + std::max(x + r - area.w, 0.0f) + std::max(r - y, 0.0f) +
             std::max(y + r - area.h, 0.0f);
    if (k > 0) total += std::max(g / 2 + k + r - length(x - cx, y - cy), 0.0f);
    for (const ArrangeArea::Box& box : area.corner_boxes) {
      const float dx = std::max(std::fabs(x - box.centre.x) - box.half_side, 0.0f);
      const float dy = std::max(std::fabs(y - box.centre.y) - box.half_side, 0.0f);
      total += std::max(0.3f * g + r - length(dx, dy), 0.0f);
    }
    for (size_t j = i + 1; j < n; ++j) {
      const float dist = length(x - positions[j].x, y - positions[j].y);
      total += std::max(r + radii[j] + g / 2 - dist, 0.0f);
    }
  }
  return total;
}

std::optional<int> arrange_circles(BoardSettings& settings, LayoutMode mode, std::optional<int> previous,
                                   SplitMix64& rng) {
  return arrange_circles(settings, mode, previous, rng, screen_px_per_mm());
}

std::optional<int> arrange_circles(BoardSettings& settings, LayoutMode mode, std::optional<int> previous,
                                   SplitMix64& rng, float px_per_mm) {
  const int profile = profile_index(mode, settings.single_grid, settings.screen_grid);
  if (settings.circles[static_cast<size_t>(profile)].size() > ARRANGE_MAX_CIRCLES) return std::nullopt;
  const LayoutParams params = build_layout_params(settings, mode, px_per_mm);
  if (params.circles.empty()) return std::nullopt;
  std::vector<Circle>& circles = settings.circles[params.profile];

  Frame f;
  f.n = params.circles.size();
  std::vector<float> radii;
  for (const LayoutCircle& c : params.circles) {
    radii.push_back(c.r);
    f.rmax = std::max(f.rmax, c.r);
  }
  f.area = arrange_area(params, f.rmax);
  f.cx = params.page_w / 2;
  f.cy = params.page_h / 2;
  f.g = f.area.spacing;
  f.e = f.g / 2 + f.rmax;
  f.d = f.g + 2 * f.rmax;
  f.a = f.area.keep_out + f.rmax + f.g;
  f.b = std::max(std::min(params.page_w, params.page_h) / 2 - f.rmax - f.g / 2, f.a);
  f.span = f.b - f.a;
  f.corner_size = params.corner_size;
  f.has_corners = !f.area.corner_boxes.empty();

  std::vector<int> candidates;
  for (int pattern = 0; pattern < ARRANGE_PATTERN_COUNT; ++pattern) {
    if (previous && *previous == pattern) continue;
    if (pattern == ARRANGE_DOUBLE_RING && f.n < 4) continue;
    candidates.push_back(pattern);
  }
  shuffle(rng, candidates);

  std::vector<Vec2> best_positions;
  float best_score = 0;
  int best_pattern = -1;
  for (int pattern : candidates) {
    for (int attempt = 0; attempt < ATTEMPTS_PER_PATTERN; ++attempt) {
      const Draw dr = draw_attempt(rng, f.n);
      std::vector<Vec2> pos = pattern_positions(pattern, f, dr, rng);
      shuffle(rng, pos);
      const float score = overlap_penalty(f.area, pos, radii);
      if (best_pattern < 0 || score < best_score) {
        best_score = score;
        best_positions = std::move(pos);
        best_pattern = pattern;
      }
      if (best_score == 0) break;
    }
    if (best_score == 0 && best_pattern >= 0) break;
  }

  for (size_t i = 0; i < circles.size() && i < best_positions.size(); ++i) {
    circles[i].x = std::clamp(best_positions[i].x / params.page_w, 0.0f, 1.0f);
    circles[i].y = std::clamp(best_positions[i].y / params.page_h, 0.0f, 1.0f);
  }
  return best_pattern;
}

}  // namespace lingban
