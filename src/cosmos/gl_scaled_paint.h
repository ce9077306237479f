// The cosmos painted at a chosen resolution, and how long the graphics card took for it. Part of
// the window library (needs the OpenGL 3.3 core context current on the calling thread, as
// gl_program.h does).
//
// At factor 1 the cosmos is painted straight into the rectangle, as paint_cosmos does. Below 1 it
// is painted into an off-screen picture (a framebuffer object with two RGBA8 textures: the colour,
// and the weights of the star fields) of scaled_side(width, factor) × scaled_side(height, factor)
// pixels, laid out on that picture as it would be on the rectangle, without the stars; the picture
// is stretched over the rectangle with bilinear filtering (glBlitFramebuffer with GL_LINEAR),
// clipped to the clip rectangle, and the stars are then drawn over it at the rectangle's own
// resolution (paint_cosmos_points: one small point sprite per star, so their cost follows the
// number of stars, not the pixels), each as sharp and as bright as at factor 1. Only the smooth
// parts (nebulae, the Milky Way's glow, planets, the Sun) are reduced. Without a points program
// (a driver that would not build it) the stars stay in the picture and are stretched with it.
// What is drawn after it (the board, the halo, the links, the text) is drawn by the caller at
// full resolution as before.
//
// Every paint is bracketed by a GL_TIME_ELAPSED query when one of a few query objects is free; a
// query's result is collected by take_cosmos_timings once the driver has it (a frame or two
// later), never by waiting for it. A driver without timer queries (no counter bits) gives no
// timings, and the factor then stays where it is.
//
// Failure: a framebuffer the driver will not complete, or a picture it cannot allocate, paints
// the cosmos at full resolution instead (the frame is slower, never wrong). Nothing is reported.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "cosmos/gl_program.h"

namespace lingban {

// Off-screen picture and timer queries, owned by the window, freed in its context.
struct CosmosGpu {
  static constexpr int SLOTS = 4;
  uint32_t framebuffer = 0;
  uint32_t texture = 0;       // the colour
  uint32_t weights = 0;       // the star fields' weights (paint_cosmos_without_points)
  int width = 0, height = 0;  // pixel size of the picture now allocated
  bool timer_checked = false;
  bool timer_usable = false;
  std::array<uint32_t, SLOTS> queries{};
  std::array<int, SLOTS> query_step{};   // the budget step each running query measures
  std::array<bool, SLOTS> query_busy{};  // a result is still to be collected
  int next_slot = 0;
};

// One measured paint: its GPU time in milliseconds and the budget step it was painted at.
struct CosmosTiming {
  double ms = 0;
  int step = 0;
};

// Paints the cosmos over `rect` (framebuffer pixels, see paint_cosmos), writing only inside
// `clip`, at `factor` of each side (1 = straight; below 1 through the off-screen picture), and
// times it for the budget step `step` when a query object is free.
void paint_cosmos_scaled(CosmosGpu& gpu, const CosmosPaint& paint, const CosmosRect& rect, const CosmosRect& clip,
                         float factor, int step);

// The timings whose results have arrived, oldest first; never waits for the driver.
std::vector<CosmosTiming> take_cosmos_timings(CosmosGpu& gpu);

// Frees the picture and the queries (in the context they were made in) and clears the record.
void free_cosmos_gpu(CosmosGpu& gpu);

}  // namespace lingban
