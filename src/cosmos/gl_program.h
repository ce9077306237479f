// The cosmos background on the graphics card: building the shader program once, and painting
// it into a rectangle of the window. Part of the window library (needs an OpenGL 3.3 core
// context current on the calling thread).
//
// Use from the window (names of App fields are the window's choice):
//   start-up:  app.cosmos_program = create_cosmos_program(have_gl);
//              when !ready(): the panel shows "這台電腦畫不出宇宙背景：{}" with .error, and a
//              screenshot run calls write_cosmos_log(shot_path, .error) (cosmos/shader_source.h).
//   each frame, for the target rectangle (before the board image in the draw list): keep a
//              CosmosPaint alive until the frame is rendered (ImGui 1.86 passes only a pointer
//              to the callback), fill it with make_cosmos_paint(program, app.cosmos, now,
//              settings.cosmos_bright), and in the callback call paint_cosmos(paint, rect, clip)
//              with the rectangle and the command's clip rectangle in framebuffer pixels
//              (cosmos_rect_from_top converts from y-down coordinates). paint_cosmos sets its own
//              viewport and scissor and restores everything it touches (program, vertex array,
//              blending, viewport, scissor), so no render-state reset is needed after it.
//   exit:      destroy_cosmos_program(program) while the context is still current.
//
// The program comes with a second one, the points program, that draws the stars of a picture
// painted at reduced resolution at the window's full resolution (gl_scaled_paint.h). A driver
// that will not build it keeps the cosmos: the reduced picture then keeps its own, softer stars.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "cosmos/sequencer.h"

namespace lingban {

// The built program, or the error text of a failed build.
struct CosmosProgram {
  uint32_t program = 0;
  uint32_t vertex_array = 0;
  std::string error;  // empty when built
  uint32_t points_program = 0;  // 0 when it was not built
  std::string points_error;     // why not, in the same words as `error`
  bool ready() const { return program != 0 && vertex_array != 0 && error.empty(); }
};

// Builds the program in the current context. `have_gl` false (the toolkit gave no OpenGL)
// and no current context both give "沒有 OpenGL"; compile and link failures give
// "著色器編譯失敗：{}" and "著色器連結失敗：{}" with the driver's log.
CosmosProgram create_cosmos_program(bool have_gl = true);

// The same from given texts (the fragment text as handed to the driver), without the points
// program; create_cosmos_program uses the stored texts and builds both.
CosmosProgram build_cosmos_program(std::string_view vertex_text, std::string_view fragment_text);

// Frees the GL objects (in the context they were made in) and clears the record.
void destroy_cosmos_program(CosmosProgram& prog);

// The paint callback record: twelve 32-bit values, in this order.
struct CosmosPaint {
  uint32_t program = 0;
  uint32_t vertex_array = 0;
  uint32_t points_program = 0;
  float time = 0;
  int32_t scene_a = 0;
  int32_t scene_b = 0;
  float seed_a = 0;
  float seed_b = 0;
  float time_a = 0;
  float time_b = 0;
  float mix = 0;
  float brightness = 0;
};
static_assert(sizeof(CosmosPaint) == 12 * 4);

CosmosPaint make_cosmos_paint(const CosmosProgram& prog, const CosmosShaderValues& values);
CosmosPaint make_cosmos_paint(const CosmosProgram& prog, const CosmosSequencer& seq, double now,
                              float brightness);

// A target rectangle in physical pixels of the framebuffer: left edge, distance of its bottom
// edge from the framebuffer's bottom edge, width and height.
struct CosmosRect {
  float left = 0;
  float bottom = 0;
  float width = 0;
  float height = 0;
};

// From a rectangle given with its top edge (y downward, as GUI coordinates are) in a
// framebuffer `framebuffer_height` pixels high.
CosmosRect cosmos_rect_from_top(float left, float top, float width, float height, float framebuffer_height);

// The scissor box of `rect` inside `clip`, in whole pixels: left, bottom, width, height (never
// negative; 0 wide or high when they do not meet).
std::array<int32_t, 4> cosmos_clip_box(const CosmosRect& rect, const CosmosRect& clip);

// Paints the cosmos over the rectangle, replacing what is below (blending off). The scene is
// laid out on `rect` (its centre is the picture's centre) and only pixels inside both `rect`
// and `clip` are written (the viewport and scissor are set here and restored after). Does
// nothing when the record has no program or the rectangle is empty.
void paint_cosmos(const CosmosPaint& paint, const CosmosRect& rect, const CosmosRect& clip);
inline void paint_cosmos(const CosmosPaint& paint, const CosmosRect& rect) { paint_cosmos(paint, rect, rect); }

// The same without the point-like stars, for a picture they are drawn over afterwards by
// paint_cosmos_points. The bound draw framebuffer needs a second draw buffer for the stars'
// weights (four fractions 0..1, see cosmos_scenes.frag.glsl's main); without one they are lost.
void paint_cosmos_without_points(const CosmosPaint& paint, const CosmosRect& rect, const CosmosRect& clip);

// Draws the stars that paint_cosmos_without_points left out over `rect` of the bound draw
// framebuffer (at its resolution, whatever the resolution of the picture below), writing only
// inside `clip` and blending them into what is there as the tone mapping would have.
// `weights_texture` is a 2D texture with the weights, laid out over `rect` (any size; read
// with linear filtering). Gives back the state it touches (program, vertex array, blending and
// its function and colour, viewport, scissor, the active texture unit and its 2D texture).
// Does nothing without a points program or with an empty rectangle.
void paint_cosmos_points(const CosmosPaint& paint, const CosmosRect& rect, const CosmosRect& clip,
                         uint32_t weights_texture);

}  // namespace lingban
