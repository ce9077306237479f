#include "app/frame_logic.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gen/word_library.h"
#include "settings/settings_fields.h"
#include "settings/text_syntax.h"

namespace lingban {

// ---- Build key ---------------------------------------------------------------------------------

std::string build_key(const BoardSettings& s, std::string_view face_in_use) {
  std::string key = settings_build_key(s);
  key += '|';
  key += face_in_use;
  return key;
}

// ---- Screen size ----------------------------------------------------------------------------------

namespace {
uint32_t to_u32_rounded(double v) {
  if (!(v > 0)) return 0;  // negative and NaN give 0
  const double r = std::round(v);
  if (r >= 4294967295.0) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(r);
}
}  // namespace

void capture_screen_size_points(BoardSettings& s, std::optional<double> points_w,
                                std::optional<double> points_h, double pixels_per_point, bool force) {
  if (!force && s.screen_w != 0 && s.screen_h != 0) return;
  if (!points_w || !points_h || !(*points_w > 0)) {
    if (s.screen_w != 0) return;
    s.screen_w = 1920;
    s.screen_h = 1080;
    return;
  }
  s.screen_w = to_u32_rounded(*points_w * pixels_per_point);
  s.screen_h = to_u32_rounded(*points_h * pixels_per_point);
}

void capture_screen_size(BoardSettings& s, std::optional<MonitorPixels> monitor, bool force) {
  if (!monitor) {
    capture_screen_size_points(s, std::nullopt, std::nullopt, 1.0, force);
  } else {
    capture_screen_size_points(s, monitor->w, monitor->h, 1.0, force);
  }
}

// ---- Preview geometry -------------------------------------------------------------------------------

std::optional<PageFit> fit_page(const ViewRect& target, float page_w, float page_h) {
  if (!(page_w > 0) || !(page_h > 0) || target.w < 20 || target.h < 20) return std::nullopt;
  const float s = std::min(target.w / page_w, target.h / page_h);
  const float w = page_w * s, h = page_h * s;
  PageFit f;
  f.scale = s;
  f.page = {target.x + (target.w - w) * 0.5f, target.y + (target.h - h) * 0.5f, w, h};
  return f;
}

uint32_t texture_side(float pixels_per_point, float page_side, float scale) {
  return to_u32_rounded(static_cast<double>(pixels_per_point) * page_side * scale);
}

std::string texture_key(std::string_view board_key, uint32_t w, uint32_t h) {
  std::string k(board_key);
  k += '|';
  k += std::to_string(w);
  k += 'x';
  k += std::to_string(h);
  return k;
}

// ---- Circle dragging ---------------------------------------------------------------------------

namespace {

constexpr Rgba GOLD{216, 168, 76, 255};
constexpr Rgba ORANGE{255, 122, 26, 255};

float dist(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

Vec2 on_screen(const CircleOutline& o, const ViewRect& page, float scale) {
  return {o.x * scale + page.x, o.y * scale + page.y};
}

bool inside(const ViewRect& r, Vec2 p) {
  return p.x >= r.x && p.x <= r.right() && p.y >= r.y && p.y <= r.bottom();
}

float clamp01(float v) {
  if (!(v > 0)) return 0;  // below 0 (and NaN) gives 0
  return v > 1 ? 1 : v;
}

}  // namespace

std::string circle_label(std::string_view text) {
  const std::string_view trimmed = trim_unicode_space(text);
  if (trimmed.empty()) return "（空白）";
  return std::string(trimmed);
}

std::vector<std::pair<float, float>> dash_segments(float length) {
  std::vector<std::pair<float, float>> segs;
  if (!(length > 0)) return segs;
  for (int i = 0;; ++i) {
    const float start = 13.0f * static_cast<float>(i);
    if (!(start < length)) break;
    segs.emplace_back(start, std::min(start + 8.0f, length));
  }
  return segs;
}

DragOutcome drag_circles_step(BoardSettings& s, CircleDrag& drag, const ViewRect& page, float scale,
                              const std::vector<CircleOutline>& outlines, const PointerInput& in) {
  DragOutcome out;
  const float u = in.point > 0 ? in.point : 1.0f;  // toolkit units per point
  const int p = profile_index(s);
  std::vector<Circle>& circles = s.circles[static_cast<size_t>(p)];

  if (!drag.dragging) {
    if (!in.pos || !inside(page, *in.pos)) return out;
    std::optional<size_t> hit;
    for (size_t i = outlines.size(); i-- > 0;) {
      const Vec2 c = on_screen(outlines[i], page, scale);
      if (dist(c, *in.pos) <= outlines[i].r * scale + 4.0f * u) {
        hit = i;
        break;
      }
    }
    if (!hit || !in.ctrl) return out;
    out.cursor = CursorShape::OpenHand;
    if (in.pressed && *hit < circles.size()) {
      const Vec2 c = on_screen(outlines[*hit], page, scale);
      drag.dragging = true;
      drag.profile = p;
      drag.index = *hit;
      drag.grab_offset = {c.x - in.pos->x, c.y - in.pos->y};
      drag.radius = outlines[*hit].r * scale;
      out.clear_selection = true;
    }
    return out;
  }

  if (drag.profile != p || drag.index >= circles.size()) {
    drag.dragging = false;
    return out;
  }
  if (!in.pos) {
    // The pointer left the window: wait for it while the button is held; a release out there
    // drops nothing.
    if (!in.down) drag.dragging = false;
    return out;
  }

  const Vec2 centre{in.pos->x + drag.grab_offset.x, in.pos->y + drag.grab_offset.y};
  std::optional<size_t> target;
  for (size_t i = outlines.size(); i-- > 0;) {
    if (i == drag.index || i >= circles.size()) continue;
    if (dist(on_screen(outlines[i], page, scale), centre) <= outlines[i].r * scale) {
      target = i;
      break;
    }
  }

  if (in.down) {
    out.cursor = CursorShape::ClosedHand;
    if (target) {
      const Vec2 tc = on_screen(outlines[*target], page, scale);
      const float tr = outlines[*target].r * scale;
      Rgba faint = ORANGE;
      faint.a = 60;
      out.shapes.push_back({DragShape::FillCircle, tc, {}, tr, 0, faint});
      out.shapes.push_back({DragShape::StrokeCircle, tc, {}, tr + 4.0f * u, 3.5f * u, ORANGE});
      if (drag.index < outlines.size()) {
        const Vec2 home = on_screen(outlines[drag.index], page, scale);
        out.shapes.push_back({DragShape::StrokeCircle, home, {}, outlines[drag.index].r * scale, 2.0f * u, ORANGE});
        out.shapes.push_back({DragShape::DashedLine, tc, home, 0, 2.0f * u, ORANGE});
      }
    }
    Rgba faint_gold = GOLD;
    faint_gold.a = 50;
    out.shapes.push_back({DragShape::FillCircle, centre, {}, drag.radius, 0, faint_gold});
    out.shapes.push_back({DragShape::StrokeCircle, centre, {}, drag.radius + 2.0f * u, 3.0f * u, GOLD});
    out.repaint = true;
    return out;
  }

  // Released.
  drag.dragging = false;
  Circle& moved = circles[drag.index];
  if (target) {
    Circle& other = circles[*target];
    std::swap(moved.x, other.x);
    std::swap(moved.y, other.y);
    out.status = "「" + circle_label(moved.text) + "」和「" + circle_label(other.text) + "」已對調位置";
  } else {
    moved.x = page.w > 0 ? clamp01((centre.x - page.x) / page.w) : 0.0f;
    moved.y = page.h > 0 ? clamp01((centre.y - page.y) / page.h) : 0.0f;
    out.status = "圓圈已移動（Ctrl＋左鍵按住圓圈就能拖；放在別的圓圈上會對調位置）";
  }
  out.changed = true;
  return out;
}

}  // namespace lingban
