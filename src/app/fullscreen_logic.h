// The full-screen pointer view's decisions, without a window: its state, the keys (new batch,
// character size, leaving), the hover timing of word links, the word bar's text, the scene
// caption's opacity, the help banner and the letterbox bands around the page.
//
// Units: times are seconds of the window's input clock; rectangles are toolkit units (y down);
// pointer positions given to the hover step are layout units (pixels of the full-screen board,
// millimetres of a paper page). Nothing here fails; a scene index outside the catalogue aborts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/frame_logic.h"
#include "app/shell.h"
#include "app/sitting_record.h"
#include "cosmos/sequencer.h"
#include "gen/word_library.h"
#include "layout/board.h"
#include "layout/word_links.h"
#include "settings/board_settings.h"

namespace lingban {

// The pointer resting on one placement since a clock time.
struct Hover {
  size_t index = 0;
  double since = 0;
  bool operator==(const Hover&) const = default;
};

// The full-screen pointer view; held by the App while it runs.
struct FullscreenState {
  Board board;                    // private copy, taken on entry and after each regeneration
  unsigned texture = 0;           // GL name of the "full" texture (0: never made)
  bool texture_current = false;   // false: the board must be rendered into it again
  std::vector<Word> link_words;   // built on entry
  std::optional<Hover> hover;
  std::optional<LinkResult> links;
  double entered = 0;             // clock time of entering
  double batch_at = 0;            // clock time the board's seed last changed (or of entering)
  std::optional<SittingRecord> record;  // the sitting's record, while recording is on
  bool record_strip = true;             // the record strip shows (R toggles it)
  bool record_written = false;          // the record file holds the last change
  std::string record_error;             // why the last write of the record file failed
};

// Character sizes the keys keep to, and their step.
inline constexpr float FULLSCREEN_PX_MIN = 24;
inline constexpr float FULLSCREEN_PX_MAX = 200;
inline constexpr float FULLSCREEN_PX_STEP = 4;

// Keys pressed this frame (each counts once however often it was pressed).
struct FullscreenKeys {
  bool escape = false;
  bool new_batch = false;  // Space, F5 or Enter
  bool larger = false;     // Plus or Equals
  bool smaller = false;    // Minus
  bool take_back = false;  // Backspace: the last recorded character taken back
  bool strip = false;      // R: the record strip shown or hidden
};

struct FullscreenKeyOutcome {
  bool leave = false;       // Esc: nothing else was done
  bool regenerate = false;  // the seed or the size changed: rebuild once
  bool operator==(const FullscreenKeyOutcome&) const = default;
};

// Applies the keys to the settings in their order: Esc ends the frame's key handling; a new
// batch takes the seed of seed_from_nanos(now_nanos) (the clock in nanoseconds since 1970, 1
// before it); larger and smaller move screen_px by 4, larger to at most 200, smaller to at least 24.
FullscreenKeyOutcome apply_fullscreen_keys(BoardSettings& s, const FullscreenKeys& keys, uint64_t now_nanos);

// After a regeneration: the new board copy, the texture to be drawn again, no hover, no links.
void reset_fullscreen_board(FullscreenState& fs, const Board& board);

// Seconds between repaints while a dwell is pending, and while the help banner shows.
inline constexpr double LINK_DWELL_REPAINT = 0.05;
inline constexpr double HELP_BANNER_REPAINT = 0.5;
inline constexpr double HELP_BANNER_SECS = 6.0;

// One frame of hover tracking. `pointer` is in layout units (none when the pointer is outside the
// window). With links off nothing is tracked (hover and links are cleared). Returns the delay of
// the repaint it wants, if any.
std::optional<double> step_hover(FullscreenState& fs, bool link_on, std::optional<Vec2> pointer, double now,
                                 double link_secs);

// Words shown in the bar at most.
inline constexpr size_t WORD_BAR_MAX = 14;
// The word bar: the first 14 words joined by "　", then "　…共 {n} 個" when there are more; with
// no words, "「{c}」在這張盤面上連不出詞庫裡的詞" with the hovered character (left empty when the
// hovered index is past the placements).
std::string word_bar_text(const LinkResult& links, const std::vector<Placement>& placements);
// The word bar's height in points for a screen height in points: 0.06 × height within 40..72.
float word_bar_height(float screen_h);

// The scene caption's opacity factor for a cross-fade progress f (negative: none runs) and the
// seconds c since the current scene started.
float caption_opacity(float fade, double clock);

struct SceneCaption {
  std::string text;    // "{中文名}　{English name}"
  float opacity = 0;   // factor 0..1
};
// The caption of the incoming scene during a cross-fade, else of the current one; none when its
// opacity is 0.01 or less.
std::optional<SceneCaption> scene_caption(const CosmosSequencer& seq);

// The help banner's text while it shows (the first 6 seconds after entering), with the link hint
// when links are on; none afterwards.
std::optional<std::string_view> help_banner(double now, double entered, bool link_on);

// Where the word bar and the record strip go (toolkit units, y down). The word bar lies along the
// bottom edge unless the pointed rectangle (the character or circle under the pointer) reaches
// into that band; then along the top edge. The record strip takes the first edge band not
// over the pointed rectangle: the top edge, then the bottom edge, each beside the word bar when
// the bar is on that edge. A height of 0 means the bar or the strip is not shown.
struct BandPlaces {
  float bar_y = 0;    // top of the word bar
  float strip_y = 0;  // top of the record strip
  bool operator==(const BandPlaces&) const = default;
};
BandPlaces place_bands(const ViewRect& screen, float bar_h, float strip_h, std::optional<ViewRect> pointed);

// Recorded units the record strip shows at most (the newest).
inline constexpr size_t RECORD_STRIP_UNITS = 30;
// The record strip's height in points for a screen height in points: 0.04 × height within 28..44.
float record_strip_height(float screen_h);

// The pointer the full-screen view works with: the toolkit's position once it has one; before
// the pointer first moves (the view opened under a resting pointer) the window system's answer.
// None when the pointer is outside the window.
std::optional<PointerPlace> view_pointer(bool in_window, std::optional<PointerPlace> toolkit,
                                         std::optional<PointerPlace> system);

// Seconds the seed shows in the corner after entering and after each new batch.
inline constexpr double SEED_CORNER_SECS = 4.0;
// The corner's text "種子 {seed}" while it shows; none once SEED_CORNER_SECS have passed since
// `batch_at`.
std::optional<std::string> seed_corner_text(uint64_t seed, double now, double batch_at);

// Letterbox bands between the screen S and the page P: above and below across S's width, left
// and right between P's top and bottom; each only when both its sides exceed 0.5 points. S and P
// are in interface units, `units_per_point` of them to a point (ui_scale()).
std::vector<ViewRect> letterbox_bands(const ViewRect& screen, const ViewRect& page, float units_per_point);
// Opacity 0..255 of the letterbox: clamp(paper, 0, 1) × 255, truncated.
uint8_t letterbox_alpha(float paper);

}  // namespace lingban
