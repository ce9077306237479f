// The parts of the frame that decide things without drawing: the build key of a board, autosave,
// the screen-size capture, fitting the page into the preview, the preview texture key, the
// circle dragging with Ctrl and the left button, placing a circle by clicking on the circle page
// and the poster's sheet labels. No window, no toolkit: tests call these directly.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell.h"
#include "layout/board.h"
#include "layout/layout_params.h"  // Vec2
#include "settings/board_settings.h"

namespace lingban {

// ---- Build key ---------------------------------------------------------------------------------

// Canonical text of every setting the board's build depends on (settings_build_key: all but the
// display-only cosmos and halo fields), then "|" and the face in use. It changes whenever one
// of those fields changes (floats by their exact bits, texts length-prefixed).
std::string build_key(const BoardSettings& s, std::string_view face_in_use);

// ---- Autosave -----------------------------------------------------------------------------------

// When the current settings differ from the saved copy and no pointer button is held: calls save
// (whose failures are ignored) and makes the saved copy equal to the current settings. Returns
// true when it saved.
template <typename Save>
bool autosave_step(const BoardSettings& current, BoardSettings& saved, bool button_held, Save&& save) {
  if (button_held || current == saved) return false;
  save(current);
  saved = current;
  return true;
}

// ---- Screen size ----------------------------------------------------------------------------------

// Sets screen_w and screen_h from the monitor's pixel size (its size in points times the pixels
// per point). Unless forced, nothing happens when both are already non-zero. An unknown monitor
// (or one with a non-positive width) leaves a non-zero screen_w alone and otherwise gives
// 1920 × 1080.
void capture_screen_size(BoardSettings& s, std::optional<MonitorPixels> monitor, bool force);
// The same from a size in points and the pixels per point (rounded, clamped to 0..2^32 − 1).
void capture_screen_size_points(BoardSettings& s, std::optional<double> points_w,
                                std::optional<double> points_h, double pixels_per_point, bool force);

// The largest full-screen board the window builds, in pixels per side: the most the panel's size
// fields take. Its area (2^26 pixels) stays under the one-image limit of batch export.
inline constexpr uint32_t SCREEN_BOARD_MAX_SIDE = 8192;

struct ScreenPixels {
  uint32_t w = 0, h = 0;
  bool operator==(const ScreenPixels&) const = default;
};
// A screen size the window can build a board for: unchanged when both sides are at most
// SCREEN_BOARD_MAX_SIDE (0 included: it means "not captured yet"). A larger one is scaled down,
// keeping its aspect, to fit SCREEN_BOARD_MAX_SIDE on both sides; a side that would fall below
// the layout's smallest screen (320 × 240) is raised to it.
ScreenPixels capped_screen_size(uint32_t w, uint32_t h);
// Applies capped_screen_size to the settings' screen size. When it changes them, the status
// line text "螢幕尺寸太大，已改用 {w} × {h}"; otherwise nothing.
std::optional<std::string> cap_screen_size(BoardSettings& s);

// ---- Preview geometry -------------------------------------------------------------------------------

struct ViewRect {
  float x = 0, y = 0, w = 0, h = 0;
  float right() const { return x + w; }
  float bottom() const { return y + h; }
  bool operator==(const ViewRect&) const = default;
};

struct PageFit {
  ViewRect page;    // on-screen page rectangle, centred in the target
  float scale = 0;  // points per layout unit
};

// The board page fitted into the target, keeping its aspect. Nothing when the page has no width
// or the target is narrower or lower than 20 points; the target is in interface units, of which
// a point holds `units_per_point` (ui_scale(): 2 on a screen of double density).
std::optional<PageFit> fit_page(const ViewRect& target, float page_w, float page_h, float units_per_point);

// Texture size in physical pixels of a fitted page: round(pixels_per_point × side × scale).
uint32_t texture_side(float pixels_per_point, float page_side, float scale);

// "{board key}|{w}x{h}".
std::string texture_key(std::string_view board_key, uint32_t w, uint32_t h);

// ---- Circle dragging ---------------------------------------------------------------------------

// A drag of one custom circle, from Ctrl + press on it (a plain press on the circle page) to the
// release of the left button.
struct CircleDrag {
  bool dragging = false;
  int profile = 0;       // BoardProfile of the dragged circle
  size_t index = 0;      // its index in that profile's circle list
  Vec2 grab_offset;      // circle centre minus pointer at the grab, points
  float radius = 0;      // on-screen radius at the grab, points
  Vec2 last_pointer;     // where the pointer was last known during the drag
};

// The circle chosen on the circle page for placing by clicking.
struct CircleSelection {
  std::optional<size_t> index;
  int profile = 0;
};

// Pointer state of one frame.
struct PointerInput {
  std::optional<Vec2> pos;  // unknown when the pointer is outside the window
  bool ctrl = false;
  bool pressed = false;     // primary button went down this frame
  bool down = false;        // primary button is held
  float point = 1;          // toolkit units per point (positions are in toolkit units)
  bool plain = false;       // the circle page: a press on a circle grabs it without Ctrl
};

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};

// A feedback shape for the foreground layer.
struct DragShape {
  enum Kind : uint8_t { FillCircle, StrokeCircle, DashedLine } kind = FillCircle;
  Vec2 a;            // circle centre, or line start
  Vec2 b;            // line end
  float radius = 0;  // circles
  float width = 0;   // strokes and lines
  Rgba colour;
};

struct DragOutcome {
  bool changed = false;                 // a drop changed the settings
  std::optional<CursorShape> cursor;    // cursor for this frame, when the drag wants one
  std::vector<DragShape> shapes;        // feedback, foreground layer
  std::optional<std::string> status;    // new status line
  bool repaint = false;                 // ask for the next frame
  bool clear_selection = false;         // a drag started: forget the circle-page selection
};

// One frame of circle dragging over the page (scale = points per layout unit; outlines in layout
// units, in the order of the current profile's circle list). Once a drag runs the pointer may
// leave the page and the window: a release with no known position drops the circle where the
// pointer was last seen, clamped to the page.
DragOutcome drag_circles_step(BoardSettings& s, CircleDrag& drag, const ViewRect& page, float scale,
                              const std::vector<CircleOutline>& outlines, const PointerInput& in);

// ---- Circle page -----------------------------------------------------------------------------------

// The circle-page selection belongs to one profile: when the settings' profile is another one, or
// the selected index is past the end of that profile's circle list, the selection is dropped and
// moves to the current profile.
void keep_selection_in_profile(CircleSelection& selection, const BoardSettings& s);

// The circle under the pointer (on-screen positions, `point` toolkit units per point): the last in
// the outline list whose on-screen disc, grown by 4 points, holds the pointer.
std::optional<size_t> circle_at(const ViewRect& page, float scale, const std::vector<CircleOutline>& outlines,
                                Vec2 pointer, float point);

// A press on the circle page's board: on empty board the circle selected for placing
// ("點圖擺放") goes under the pointer (place_selected_circle); a press on a circle leaves the
// selected one where it is, as that press grabs the circle under the pointer instead
// (drag_circles_step with `plain`). Returns whether the selected circle was placed.
bool place_on_empty_board(BoardSettings& s, const CircleSelection& selection, const ViewRect& page, float scale,
                          const std::vector<CircleOutline>& outlines, Vec2 pointer, float point);

// Click-to-place on the circle page: the selected circle of the current profile gets its centre
// at the pointer, as fractions of the page (0..1, clamped). False, nothing changed, without a
// selection, with an index past the list or with a page of no size.
bool place_selected_circle(BoardSettings& s, const CircleSelection& selection, const ViewRect& page, Vec2 pointer);

// ---- Modal cards ---------------------------------------------------------------------------------------

// Card sizes in points from the window's size in points.
struct CardSize {
  float w = 0, h = 0;  // h 0: as high as the contents
  bool operator==(const CardSize&) const = default;
};
// The circle page: the window less 40 on each axis, at least 400 × 300.
CardSize circle_page_card(float window_w, float window_h);
// The notice page: the window width less 120, within 400..760, as high as the contents.
CardSize notice_card(float window_w);
// The notice text's scroll area height: the window height less 170, at least 200.
float notice_text_height(float window_h);
// The in-window save dialog: the window width less 120, within 400..640, as high as the contents.
CardSize save_dialog_card(float window_w);

// Which pointer circle dragging sees: none outside the window, and none where the view is not
// under the pointer unless a drag already runs (a drag follows the pointer anywhere).
std::optional<Vec2> drag_pointer(std::optional<Vec2> pointer, bool over_view, bool dragging);
// Whether a board view takes Ctrl-drags: the circle page's view always, the main preview only
// while the circle page is closed.
bool view_takes_drags(bool circle_page_view, bool circle_page_open);

// ---- Poster sheets -------------------------------------------------------------------------------

// One of the poster's four sheet labels: its text and its centre as fractions of the page.
struct SheetLabel {
  std::string text;  // "第 {n} 張 A4" or "第 {n} 張 A3"
  float fx = 0, fy = 0;
};
// Top-left, top-right, bottom-left, bottom-right: at x 0.25 / 0.75 and y 0.03 / 0.97.
std::array<SheetLabel, 4> poster_sheet_labels(bool a3);

// A circle text for the swap message: trimmed of white space, "（空白）" when nothing is left.
std::string circle_label(std::string_view text);

// The dash segments of a dashed line of the given length: dash 8, gap 5 (period 13), each dash
// cut at the length. Pairs of (start, end) distances along the line.
std::vector<std::pair<float, float>> dash_segments(float length);

}  // namespace lingban
