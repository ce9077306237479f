/*
 * Turns settings, window sizes and pointer states into decisions for the frame: keys, sizes,
 * fitted rectangles, circle moves and labels. Outlines in layout units reach the screen through
 * one mapping, so hit tests, feedback and drops agree, and drops and clicks are stored as
 * fractions of the page. A drag lives in CircleDrag between calls of drag_circles_step: one frame
 * grabs, later frames show feedback, and the first frame with the button up drops. One index
 * serves both the outline list and the profile's circle list, so the two must keep the same order.
 */
#include "app/frame_logic.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>

#include "gen/word_library.h"
#include "settings/settings_fields.h"
#include "settings/text_syntax.h"

namespace lingban {

// ---- Build key ---------------------------------------------------------------------------------

std::string build_key(const BoardSettings& s, std::string_view face_in_use) {
  // The face is passed in and appended last, so a change of face alone gives a new key even when
  // the settings are equal.
  std::string key = settings_build_key(s);
  key += '|';
  key += face_in_use;
  return key;
}

// ---- Screen size ----------------------------------------------------------------------------------

namespace {
// Saturates at both ends because casting a double outside the target's range is undefined. Halves
// round away from zero: 1919.5 gives 1920, 0.4 gives 0, and infinity gives the largest value.
uint32_t to_u32_rounded(double v) {
  if (!(v > 0)) return 0;  // negative and NaN give 0
  const double r = std::round(v);
  if (r >= 4294967295.0) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(r);
}
}  // namespace

// Writes both sides or neither. Without force, one zero side is enough to capture both again.
// Example: 1440 × 900 points at 2 pixels per point gives 2880 × 1800.
void capture_screen_size_points(BoardSettings& s, std::optional<double> points_w,
                                std::optional<double> points_h, double pixels_per_point, bool force) {
  if (!force && s.screen_w != 0 && s.screen_h != 0) return;
  if (!points_w || !points_h || !(*points_w > 0)) {
    // A forced call gets here too: with the monitor unknown, a width already held is kept in
    // preference to the 1920 × 1080 fallback.
    if (s.screen_w != 0) return;
    s.screen_w = 1920;
    s.screen_h = 1080;
    return;
  }
  s.screen_w = to_u32_rounded(*points_w * pixels_per_point);
  s.screen_h = to_u32_rounded(*points_h * pixels_per_point);
}

// Example: 16384 × 4096 gives k = min(0.5, 2) = 0.5, so 8192 × 2048. With 20000 × 100 the height
// counts as 240, k is 0.4096 and the scaled height of 98 is raised to 240. The result is within
// the limit, so capping it again changes nothing.
ScreenPixels capped_screen_size(uint32_t w, uint32_t h) {
  if (w <= SCREEN_BOARD_MAX_SIDE && h <= SCREEN_BOARD_MAX_SIDE) return {w, h};
  // The layout draws at least 320 × 240, so the aspect is taken from the sides it would use.
  const double side_w = std::max(w, SCREEN_MIN_W), side_h = std::max(h, SCREEN_MIN_H);
  // The smaller ratio makes both sides fit. At least one side is over the limit here, so k is
  // below 1 and the sizes only shrink before the lower bound applies.
  const double k = std::min(SCREEN_BOARD_MAX_SIDE / side_w, SCREEN_BOARD_MAX_SIDE / side_h);
  const auto scaled = [k](double side, uint32_t least) {
    return std::clamp(static_cast<uint32_t>(std::lround(side * k)), least, SCREEN_BOARD_MAX_SIDE);
  };
  return {scaled(side_w, SCREEN_MIN_W), scaled(side_h, SCREEN_MIN_H)};
}

// Returns a text only when the size really changed, so a second call straight after the first is
// silent.
std::optional<std::string> cap_screen_size(BoardSettings& s) {
  const ScreenPixels capped = capped_screen_size(s.screen_w, s.screen_h);
  if (capped == ScreenPixels{s.screen_w, s.screen_h}) return std::nullopt;
  s.screen_w = capped.w;
  s.screen_h = capped.h;
  return "螢幕尺寸太大，已改用 " + std::to_string(capped.w) + " × " + std::to_string(capped.h);
}

// The monitor size is already in pixels, hence the factor 1.0. An unknown monitor is passed on as
// two missing sides, which leads to the fallback there.
void capture_screen_size(BoardSettings& s, std::optional<MonitorPixels> monitor, bool force) {
  if (!monitor) {
    capture_screen_size_points(s, std::nullopt, std::nullopt, 1.0, force);
  } else {
    capture_screen_size_points(s, monitor->w, monitor->h, 1.0, force);
  }
}

// ---- Preview geometry -------------------------------------------------------------------------------

std::optional<PageFit> fit_page(const ViewRect& target, float page_w, float page_h, float units_per_point) {
  const float smallest = 20 * units_per_point;
  // The negated comparisons also turn away NaN, and they keep zero out of the divisions below.
  if (!(page_w > 0) || !(page_h > 0) || target.w < smallest || target.h < smallest) return std::nullopt;
  // The smaller ratio lets the whole page fit, and the spare room is halved to centre it. Example:
  // a 400 × 200 page in an 800 × 600 target gives min(2, 3) = 2, so 800 × 400 with 100 free above
  // and below.
  const float s = std::min(target.w / page_w, target.h / page_h);
  const float w = page_w * s, h = page_h * s;
  PageFit f;
  f.scale = s;
  f.page = {target.x + (target.w - w) * 0.5f, target.y + (target.h - h) * 0.5f, w, h};
  return f;
}

// Multiplies in double so that rounding happens once, at the end: 2 × 400 × 1.25 gives 1000. A
// product that is zero, negative or NaN gives 0.
uint32_t texture_side(float pixels_per_point, float page_side, float scale) {
  return to_u32_rounded(static_cast<double>(pixels_per_point) * page_side * scale);
}

// The size is part of the key, so resizing the view changes it even though the board key stays the
// same.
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

// Maps an outline's centre only. A radius needs just the factor `scale`, without the page's
// origin, and callers apply that themselves.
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
    // Each start is multiplied out from the index, not summed, so rounding errors do not build up.
    // Length 20 gives (0, 8) and (13, 20); length 13 gives only (0, 8), as a dash starting at the
    // end would be empty.
    const float start = 13.0f * static_cast<float>(i);
    if (!(start < length)) break;
    segs.emplace_back(start, std::min(start + 8.0f, length));
  }
  return segs;
}

std::optional<size_t> circle_at(const ViewRect& page, float scale, const std::vector<CircleOutline>& outlines,
                                Vec2 pointer, float point) {
  for (size_t i = outlines.size(); i-- > 0;) {
    // The margin follows the point size, not the page scale, so it is equally wide on screen
    // however small the page is. A radius of 10 at scale 2 with one unit per point is hit up to 24
    // units away.
    if (dist(on_screen(outlines[i], page, scale), pointer) <= outlines[i].r * scale + 4.0f * point) return i;
  }
  return std::nullopt;
}

namespace {

// Not dragging yet: over a circle with Ctrl held, the open hand; a press there grabs it.
DragOutcome hover_or_grab(const BoardSettings& s, CircleDrag& drag, const ViewRect& page, float scale,
                          const std::vector<CircleOutline>& outlines, const PointerInput& in, float u) {
  DragOutcome out;
  if (!in.pos || !inside(page, *in.pos)) return out;
  const int p = profile_index(s);
  const std::vector<Circle>& circles = s.circles[static_cast<size_t>(p)];
  const std::optional<size_t> hit = circle_at(page, scale, outlines, *in.pos, u);
  if (!hit || !(in.ctrl || in.plain)) return out;
  out.cursor = CursorShape::OpenHand;
  // Outlines and circles arrive separately, so the index is checked against the circle list before
  // the drag keeps it.
  if (in.pressed && *hit < circles.size()) {
    const Vec2 c = on_screen(outlines[*hit], page, scale);
    drag.dragging = true;
    drag.profile = p;
    drag.index = *hit;
    // Keeping the offset stops the circle from jumping to centre itself on the pointer. A centre
    // at (100, 100) grabbed at (110, 95) gives (-10, 5); with the pointer at (200, 200) the centre
    // is then (190, 205).
    drag.grab_offset = {c.x - in.pos->x, c.y - in.pos->y};
    drag.last_pointer = *in.pos;
    drag.radius = outlines[*hit].r * scale;
    out.clear_selection = true;
  }
  return out;
}

// The circle the dragged one would swap with: the topmost other circle whose disc holds the
// dragged centre.
std::optional<size_t> drop_target(const CircleDrag& drag, Vec2 centre, const ViewRect& page, float scale,
                                  const std::vector<CircleOutline>& outlines, size_t circle_count) {
  for (size_t i = outlines.size(); i-- > 0;) {
    // The dragged circle's own outline is skipped, as it still lies at home and would match at
    // once. Indexes past the circle list are skipped because drop() uses the result to index that
    // list.
    if (i == drag.index || i >= circle_count) continue;
    if (dist(on_screen(outlines[i], page, scale), centre) <= outlines[i].r * scale) return i;
  }
  return std::nullopt;
}

// While the button is held: the swap target lit in orange with a dashed line home, and the
// dragged circle in gold under the pointer.
void drag_feedback(DragOutcome& out, const CircleDrag& drag, Vec2 centre, std::optional<size_t> target,
                   const ViewRect& page, float scale, const std::vector<CircleOutline>& outlines, float u) {
  // Only fills in the outcome: the settings stay as they are until the release, so the outlines
  // passed in still show where the dragged circle came from.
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
  // Asks for another frame for as long as the button is held.
  out.repaint = true;
}

// The release: a swap with the target, or a move to the dropped place (clamped to the page).
void drop(DragOutcome& out, std::vector<Circle>& circles, const CircleDrag& drag, Vec2 centre,
          std::optional<size_t> target, const ViewRect& page) {
  // The caller has checked drag.index, and drop_target never returns that same index, so `moved`
  // and `other` are two different circles.
  Circle& moved = circles[drag.index];
  if (target) {
    Circle& other = circles[*target];
    // Only the centres trade places; the rest of each circle stays with it. The dragged circle
    // takes the target's stored centre, not the exact point of release.
    std::swap(moved.x, other.x);
    std::swap(moved.y, other.y);
    out.status = "「" + circle_label(moved.text) + "」和「" + circle_label(other.text) + "」已對調位置";
  } else {
    // Converts back to a fraction of the page: with the page at x 100 and 400 wide, a centre at
    // 300 gives 0.5. A page of no size gives 0 instead of a division by zero.
    moved.x = page.w > 0 ? clamp01((centre.x - page.x) / page.w) : 0.0f;
    moved.y = page.h > 0 ? clamp01((centre.y - page.y) / page.h) : 0.0f;
    out.status = "圓圈已移動（Ctrl＋左鍵按住圓圈就能拖；放在別的圓圈上會對調位置）";
  }
  out.changed = true;
}

}  // namespace

DragOutcome drag_circles_step(BoardSettings& s, CircleDrag& drag, const ViewRect& page, float scale,
                              const std::vector<CircleOutline>& outlines, const PointerInput& in) {
  const float u = in.point > 0 ? in.point : 1.0f;  // toolkit units per point
  // The frame of the grab ends here, so feedback shapes start with the next frame.
  if (!drag.dragging) return hover_or_grab(s, drag, page, scale, outlines, in, u);

  DragOutcome out;
  const int p = profile_index(s);
  std::vector<Circle>& circles = s.circles[static_cast<size_t>(p)];
  // A change of profile or a shortened list during the drag makes the stored index meaningless, so
  // the drag ends with nothing moved. This must come before any use of the index.
  if (drag.profile != p || drag.index >= circles.size()) {
    drag.dragging = false;
    return out;
  }
  if (in.pos) {
    drag.last_pointer = *in.pos;
  } else if (in.down) {
    return out;  // the pointer's place is unknown for now: wait while the button is held
  }
  // A release with no known position (the window lost the pointer) drops where it was last seen.
  const Vec2 pointer = in.pos ? *in.pos : drag.last_pointer;
  const Vec2 centre{pointer.x + drag.grab_offset.x, pointer.y + drag.grab_offset.y};
  // Found afresh in each frame by the same rule for feedback and release, so the circle lit in
  // orange is the one swapped if nothing moves in between.
  const std::optional<size_t> target = drop_target(drag, centre, page, scale, outlines, circles.size());
  if (in.down) {
    drag_feedback(out, drag, centre, target, page, scale, outlines, u);
    return out;
  }
  drag.dragging = false;
  drop(out, circles, drag, centre, target, page);
  return out;
}

// ---- Circle page ----------------------------------------------------------------------------------

void keep_selection_in_profile(CircleSelection& selection, const BoardSettings& s) {
  const int profile = profile_index(s);
  // The index is compared with the list only when the profiles match, so it is measured against
  // the list it was chosen from.
  if (selection.profile != profile ||
      (selection.index && *selection.index >= s.circles[static_cast<size_t>(profile)].size())) {
    selection.index.reset();
    selection.profile = profile;
  }
}

bool place_on_empty_board(BoardSettings& s, const CircleSelection& selection, const ViewRect& page, float scale,
                          const std::vector<CircleOutline>& outlines, Vec2 pointer, float point) {
  // Uses the same test, margin included, as the grab in hover_or_grab, so one press cannot both
  // grab a circle and place the selected one.
  if (circle_at(page, scale, outlines, pointer, point)) return false;
  return place_selected_circle(s, selection, page, pointer);
}

// The index is applied to the current profile's list without comparing selection.profile, so
// keep_selection_in_profile has to run first after a change of profile. Example: a pointer at 240
// on a page at x 40, 800 wide, gives 0.25; a pointer off the page lands on its edge.
bool place_selected_circle(BoardSettings& s, const CircleSelection& selection, const ViewRect& page, Vec2 pointer) {
  if (!selection.index || !(page.w > 0) || !(page.h > 0)) return false;
  std::vector<Circle>& circles = s.circles[static_cast<size_t>(profile_index(s))];
  if (*selection.index >= circles.size()) return false;
  Circle& c = circles[*selection.index];
  const auto clamp_to_page = [](float v) { return v < 0 ? 0.0f : (v > 1 ? 1.0f : v); };
  c.x = clamp_to_page((pointer.x - page.x) / page.w);
  c.y = clamp_to_page((pointer.y - page.y) / page.h);
  return true;
}

// ---- Modal cards ---------------------------------------------------------------------------------------

CardSize circle_page_card(float window_w, float window_h) {
  // The minimum takes over below a window of 440 × 340, so the card can then be larger than the
  // window less its margins.
  return {std::max(window_w - 40, 400.0f), std::max(window_h - 40, 300.0f)};
}

// The width follows the window between 520 and 880 and is fixed outside that range.
CardSize notice_card(float window_w) { return {std::clamp(window_w - 120, 400.0f, 760.0f), 0}; }

float notice_text_height(float window_h) { return std::max(window_h - 170, 200.0f); }

CardSize save_dialog_card(float window_w) { return {std::clamp(window_w - 120, 400.0f, 640.0f), 0}; }

std::optional<Vec2> drag_pointer(std::optional<Vec2> pointer, bool over_view, bool dragging) {
  if (!pointer || !(over_view || dragging)) return std::nullopt;
  return pointer;
}

// With the circle page open only its own view answers true, so two views do not act on the same
// drag.
bool view_takes_drags(bool circle_page_view, bool circle_page_open) { return circle_page_view || !circle_page_open; }

// ---- Poster sheets -------------------------------------------------------------------------------

std::array<SheetLabel, 4> poster_sheet_labels(bool a3) {
  const char* paper = a3 ? "A3" : "A4";
  // The two arrays run row by row in step with the sheet number: index 2 is sheet 3, at (0.25,
  // 0.97), bottom left.
  const float fx[4] = {0.25f, 0.75f, 0.25f, 0.75f};
  const float fy[4] = {0.03f, 0.03f, 0.97f, 0.97f};
  std::array<SheetLabel, 4> labels;
  for (int i = 0; i < 4; ++i) {
    char text[64];
    std::snprintf(text, sizeof text, "第 %d 張 %s", i + 1, paper);
    labels[static_cast<size_t>(i)] = {text, fx[i], fy[i]};
  }
  return labels;
}

}  // namespace lingban
