#include "layout/placement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "settings/text_syntax.h"

namespace lingban {

namespace {

// floor(v) as a count: NaN and negative values give 0, and the count is capped so that absurd
// board sizes cannot overflow the integer.
int32_t floor_count(float v) {
  constexpr float CAP = 16777216.0f;  // 2^24
  if (!(v > 0)) return 0;
  return static_cast<int32_t>(std::floor(std::min(v, CAP)));
}

// Distance from (px, py) to the square of half-side h centred at (x, y).
float square_distance(float x, float y, float h, float px, float py) {
  const float dx = std::max(std::fabs(x - px) - h, 0.0f);
  const float dy = std::max(std::fabs(y - py) - h, 0.0f);
  return std::sqrt(dx * dx + dy * dy);
}

// Keeps the slots whose square (half-side h) stays farther than limit from (px, py).
void remove_near(std::vector<Slot>& slots, float px, float py, float h, float limit) {
  std::erase_if(slots, [&](const Slot& s) { return !(square_distance(s.x, s.y, h, px, py) > limit); });
}

// Removes the slots inside the keep-out boxes of the corner characters.
void remove_corner_boxes(std::vector<Slot>& slots, const std::vector<Placement>& corners, float half_side) {
  for (const Placement& c : corners) {
    std::erase_if(slots, [&](const Slot& s) {
      return std::fabs(s.x - c.x) <= half_side && std::fabs(s.y - c.y) <= half_side;
    });
  }
}

// The square lattice of a grid board: cols × rows points one pitch apart, centred on the page.
struct Lattice {
  int32_t cols = 1, rows = 1;
  float x0 = 0, y0 = 0;  // centre of the top-left point
  float pitch = 0;

  Slot at(int32_t k, int32_t j) const {
    Slot s;
    s.x = x0 + static_cast<float>(k) * pitch;
    s.y = y0 + static_cast<float>(j) * pitch;
    s.rotation = 0;
    s.on_grid = true;
    s.col = k;
    s.row = j;
    return s;
  }
  size_t index(int32_t k, int32_t j) const {
    return static_cast<size_t>(j) * static_cast<size_t>(cols) + static_cast<size_t>(k);
  }
};

Lattice grid_lattice(const LayoutParams& p) {
  const float W = p.page_w, H = p.page_h;
  Lattice g;
  g.pitch = p.cell * p.gap;
  g.cols = std::max(floor_count(W / g.pitch), 1);
  g.rows = std::max(floor_count(H / g.pitch), 1);
  g.x0 = (W - static_cast<float>(g.cols) * g.pitch) / 2 + g.pitch / 2;
  g.y0 = (H - static_cast<float>(g.rows) * g.pitch) / 2 + g.pitch / 2;
  return g;
}

// The centre circle and the outer ring of a grid board; returns the radius the lattice keeps
// clear of around the centre (0 when nothing is there).
float grid_centre_furniture(const LayoutParams& p, Board& board) {
  const float W = p.page_w, H = p.page_h;
  const float cx = W / 2, cy = H / 2;
  float keep = p.centre_circle_on ? p.centre_radius : 0.0f;
  if (p.centre_circle_on) {
    board.centre_circles.push_back({cx, cy, p.centre_radius, std::min(p.dot_max, 0.3f * p.centre_radius)});
  }
  if (keep < p.outer_radius) {
    keep = std::min(p.outer_radius, 0.47f * std::min(W, H));
    board.outer_rings.push_back({cx, cy, keep, std::max(0.03f * p.cell, 0.4f * p.dot_max)});
  }
  return keep;
}

// One flag per lattice point (Lattice::index): 1 where the point is clear of the corner boxes
// and of the centre keep-out of radius keep.
std::vector<uint8_t> free_lattice_points(const LayoutParams& p, const Lattice& g, const std::vector<Placement>& corners,
                                         float keep) {
  const float cx = p.page_w / 2, cy = p.page_h / 2;
  const float corner_half = 0.55f * p.corner_size + g.pitch / 2;
  const float centre_limit = 0.08f * p.cell + keep;
  std::vector<uint8_t> free(static_cast<size_t>(g.cols) * static_cast<size_t>(g.rows), 1);
  for (int32_t j = 0; j < g.rows; ++j) {
    for (int32_t k = 0; k < g.cols; ++k) {
      const Slot s = g.at(k, j);
      bool ok = true;
      for (const Placement& corner : corners) {
        if (std::fabs(s.x - corner.x) <= corner_half && std::fabs(s.y - corner.y) <= corner_half) ok = false;
      }
      if (ok && keep > 0) ok = square_distance(s.x, s.y, g.pitch / 2, cx, cy) > centre_limit;
      free[g.index(k, j)] = ok ? 1 : 0;
    }
  }
  return free;
}

// The free lattice points in their fixed order: square ring by square ring from the centre, each
// clockwise from straight above, the ring being round(max(|x − cx|, |y − cy|) / pitch) with halves
// rounded away from zero.
// In half pitches a lattice point lies at dx = 2·col + 1 − cols, dy = 2·row + 1 − rows, so every
// dx has the parity of cols − 1 and every dy that of rows − 1. Ring r then holds exactly the
// points on the boundary of the rectangle |dx| ≤ X, |dy| ≤ Y with X = 2r (cols odd) or 2r − 1
// (cols even), likewise Y; walking that boundary clockwise from straight above visits them in
// increasing angle. Everything is integer, so exact halves and exact directions never depend
// on rounding.
std::vector<Slot> centre_out_order(const Lattice& g, const std::vector<uint8_t>& free) {
  const int32_t cols = g.cols, rows = g.rows;
  std::vector<Slot> slots;
  slots.reserve(static_cast<size_t>(std::count(free.begin(), free.end(), uint8_t{1})));
  const auto emit = [&](int32_t dx, int32_t dy) {
    const int32_t k = (dx + cols - 1) / 2, j = (dy + rows - 1) / 2;
    if (free[g.index(k, j)]) slots.push_back(g.at(k, j));
  };
  const bool cols_odd = cols % 2 == 1, rows_odd = rows % 2 == 1;
  const int32_t xmax = cols - 1, ymax = rows - 1;  // largest |dx|, |dy|
  for (int32_t r = 0;; ++r) {
    const int32_t X = 2 * r - (cols_odd ? 0 : 1), Y = 2 * r - (rows_odd ? 0 : 1);
    if (X > xmax && Y > ymax) break;
    if (r == 0) {
      if (X == 0 && Y == 0) emit(0, 0);
      continue;
    }
    const int32_t xs = std::min(X, xmax), ys = std::min(Y, ymax);
    if (Y <= ymax) {  // top edge, right half
      for (int32_t dx = cols_odd ? 0 : 1; dx <= xs; dx += 2) emit(dx, -Y);
    }
    if (X <= xmax) {  // right edge, downward
      for (int32_t dy = std::max(-Y + 2, -ys); dy <= ys; dy += 2) emit(X, dy);
    }
    if (Y <= ymax) {  // bottom edge, leftward
      for (int32_t dx = std::min(X - 2, xs); dx >= -xs; dx -= 2) emit(dx, Y);
    }
    if (X <= xmax) {  // left edge, upward
      for (int32_t dy = std::min(Y - 2, ys); dy >= -ys; dy -= 2) emit(-X, dy);
    }
    if (Y <= ymax) {  // top edge, left half
      for (int32_t dx = std::max(-X + 2, -xs); dx < 0; dx += 2) emit(dx, -Y);
    }
  }
  return slots;
}

// Grid board: centre furniture, then the free lattice points from the centre outward.
std::vector<Slot> grid_slots(const LayoutParams& p, const std::vector<Placement>& corners, Board& board) {
  const Lattice g = grid_lattice(p);
  const float keep = grid_centre_furniture(p, board);
  return centre_out_order(g, free_lattice_points(p, g, corners, keep));
}

std::vector<Slot> disc_slots(const LayoutParams& p, const std::vector<Placement>& corners, Board& board,
                             UsedSet& used) {
  const float W = p.page_w, H = p.page_h, c = p.cell;
  const float pitch = c * p.gap;
  const float cx = W / 2, cy = H / 2;
  const float rmax = std::min(W, H) / 2 - 0.1f * c;

  float r0 = 0.6f * c;
  if (p.centre_circle_on || p.centre_char != NO_CHAR) {
    r0 = std::max(std::min({p.centre_radius, 0.85f * rmax, rmax - 1.6f * c}), 0.3f * c);
    if (p.centre_circle_on) {
      board.centre_circles.push_back({cx, cy, r0, std::min(p.dot_max, 0.3f * r0)});
    } else {
      board.centre_discs.push_back({cx, cy, r0});
      board.placements.push_back({p.centre_char, cx, cy, 1.35f * r0, 0.0f, 1, KIND_CENTRE});
      used.insert(p.centre_char);
    }
  }
  if (r0 < p.outer_radius) {
    r0 = std::max(r0, std::min(p.outer_radius, rmax - 1.2f * c));
    board.outer_rings.push_back({cx, cy, r0, std::max(0.03f * c, 0.4f * p.dot_max)});
  }

  const float limit = p.ring_fill ? std::sqrt(W * W + H * H) / 2 : rmax;
  const float step = (0.06f + p.gap) * c;
  std::vector<Slot> slots;
  float R = r0 + 0.95f * c;
  for (int32_t n = 0; R + c / 2 <= limit; ++n) {
    const int32_t m = std::max(floor_count(2 * std::numbers::pi_v<float> * R / pitch), 6);
    const float unit = 2 * std::numbers::pi_v<float> / static_cast<float>(m);
    const float start = (n % 2 == 1) ? std::numbers::pi_v<float> / static_cast<float>(m) : 0.0f;
    for (int32_t l = 0; l < m; ++l) {
      const float theta = unit * static_cast<float>(l) + start;
      Slot s;
      s.x = cx + R * std::sin(theta);
      s.y = cy - R * std::cos(theta);
      s.rotation = theta + std::numbers::pi_v<float>;
      s.on_grid = false;
      s.ring = n;
      s.ring_pos = l;
      s.ring_size = m;
      s.ring_radius = R;
      slots.push_back(s);
    }
    R += step;
  }

  if (p.ring_fill) {
    const float margin = 0.55f * c;
    std::erase_if(slots, [&](const Slot& s) {
      return !(s.x >= margin && s.x <= W - margin && s.y >= margin && s.y <= H - margin);
    });
    remove_corner_boxes(slots, corners, 0.55f * p.corner_size + c / 2);
  }
  return slots;
}

}  // namespace

std::vector<Placement> layout_circle_text(float cx, float cy, float r, std::string_view text,
                                          const HasGlyph& has_glyph, UsedSet* used, const HasGlyph& can_draw) {
  std::vector<uint32_t> kept;
  for (uint32_t cp : utf8_code_points(text)) {
    if (is_unicode_space(cp)) continue;
    const bool keep = can_draw ? can_draw(cp) : (is_cjk(cp) || (has_glyph && has_glyph(cp)));
    if (keep) kept.push_back(cp);
  }
  std::vector<Placement> out;
  const size_t n = kept.size();
  if (n == 0) return out;

  size_t rows = 1, cols = n;
  float cell = 1.3f * r;
  if (n > 1) {
    float best = -1;
    for (size_t q = 1; q <= n; ++q) {
      const size_t c = (n + q - 1) / q;
      const float s = 2 * r * 0.86f / std::sqrt(static_cast<float>(q * q + c * c));
      if (s > best) {
        best = s;
        rows = q;
        cols = c;
      }
    }
    cell = best;
  }

  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const size_t t = i / cols, j = i % cols;
    const size_t k = (t + 1 < rows) ? cols : n - cols * (rows - 1);
    const float x = cx + (static_cast<float>(j) - static_cast<float>(k - 1) / 2) * cell;
    const float y = cy + (static_cast<float>(t) - static_cast<float>(rows - 1) / 2) * cell;
    out.push_back({kept[i], x, y, 0.94f * cell, 0.0f, 1, KIND_CIRCLE});
    if (used) used->insert(kept[i]);
  }
  return out;
}

BoardPlan plan_board(const LayoutParams& p, const HasGlyph& has_glyph, const HasGlyph& can_draw) {
  // The settings reader keeps cell sizes and spacing in their ranges; anything else is a bug.
  if (!(p.cell > 0) || !(p.gap > 0) || !std::isfinite(p.cell * p.gap)) {
    std::fprintf(stderr, "plan_board: invalid cell %g or gap %g\n", static_cast<double>(p.cell),
                 static_cast<double>(p.gap));
    std::abort();
  }
  BoardPlan plan;
  Board& board = plan.board;
  board.page_w = p.page_w;
  board.page_h = p.page_h;
  const float W = p.page_w, H = p.page_h;
  const float cx = W / 2, cy = H / 2;

  // 1. Corner characters.
  const float inset = 0.72f * p.corner_size;
  const float corner_xy[4][2] = {{inset, inset}, {W - inset, inset}, {W - inset, H - inset}, {inset, H - inset}};
  std::vector<Placement> corners;
  for (size_t i = 0; i < 4; ++i) {
    if (p.corners[i] == NO_CHAR) continue;
    const float x = corner_xy[i][0], y = corner_xy[i][1];
    const float rotation = p.disc ? std::atan2(x - cx, -(y - cy)) + std::numbers::pi_v<float> : 0.0f;
    corners.push_back({p.corners[i], x, y, p.corner_size, rotation, 1, KIND_BOARD});
    board.placements.push_back(corners.back());
    plan.used.insert(p.corners[i]);
  }

  // 2–4. Centre furniture and the free slots.
  plan.slots = p.disc ? disc_slots(p, corners, board, plan.used) : grid_slots(p, corners, board);

  // 5. Custom circles.
  const float pitch = p.cell * p.gap;
  for (const LayoutCircle& circle : p.circles) {
    const float r = std::max(circle.r, 0.5f);
    board.circle_outlines.push_back({circle.x, circle.y, r, std::max(0.45f * p.dot_max, 0.02f * r)});
    remove_near(plan.slots, circle.x, circle.y, pitch / 2, 0.08f * p.cell + r);
    std::vector<Placement> text = layout_circle_text(circle.x, circle.y, r, circle.text, has_glyph, &plan.used, can_draw);
    board.placements.insert(board.placements.end(), text.begin(), text.end());
  }
  return plan;
}

Board finish_board(BoardPlan plan, const std::vector<std::optional<uint32_t>>& choices, float cell) {
  Board board = std::move(plan.board);
  const size_t n = std::min(choices.size(), plan.slots.size());
  board.placements.reserve(board.placements.size() + n);
  for (size_t i = 0; i < n; ++i) {
    if (!choices[i]) continue;
    const Slot& s = plan.slots[i];
    board.placements.push_back({*choices[i], s.x, s.y, cell, s.rotation, 1, KIND_BOARD});
    ++board.board_count;
  }
  return board;
}

AssignParams assign_params(const LayoutParams& p) {
  AssignParams a;
  a.cell = p.cell;
  a.gap = p.gap;
  a.grid = !p.disc;
  a.seed = p.seed;
  a.ganzhi = p.ganzhi;
  a.daily = p.daily;
  a.radical = p.radical;
  a.fixed_words = p.fixed_words;
  return a;
}

Board place_board(const LayoutParams& params, const WordLibrary& library, const HasGlyph& has_glyph,
                  const HasGlyph& can_draw) {
  BoardPlan plan = plan_board(params, has_glyph, can_draw);
  AssignParams assign = assign_params(params);
  assign.typed_glyph = can_draw;
  const std::vector<std::optional<uint32_t>> choices =
      assign_characters(plan.slots, plan.used, assign, library, has_glyph);
  return finish_board(std::move(plan), choices, params.cell);
}

Board place_board(const BoardSettings& settings, LayoutMode mode, const WordLibrary& library,
                  const HasGlyph& has_glyph, float px_per_mm, const HasGlyph& can_draw) {
  return place_board(build_layout_params(settings, mode, px_per_mm), library, has_glyph, can_draw);
}

}  // namespace lingban
