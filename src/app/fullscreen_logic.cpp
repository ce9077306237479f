/*
 * Makes the full-screen view's decisions: what keys change, when a hovered character shows its
 * linked words, how captions fade and where the bars lie. Hovering is kept in FullscreenState: a
 * new hit starts a dwell, staying long enough looks up the links once, and moving off or replacing
 * the board clears both. Times are passed in, so the times compared with each other must come from
 * the same clock.
 */
#include "app/fullscreen_logic.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "cosmos/scenes.h"

namespace lingban {

// Escape wins over the other keys and leaves the settings untouched. The rest can act together in
// one frame, and a size key asks for a new board even when the size is already at its limit.
FullscreenKeyOutcome apply_fullscreen_keys(BoardSettings& s, const FullscreenKeys& keys, uint64_t now_nanos) {
  FullscreenKeyOutcome out;
  if (keys.escape) {
    out.leave = true;
    return out;
  }
  if (keys.new_batch) {
    s.seed = seed_from_nanos(now_nanos);
    out.regenerate = true;
  }
  if (keys.larger) {
    s.screen_px = std::min(s.screen_px + FULLSCREEN_PX_STEP, FULLSCREEN_PX_MAX);
    out.regenerate = true;
  }
  if (keys.smaller) {
    s.screen_px = std::max(s.screen_px - FULLSCREEN_PX_STEP, FULLSCREEN_PX_MIN);
    out.regenerate = true;
  }
  return out;
}

// The hover and the links refer to placements by index, so they must go when the board is
// replaced, or they would point into the wrong list.
void reset_fullscreen_board(FullscreenState& fs, const Board& board) {
  fs.board = board;
  fs.texture_current = false;
  fs.hover.reset();
  fs.links.reset();
}

// Returns the delay until the next repaint it needs, or nothing. Example with link_secs 0.5 and a
// hover since 10.0: at 10.3 it asks for a repaint, at 10.5 it looks up the links.
std::optional<double> step_hover(FullscreenState& fs, bool link_on, std::optional<Vec2> pointer, double now,
                                 double link_secs) {
  if (!link_on) {
    fs.hover.reset();
    fs.links.reset();
    return std::nullopt;
  }
  const std::optional<size_t> hit = hit_test(fs.board.placements, pointer);
  if (!hit) {
    fs.hover.reset();
    fs.links.reset();
    return std::nullopt;
  }
  if (!fs.hover || fs.hover->index != *hit) {
    fs.hover = Hover{*hit, now};
    fs.links.reset();
    return LINK_DWELL_REPAINT;
  }
  // Links already found stay until the hover changes, so the search does not run in every frame.
  if (fs.links) return std::nullopt;
  if (now - fs.hover->since >= link_secs) {
    fs.links = find_links(fs.board.placements, *hit, fs.link_words);
    return std::nullopt;
  }
  // No pointer movement will come: the repaint completes the dwell.
  return LINK_DWELL_REPAINT;
}

std::string word_bar_text(const LinkResult& links, const std::vector<Placement>& placements) {
  std::string out;
  if (links.words.empty()) {
    out = "「";
    // An index past the placements leaves the brackets empty instead of reading out of bounds.
    if (links.hovered < placements.size()) append_utf8(out, placements[links.hovered].code_point);
    out += "」在這張盤面上連不出詞庫裡的詞";
    return out;
  }
  const size_t shown = std::min(links.words.size(), WORD_BAR_MAX);
  for (size_t i = 0; i < shown; ++i) {
    if (i > 0) out += "　";
    out += links.words[i];
  }
  // The total counts all the words, including those already listed.
  if (links.words.size() > WORD_BAR_MAX) out += "　…共 " + std::to_string(links.words.size()) + " 個";
  return out;
}

float word_bar_height(float screen_h) { return std::clamp(0.06f * screen_h, 40.0f, 72.0f); }

float caption_opacity(float fade, double clock) {
  // Without a fade (negative) the caption rises from 0.8 to 1.8 on the clock, holds until 8 and is
  // gone at 10. During a fade, progress times 5 stands in for the clock and the result is also
  // multiplied by the fade: 0.3 gives 1.5, so 0.7 × 0.3 = 0.21.
  const double e = fade >= 0 ? 5.0 * fade : clock;
  double a = (1.0 - std::min(1.0, std::max(0.0, (e - 8.0) * 0.5))) * std::min(1.0, std::max(0.0, e - 0.8));
  if (fade >= 0) a *= std::min<double>(fade, 1.0);
  return static_cast<float>(a);
}

std::optional<SceneCaption> scene_caption(const CosmosSequencer& seq) {
  const float a = caption_opacity(seq.fade, seq.clock);
  if (!(a > 0.01f)) return std::nullopt;
  // During a fade the caption already names scene_b. The range check below guards the index into
  // SCENES.
  const int scene = cosmos_fading(seq) ? seq.scene_b : seq.scene_a;
  if (scene < 0 || scene > COSMOS_LAST_SCENE) {
    std::fprintf(stderr, "lingban: cosmos scene %d has no caption\n", scene);
    std::abort();
  }
  const CosmosScene& sc = SCENES[static_cast<size_t>(scene)];
  return SceneCaption{std::string(sc.zh) + "　" + sc.en, a};
}

// The returned views point to string literals, so they stay valid after the call.
std::optional<std::string_view> help_banner(double now, double entered, bool link_on) {
  if (!(now - entered < HELP_BANNER_SECS)) return std::nullopt;
  if (link_on) {
    return "Esc 離開　空白鍵 換一批字　＋／－ 字放大縮小　Ctrl＋左鍵 拖圓圈　指標停在字上一下：圈出能連成詞的字";
  }
  return "Esc 離開　空白鍵 換一批字　＋／－ 字放大縮小　Ctrl＋左鍵 拖圓圈";
}

namespace {
// Strict comparisons: rows that only touch do not overlap.
bool rows_overlap(float y0, float h0, float y1, float h1) { return y0 < y1 + h1 && y1 < y0 + h0; }
}  // namespace

// The bar is placed first and the strip fits around it. On a screen 1000 high with bar 60 and
// strip 40, a pointed row at 950, 30 high, sends the bar to 0 and the strip to 60; a row at 10
// leaves the bar at 940 and puts the strip at 900. If both strip places are covered, the top one
// is used.
BandPlaces place_bands(const ViewRect& screen, float bar_h, float strip_h, std::optional<ViewRect> pointed) {
  auto clear_of_pointer = [&](float y, float h) { return !pointed || h <= 0 || !rows_overlap(y, h, pointed->y, pointed->h); };
  BandPlaces out;
  const float bottom_bar = screen.bottom() - bar_h;
  const bool bar_on_top = bar_h > 0 && !clear_of_pointer(bottom_bar, bar_h);
  out.bar_y = bar_on_top ? screen.y : bottom_bar;
  const float top_bar = bar_on_top ? bar_h : 0, bottom_taken = bar_on_top ? 0 : bar_h;
  const float top = screen.y + top_bar;
  const float bottom = screen.bottom() - bottom_taken - strip_h;
  out.strip_y = clear_of_pointer(top, strip_h) || !clear_of_pointer(bottom, strip_h) ? top : bottom;
  return out;
}

float record_strip_height(float screen_h) { return std::clamp(0.04f * screen_h, 28.0f, 44.0f); }

// Being outside the window overrides any known position; inside it, the system's position only
// fills in for a missing toolkit one.
std::optional<PointerPlace> view_pointer(bool in_window, std::optional<PointerPlace> toolkit,
                                         std::optional<PointerPlace> system) {
  if (!in_window) return std::nullopt;
  return toolkit ? toolkit : system;
}

std::optional<std::string> seed_corner_text(uint64_t seed, double now, double batch_at) {
  if (!(now - batch_at < SEED_CORNER_SECS)) return std::nullopt;
  return "種子 " + std::to_string(seed);
}

std::vector<ViewRect> letterbox_bands(const ViewRect& screen, const ViewRect& page, float units_per_point) {
  // The side bands are only as high as the page, so they do not overlap the full-width bands at
  // the corners.
  const ViewRect candidates[4] = {
      {screen.x, screen.y, screen.w, page.y - screen.y},
      {screen.x, page.bottom(), screen.w, screen.bottom() - page.bottom()},
      {screen.x, page.y, page.x - screen.x, page.h},
      {page.right(), page.y, screen.right() - page.right(), page.h},
  };
  std::vector<ViewRect> out;
  for (const ViewRect& r : candidates) {
    // Half a point as the least size drops slivers left by rounding, and negative sizes where the
    // page reaches past the screen.
    const float least = 0.5f * units_per_point;
    if (r.w > least && r.h > least) out.push_back(r);
  }
  return out;
}

uint8_t letterbox_alpha(float paper) {
  const float p = std::clamp(paper, 0.0f, 1.0f);
  // The cast cuts off the fraction: 0.5 gives 127.
  return static_cast<uint8_t>(p * 255.0f);
}

}  // namespace lingban
