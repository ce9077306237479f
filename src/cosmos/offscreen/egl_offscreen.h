// Headless OpenGL for tests and tools: a 3.3 core context on Mesa's surfaceless EGL platform,
// an offscreen colour target, and read-back of what was drawn. Not part of the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cosmos/gl_program.h"

namespace lingban {

struct HeadlessGl {
  void* display = nullptr;
  void* context = nullptr;
  std::string error;  // why opening failed
  std::string renderer;
};

// Creates the context and makes it current on this thread; false with `error` set on failure.
bool open_headless_gl(HeadlessGl& gl);
void close_headless_gl(HeadlessGl& gl);

// An RGBA8 framebuffer object of a given size, bound for drawing while it exists.
struct OffscreenTarget {
  uint32_t framebuffer = 0;
  uint32_t colour = 0;
  int width = 0;
  int height = 0;
};

bool make_offscreen_target(OffscreenTarget& t, int width, int height);
void free_offscreen_target(OffscreenTarget& t);

// Straight RGBA rows, top row first.
std::vector<uint8_t> read_offscreen_rgba(const OffscreenTarget& t);

// Clears the target to `clear_grey`, paints the cosmos over `rect` (the whole target when
// rect is empty), waits for the GPU and returns the seconds the draw took.
double paint_offscreen(const OffscreenTarget& t, const CosmosPaint& paint, CosmosRect rect = {},
                       float clear_grey = 0.0f);

}  // namespace lingban
