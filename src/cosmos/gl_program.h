// The cosmos background on the graphics card: building the shader program once, and painting
// it into a rectangle of the window. Part of the window library (needs an OpenGL 3.3 core
// context current on the calling thread).
//
// Use from the window:
//   start-up:  app.cosmos = create_cosmos_program(have_gl);
//              if (!app.cosmos.ready() && screenshot) write_cosmos_log(shot_path, app.cosmos.error);
//              the panel shows "這台電腦畫不出宇宙背景：{}" with app.cosmos.error.
//   each frame, for the target rectangle: keep a CosmosPaint alive until the draw data is
//              rendered (e.g. in App), fill it with make_cosmos_paint(app.cosmos, seq, now,
//              settings.cosmos_bright), and add a draw-list callback before the board image
//              that calls paint_cosmos(paint, rect). paint_cosmos restores the GL state it
//              touches (program, vertex array, blending, viewport, scissor).
//   exit:      destroy_cosmos_program(app.cosmos).
#pragma once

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
  bool ready() const { return program != 0 && vertex_array != 0 && error.empty(); }
};

// Builds the program in the current context. `have_gl` false (the toolkit gave no OpenGL)
// and no current context both give "沒有 OpenGL"; compile and link failures give
// "著色器編譯失敗：{}" and "著色器連結失敗：{}" with the driver's log.
CosmosProgram create_cosmos_program(bool have_gl = true);

// The same from given texts (the fragment text as handed to the driver); create_cosmos_program
// uses the stored texts.
CosmosProgram build_cosmos_program(std::string_view vertex_text, std::string_view fragment_text);

// Frees the GL objects (in the context they were made in) and clears the record.
void destroy_cosmos_program(CosmosProgram& prog);

// The paint callback record: eleven 32-bit values, in this order.
struct CosmosPaint {
  uint32_t program = 0;
  uint32_t vertex_array = 0;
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
static_assert(sizeof(CosmosPaint) == 11 * 4);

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

// Paints the cosmos over the rectangle, replacing what is below (blending off). The scene is
// laid out on `rect` (its centre is the picture's centre) and only pixels inside both `rect`
// and `clip` are written (the viewport and scissor are set here and restored after). Does
// nothing when the record has no program or the rectangle is empty.
void paint_cosmos(const CosmosPaint& paint, const CosmosRect& rect, const CosmosRect& clip);
inline void paint_cosmos(const CosmosPaint& paint, const CosmosRect& rect) { paint_cosmos(paint, rect, rect); }

}  // namespace lingban
