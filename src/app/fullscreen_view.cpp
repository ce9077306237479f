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

// The hover step and, when a result exists, the circles and the word bar.
void draw_links(App& app, FullscreenState& fs, ImDrawList* dl, const ViewRect& S, const PageFit& fit, double now) {
  std::optional<Vec2> pointer;
  const bool inside = !app.shell || app.shell->pointer_in_window();
  if (inside && ImGui::IsMousePosValid()) {
    const ImVec2 m = ImGui::GetIO().MousePos;
    pointer = to_layout_units(m.x, m.y, fit.page.x, fit.page.y, fit.scale);
  }
  const std::optional<double> repaint = step_hover(fs, true, pointer, now, app.settings.link_secs);
  if (repaint && app.shell) app.shell->request_repaint_after(*repaint);
  if (!fs.links) return;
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
  const float hb = word_bar_height(S.h / u) * u;
  fill_rect(dl, {S.x, S.bottom() - hb, S.w, hb}, 0, IM_COL32(0, 0, 0, 190));
  text_centred(dl, *app.ui, ImVec2(S.x + S.w * 0.5f, S.bottom() - hb * 0.5f), 0.5f * hb / u,
               IM_COL32(255, 224, 154, 255), word_bar_text(r, fs.board.placements));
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

// Painting steps 1 to 11 over the screen rectangle S.
void paint_fullscreen(App& app, FullscreenState& fs, ImDrawList* dl, const ViewRect& S, double now) {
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
  if (set.link_on && fit) {
    draw_links(app, fs, dl, S, *fit, now);
  } else {
    (void)step_hover(fs, false, std::nullopt, now, set.link_secs);
  }
  if (const auto banner = help_banner(now, fs.entered, set.link_on)) draw_help_banner(app, dl, S, *banner);
}

}  // namespace

void draw_fullscreen_view(App& app) {
  // Keys first; Esc ends the view and nothing else happens this frame.
  const FullscreenKeyOutcome keys = apply_fullscreen_keys(app.settings, read_keys(app.shell), clock_nanos());
  if (keys.leave) {
    delete_texture(app.fullscreen->texture);
    leave_fullscreen(app);
    return;
  }
  if (keys.regenerate) regenerate_fullscreen(app);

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
                   ImGui::GetTime());
  ImGui::End();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(2);
}

}  // namespace lingban
