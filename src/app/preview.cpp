#include "app/preview.h"

#include <imgui.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/draw.h"
#include "app/gl_util.h"
#include "app/halo_painter.h"
#include "app/style.h"
#include "app/ui_fonts.h"

namespace lingban {

BoardStyle view_style(const BoardSettings& s) {
  if (s.mode == LayoutMode::Screen) return screen_style(s.screen_theme, s.bold, s.paper);
  return paper_style(s.bold);
}

bool refresh_texture(App& app, PreviewCache& cache, uint32_t w, uint32_t h) {
  const Board& board = app.board;
  if (w == 0 || h == 0 || !app.font || !(board.page_w > 0)) return cache.texture != 0;
  std::string key = texture_key(app.board_key, w, h);
  if (cache.texture != 0 && key == cache.key) return true;
  if (!image_memory_error(w, h).empty()) return cache.texture != 0;
  const auto t0 = std::chrono::steady_clock::now();
  const float scale = static_cast<float>(w) / board.page_w;
  Image img = render_board(board, *app.font, view_style(app.settings), 0, 0, scale, w, h);
  if (img.width != w || img.height != h || img.pixels.size() != size_t{w} * h * 4) {
    std::fprintf(stderr, "lingban: board image of %u x %u (%zu bytes) where %u x %u was asked\n", img.width,
                 img.height, img.pixels.size(), w, h);
    std::abort();
  }
  upload_texture(cache.texture, img);
  cache.key = std::move(key);
  cache.w = w;
  cache.h = h;
  cache.last_render_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  return true;
}

bool drag_circles(App& app, const ViewRect& page, float scale, const std::vector<CircleOutline>& outlines,
                  bool pointer_allowed, bool plain) {
  const ImGuiIO& io = ImGui::GetIO();
  PointerInput in;
  if (ImGui::IsMousePosValid()) {
    in.pos = drag_pointer(Vec2{io.MousePos.x, io.MousePos.y}, pointer_allowed, app.drag.dragging);
  } else if (app.drag.dragging && app.shell) {
    // The toolkit forgets the pointer once it leaves an unfocused window; a running drag asks
    // the window system, which still reports it outside while the button is held.
    if (const std::optional<PointerPlace> p = app.shell->pointer_position()) {
      in.pos = Vec2{static_cast<float>(p->x), static_cast<float>(p->y)};
    }
  }
  in.ctrl = io.KeyCtrl;
  in.pressed = ImGui::IsMouseClicked(ImGuiMouseButton_Left);
  in.down = ImGui::IsMouseDown(ImGuiMouseButton_Left);
  in.point = ui_scale();
  in.plain = plain;
  const DragOutcome out = drag_circles_step(app.settings, app.drag, page, scale, outlines, in);
  if (!out.shapes.empty()) draw_shapes(ImGui::GetForegroundDrawList(), out.shapes);
  return apply_drag_outcome(app, out);
}

namespace {

// Circle page: a click on empty board places the selected circle there (a press on a circle
// grabs that circle instead, and a drag moves only the circle it grabbed).
void place_on_click(App& app, const ViewRect& page, float scale, const std::vector<CircleOutline>& outlines) {
  ImGui::SetCursorScreenPos(ImVec2(page.x, page.y));
  ImGui::InvisibleButton("##page", ImVec2(page.w, page.h));
  if (ImGui::IsItemHovered() && app.shell) app.shell->set_cursor(CursorShape::Crosshair);
  if (!ImGui::IsItemClicked(ImGuiMouseButton_Left)) return;
  const ImVec2 m = ImGui::GetIO().MousePos;
  if (place_on_empty_board(app.settings, app.selection, page, scale, outlines, Vec2{m.x, m.y}, ui_scale()) &&
      app.shell) {
    app.shell->request_repaint();
  }
}

// The board image over its one-point frame; on the full-screen product, black and the cosmos
// below it.
void draw_board_image(App& app, ImDrawList* dl, const PageFit& fit, bool circle_page) {
  const Board& board = app.board;
  const ViewRect& page = fit.page;
  fill_rect(dl, {page.x - pt(1), page.y - pt(1), page.w + pt(2), page.h + pt(2)}, 0, COLOUR_FRAME_LINE);
  const float fb = ImGui::GetIO().DisplayFramebufferScale.x > 0 ? ImGui::GetIO().DisplayFramebufferScale.x : 1.0f;
  PreviewCache& cache = circle_page ? app.preview_circle : app.preview;
  const uint32_t tw = texture_side(fb, board.page_w, fit.scale);
  const uint32_t th = texture_side(fb, board.page_h, fit.scale);
  if (app.settings.mode == LayoutMode::Screen) {
    fill_rect(dl, page, 0, IM_COL32(0, 0, 0, 255));
    // The board image goes over the cosmos; a paper strength below 1 lets it show through.
    add_cosmos(app, dl, page);
  }
  if (refresh_texture(app, cache, tw, th)) {
    begin_premultiplied(dl);
    dl->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(cache.texture)), ImVec2(page.x, page.y),
                 ImVec2(page.right(), page.bottom()));
    end_premultiplied(dl);
  }
  // The centre halo shines over the full-screen board only (never in an export).
  if (app.settings.mode == LayoutMode::Screen) {
    draw_halo(dl, board.centre_circles, {{page.x, page.y}, fit.scale, ui_scale()}, ImGui::GetTime(),
              halo_settings(app.settings));
  }
}

// Poster: cut marks through the middle and the four sheet labels.
void draw_poster_marks(App& app, ImDrawList* dl, const ViewRect& page) {
  const float mx = page.x + page.w * 0.5f, my = page.y + page.h * 0.5f;
  dashed_line(dl, ImVec2(mx, page.y), ImVec2(mx, page.bottom()), pt(1.2f), COLOUR_CUT);
  dashed_line(dl, ImVec2(page.x, my), ImVec2(page.right(), my), pt(1.2f), COLOUR_CUT);
  for (const SheetLabel& label : poster_sheet_labels(app.settings.a3)) {
    text_centred(dl, *app.ui, ImVec2(page.x + label.fx * page.w, page.y + label.fy * page.h), 13,
                 IM_COL32(208, 64, 64, 200), label.text);
  }
}

}  // namespace

void paint_board_view(App& app, const ViewRect& target, bool circle_page) {
  const Board& board = app.board;
  const std::optional<PageFit> fit = fit_page(target, board.page_w, board.page_h, ui_scale());
  if (!fit) return;
  const ViewRect& page = fit->page;
  const float s = fit->scale;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const bool hovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);

  // 1. The circle-page selection belongs to one profile.
  keep_selection_in_profile(app.selection, app.settings);
  // 2. Circle page: a click on empty board places the selected circle.
  if (circle_page) place_on_click(app, page, s, board.circle_outlines);
  // 3. Ctrl + left button drags circles; on the circle page the left button alone does.
  if (view_takes_drags(circle_page, app.circle_page_open)) {
    drag_circles(app, page, s, board.circle_outlines, hovered, circle_page);
  }
  // 4–5. A one-point frame and the board image.
  draw_board_image(app, dl, *fit, circle_page);
  // 6. The selected circle on the circle page.
  if (circle_page && app.selection.index && *app.selection.index < board.circle_outlines.size()) {
    const CircleOutline& o = board.circle_outlines[*app.selection.index];
    circle(dl, ImVec2(o.x * s + page.x, o.y * s + page.y), o.r * s + pt(3), 0, pt(2.5f), COLOUR_GOLD);
  }
  // 7. Poster marks.
  if (app.settings.mode == LayoutMode::Poster) draw_poster_marks(app, dl, page);
}

}  // namespace lingban
