// The full-screen pointer view: keys, then the page painted in its order (cosmos, circle
// dragging, letterbox, board texture, halo, scene caption, word links, help banner). Decisions
// live in fullscreen_logic.h; this file reads the toolkit's input and draws.
#include <GLFW/glfw3.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/draw.h"
#include "app/frame.h"
#include "app/fullscreen_logic.h"
#include "app/gl_util.h"
#include "app/halo_painter.h"
#include "app/preview.h"
#include "app/ui_fonts.h"

namespace lingban {

namespace {

FullscreenKeys read_keys(Shell* shell) {
  // Both are asked (no short cut), so a quick tap is taken from the shell either way.
  auto pressed = [shell](int key) {
    const bool tapped = shell && shell->take_key_down(key);
    return ImGui::IsKeyPressed(key, false) || tapped;
  };
  FullscreenKeys k;
  k.escape = pressed(GLFW_KEY_ESCAPE);
  k.new_batch = pressed(GLFW_KEY_SPACE) || pressed(GLFW_KEY_F5) || pressed(GLFW_KEY_ENTER) ||
                pressed(GLFW_KEY_KP_ENTER);
  k.larger = pressed(GLFW_KEY_EQUAL) || pressed(GLFW_KEY_KP_ADD);
  k.smaller = pressed(GLFW_KEY_MINUS) || pressed(GLFW_KEY_KP_SUBTRACT);
  k.take_back = pressed(GLFW_KEY_BACKSPACE);
  k.strip = pressed(GLFW_KEY_R);
  return k;
}

uint64_t clock_nanos() {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  return ns < 0 ? 1 : static_cast<uint64_t>(ns);  // before 1970 the clock is not trusted
}

ImU32 rgba(Rgb c, int alpha) { return IM_COL32(c.r, c.g, c.b, alpha); }

// The board copy rendered at one pixel per layout unit into the "full" texture, once per board.
void refresh_full_texture(App& app, FullscreenState& fs, const BoardStyle& style) {
  if (fs.texture_current || !app.font) return;
  const uint32_t w = static_cast<uint32_t>(fs.board.page_w);
  const uint32_t h = static_cast<uint32_t>(fs.board.page_h);
  if (w == 0 || h == 0 || !image_memory_error(w, h).empty()) return;
  Image img = render_board(fs.board, *app.font, style, 0, 0, 1.0f, w, h);
  if (img.width != w || img.height != h || img.pixels.size() != size_t{w} * h * 4) {
    std::fprintf(stderr, "lingban: full-screen board image of %u x %u (%zu bytes) where %u x %u was asked\n",
                 img.width, img.height, img.pixels.size(), w, h);
    std::abort();
  }
  upload_texture(fs.texture, img);
  fs.texture_current = true;
}

void draw_caption(App& app, ImDrawList* dl, const ViewRect& S, const SceneCaption& cap) {
  const float u = ui_scale();
  const float size = std::max(14.0f, 0.024f * S.h / u);
  const ImVec2 at(S.x + 0.04f * S.h, S.bottom() - 0.05f * S.h);
  const int shadow = static_cast<int>(std::clamp(160.0f * cap.opacity, 0.0f, 255.0f));
  const int text = static_cast<int>(std::clamp(220.0f * cap.opacity, 0.0f, 255.0f));
  text_left_bottom(dl, *app.ui, ImVec2(at.x + u, at.y + u), size, IM_COL32(0, 0, 0, shadow), cap.text);
  text_left_bottom(dl, *app.ui, at, size, IM_COL32(230, 235, 250, text), cap.text);
}

// The pointer in layout units: the toolkit's position, or before the pointer first moved (the
// view opened under it) the window system's.
std::optional<Vec2> board_pointer(App& app, const PageFit& fit) {
  std::optional<PointerPlace> toolkit;
  if (ImGui::IsMousePosValid()) toolkit = PointerPlace{ImGui::GetIO().MousePos.x, ImGui::GetIO().MousePos.y};
  const bool inside = !app.shell || app.shell->pointer_in_window();
  const std::optional<PointerPlace> at =
      view_pointer(inside, toolkit, app.shell ? app.shell->pointer_position() : std::nullopt);
  if (!at) return std::nullopt;
  return to_layout_units(static_cast<float>(at->x), static_cast<float>(at->y), fit.page.x, fit.page.y, fit.scale);
}

// The screen rectangle of what the pointer is on (a character or an answer circle).
std::optional<ViewRect> pointed_rect(const Board& board, std::optional<Vec2> pointer, const PageFit& fit) {
  const std::optional<RecordTarget> t = record_target(board, pointer);
  if (!t) return std::nullopt;
  float x = 0, y = 0, half = 0;
  if (t->circle) {
    const CircleOutline& c = board.circle_outlines[t->index];
    x = c.x, y = c.y, half = c.r;
  } else {
    const Placement& p = board.placements[t->index];
    x = p.x, y = p.y, half = 0.62f * p.size;
  }
  const float s = fit.scale;
  return ViewRect{fit.page.x + (x - half) * s, fit.page.y + (y - half) * s, 2 * half * s, 2 * half * s};
}

// The circles of a link result.
void draw_link_circles(FullscreenState& fs, ImDrawList* dl, const PageFit& fit) {
  const LinkResult& r = *fs.links;
  const float u = ui_scale(), s = fit.scale;
  auto centre = [&](const Placement& p) { return ImVec2(p.x * s + fit.page.x, p.y * s + fit.page.y); };
  for (size_t i : r.indices) {
    if (i >= fs.board.placements.size()) {
      std::fprintf(stderr, "lingban: link index %zu outside %zu placements\n", i, fs.board.placements.size());
      std::abort();
    }
    const Placement& p = fs.board.placements[i];
    circle(dl, centre(p), 0.62f * p.size * s, IM_COL32(255, 122, 26, 70), 3 * u, IM_COL32(255, 122, 26, 255));
  }
  if (r.hovered < fs.board.placements.size()) {
    const Placement& p = fs.board.placements[r.hovered];
    circle(dl, centre(p), 0.66f * p.size * s, 0, 4 * u, IM_COL32(255, 208, 48, 255));
  }
}

// The word bar and the record strip along the edges the pointed character leaves free.
void draw_bands(App& app, FullscreenState& fs, ImDrawList* dl, const ViewRect& S, std::optional<ViewRect> pointed) {
  const float u = ui_scale();
  const bool bar = fs.links.has_value();
  const bool strip = fs.record && fs.record_strip;
  const float hb = bar ? word_bar_height(S.h / u) * u : 0;
  const float hs = strip ? record_strip_height(S.h / u) * u : 0;
  const BandPlaces at = place_bands(S, hb, hs, pointed);
  if (bar) {
    fill_rect(dl, {S.x, at.bar_y, S.w, hb}, 0, IM_COL32(0, 0, 0, 190));
    text_centred(dl, *app.ui, ImVec2(S.x + S.w * 0.5f, at.bar_y + hb * 0.5f), 0.5f * hb / u,
                 IM_COL32(255, 224, 154, 255), word_bar_text(*fs.links, fs.board.placements));
  }
  if (strip) {
    const float size = 0.5f * hs / u;
    const float cy = at.strip_y + hs * 0.5f;
    fill_rect(dl, {S.x, at.strip_y, S.w, hs}, 0, IM_COL32(0, 0, 0, 150));
    const ImVec2 mark = text_extent(*app.ui, size, "錄");
    const float pad = 0.4f * hs;
    circle(dl, ImVec2(S.x + pad + mark.x * 0.5f, cy), 0.42f * hs, IM_COL32(170, 30, 30, 230), 0, 0);
    text_centred(dl, *app.ui, ImVec2(S.x + pad + mark.x * 0.5f, cy), size, IM_COL32(255, 240, 220, 255), "錄");
    const std::string tail = record_tail(*fs.record, RECORD_STRIP_UNITS);
    if (!tail.empty()) {
      text_left_bottom(dl, *app.ui, ImVec2(S.x + 2 * pad + mark.x + 0.3f * hs, cy + 0.5f * text_extent(*app.ui, size, tail).y),
                       size, IM_COL32(238, 238, 238, 255), tail);
    }
  }
}

void draw_help_banner(App& app, ImDrawList* dl, const ViewRect& S, std::string_view text) {
  const float u = ui_scale();
  const float w = std::min(S.w, 1200 * u), h = 38 * u;
  const float cy = S.y + 30 * u;
  fill_rect(dl, {S.x + (S.w - w) * 0.5f, cy - h * 0.5f, w, h}, 8 * u, IM_COL32(0, 0, 0, 190));
  text_centred(dl, *app.ui, ImVec2(S.x + S.w * 0.5f, cy), 16, IM_COL32(238, 238, 238, 255), text);
  // The banner must vanish on time even without input.
  if (app.shell) app.shell->request_repaint_after(HELP_BANNER_REPAINT);
}

// The seed, small in the top right corner, for a few seconds after a new batch.
void draw_seed_corner(App& app, ImDrawList* dl, const ViewRect& S, const std::string& text) {
  const float u = ui_scale();
  const float size = 18;
  const ImVec2 box = text_extent(*app.ui, size, text);
  const float pad = 6 * u;
  const ViewRect r{S.right() - box.x - 3 * pad, S.y + pad, box.x + 2 * pad, box.y + 2 * pad};
  fill_rect(dl, r, 4 * u, IM_COL32(0, 0, 0, 150));
  text_centred(dl, *app.ui, ImVec2(r.x + r.w * 0.5f, r.y + r.h * 0.5f), size, IM_COL32(220, 220, 220, 255), text);
  if (app.shell) app.shell->request_repaint_after(HELP_BANNER_REPAINT);
}

// Painting steps 1 to 11 over the screen rectangle S.
void paint_fullscreen(App& app, FullscreenState& fs, ImDrawList* dl, const ViewRect& S, double now, bool take_back) {
  const BoardSettings& set = app.settings;
  const BoardStyle style = view_style(set);
  add_cosmos(app, dl, S);
  std::optional<SceneCaption> caption;
  if (set.cosmos_on && set.cosmos_names && app.cosmos_program.ready()) caption = scene_caption(app.cosmos);

  const std::optional<PageFit> fit = fit_page(S, fs.board.page_w, fs.board.page_h, ui_scale());
  if (fit) {
    // A circle dropped here regenerates the board like the keys do.
    if (drag_circles(app, fit->page, fit->scale, fs.board.circle_outlines, true)) regenerate_fullscreen(app);
    const uint8_t alpha = letterbox_alpha(style.paper_strength);
    if (alpha > 0) {
      for (const ViewRect& band : letterbox_bands(S, fit->page, ui_scale())) fill_rect(dl, band, 0, rgba(style.paper, alpha));
    }
    refresh_full_texture(app, fs, style);
    if (fs.texture_current) {
      begin_premultiplied(dl);
      dl->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(fs.texture)), ImVec2(fit->page.x, fit->page.y),
                   ImVec2(fit->page.right(), fit->page.bottom()));
      end_premultiplied(dl);
    }
    draw_halo(dl, fs.board.centre_circles, {{fit->page.x, fit->page.y}, fit->scale, ui_scale()}, now,
              halo_settings(set));
  }
  if (caption) draw_caption(app, dl, S, *caption);
  const std::optional<Vec2> pointer = fit ? board_pointer(app, *fit) : std::nullopt;
  const std::optional<double> hover_repaint = step_hover(fs, set.link_on && fit, pointer, now, set.link_secs);
  if (hover_repaint && app.shell) app.shell->request_repaint_after(*hover_repaint);
  const std::optional<double> record_repaint = step_sitting_record(app, pointer, now, take_back);
  if (record_repaint && app.shell) app.shell->request_repaint_after(std::max(*record_repaint, LINK_DWELL_REPAINT));
  if (fs.links && fit) draw_link_circles(fs, dl, *fit);
  if (fit) draw_bands(app, fs, dl, S, pointed_rect(fs.board, pointer, *fit));
  if (const auto banner = help_banner(now, fs.entered, set.link_on)) draw_help_banner(app, dl, S, *banner);
  if (const auto seed = seed_corner_text(set.seed, now, fs.batch_at)) draw_seed_corner(app, dl, S, *seed);
}

}  // namespace

void draw_fullscreen_view(App& app) {
  // Keys first; Esc ends the view and nothing else happens this frame.
  const uint64_t seed_before = app.settings.seed;
  const FullscreenKeys pressed = read_keys(app.shell);
  const FullscreenKeyOutcome keys = apply_fullscreen_keys(app.settings, pressed, clock_nanos());
  if (keys.leave) {
    delete_texture(app.fullscreen->texture);
    leave_fullscreen(app);
    return;
  }
  if (keys.regenerate) regenerate_fullscreen(app);
  if (app.settings.seed != seed_before) app.fullscreen->batch_at = ImGui::GetTime();
  if (pressed.strip) app.fullscreen->record_strip = !app.fullscreen->record_strip;

  const ImGuiViewport* vp = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(vp->Pos);
  ImGui::SetNextWindowSize(vp->Size);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0, 0, 0, 255));
  // The cosmos replaces every pixel of the screen, so the black background under it would be one
  // more full-screen fill for nothing (a software renderer feels each one).
  const bool cosmos_covers = app.settings.cosmos_on && app.cosmos_program.ready();
  ImGui::Begin("##fullscreen", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollWithMouse |
                   (cosmos_covers ? ImGuiWindowFlags_NoBackground : 0));
  paint_fullscreen(app, *app.fullscreen, ImGui::GetWindowDrawList(), {vp->Pos.x, vp->Pos.y, vp->Size.x, vp->Size.y},
                   ImGui::GetTime(), pressed.take_back);
  ImGui::End();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(2);
}

}  // namespace lingban
