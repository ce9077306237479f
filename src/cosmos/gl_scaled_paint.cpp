/*
 * Paints the cosmos at a chosen share of the rectangle's size and measures the GPU time it takes.
 * paint_cosmos_scaled picks the path: straight into the caller's framebuffer, or through an
 * off-screen picture that is stretched into place and then gets its stars on top. CosmosGpu
 * carries the picture and a ring of timer queries from frame to frame. Each paint may start one
 * query, and take_cosmos_timings later collects the finished ones and so frees their slots. All
 * calls need the same GL context to be current.
 */
#include "cosmos/gl_scaled_paint.h"

#include <algorithm>
#include <cmath>

#include "cosmos/frame_budget.h"
#include "cosmos/gl_functions.h"

namespace lingban {

namespace {

// Whether the driver counts GPU time; asked once.
bool timer_usable(CosmosGpu& gpu) {
  if (!gpu.timer_checked) {
    gpu.timer_checked = true;
    GLint bits = 0;
    glGetQueryiv(GL_TIME_ELAPSED, GL_QUERY_COUNTER_BITS, &bits);
    if (bits > 0) {
      glGenQueries(CosmosGpu::SLOTS, gpu.queries.data());
      gpu.timer_usable = std::all_of(gpu.queries.begin(), gpu.queries.end(), [](uint32_t q) { return q != 0; });
    }
  }
  return gpu.timer_usable;
}

// The next free query slot, or -1 when all still wait for their results.
int free_slot(CosmosGpu& gpu) {
  // The ring is used strictly in order, so a busy slot at next_slot means no slot is handed out.
  // With 4 slots, slot 3 is followed by slot 0. The caller must start a query in the slot it gets,
  // because next_slot has already moved on.
  if (!timer_usable(gpu)) return -1;
  const int slot = gpu.next_slot;
  if (gpu.query_busy[static_cast<size_t>(slot)]) return -1;
  gpu.next_slot = (slot + 1) % CosmosGpu::SLOTS;
  return slot;
}

// Makes the picture `w` × `h` pixels; false when the driver will not complete it.
bool ensure_picture(CosmosGpu& gpu, int w, int h) {
  // Reallocates only when the size changes; the object names are kept and given new storage.
  if (gpu.framebuffer != 0 && gpu.width == w && gpu.height == h) return true;
  GLint old_texture = 0, old_draw = 0, old_read = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &old_texture);
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &old_draw);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &old_read);
  if (gpu.texture == 0) glGenTextures(1, &gpu.texture);
  if (gpu.weights == 0) glGenTextures(1, &gpu.weights);
  if (gpu.framebuffer == 0) glGenFramebuffers(1, &gpu.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, gpu.framebuffer);
  for (const uint32_t tex : {gpu.texture, gpu.weights}) {
    glBindTexture(GL_TEXTURE_2D, tex);
    // The default minifying filter expects mipmaps, and with only level 0 present the texture
    // could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  }
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpu.texture, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, gpu.weights, 0);
  const GLenum buffers[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
  glDrawBuffers(2, buffers);
  // The blit reads this attachment, so the weights never reach the window.
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(old_texture));
  // Draw and read bindings are restored separately because the caller may have had two different
  // ones, while GL_FRAMEBUFFER sets both.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(old_draw));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(old_read));
  // A failed size is stored as 0 × 0, so the early return above cannot take the incomplete picture
  // for a usable one.
  gpu.width = complete ? w : 0;
  gpu.height = complete ? h : 0;
  return complete;
}

// Paints into the picture, then stretches it over `rect` inside `clip`.
void paint_through_picture(CosmosGpu& gpu, const CosmosPaint& paint, const CosmosRect& rect, const CosmosRect& clip,
                           int w, int h) {
  GLint old_draw = 0, old_read = 0;
  GLint old_scissor[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &old_draw);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &old_read);
  glGetIntegerv(GL_SCISSOR_BOX, old_scissor);
  const GLboolean old_scissor_on = glIsEnabled(GL_SCISSOR_TEST);

  glBindFramebuffer(GL_FRAMEBUFFER, gpu.framebuffer);
  // The picture is painted whole; the caller's clip applies only at the blit and the stars.
  const CosmosRect whole{0, 0, static_cast<float>(w), static_cast<float>(h)};
  const bool points_apart = paint.points_program != 0;
  if (points_apart) {
    paint_cosmos_without_points(paint, whole, whole);
  } else {
    paint_cosmos(paint, whole, whole);
  }

  // The blit obeys the scissor test: only the clipped part of the rectangle is written.
  const GLint x0 = static_cast<GLint>(std::lround(rect.left));
  const GLint y0 = static_cast<GLint>(std::lround(rect.bottom));
  // The rounded width is added to the rounded left edge, so the size does not vary with position:
  // left 10.4 and width 100.4 give 10 to 110, where rounding the right edge itself would give 111.
  const GLint x1 = x0 + static_cast<GLint>(std::lround(rect.width));
  const GLint y1 = y0 + static_cast<GLint>(std::lround(rect.height));
  const std::array<int32_t, 4> box = cosmos_clip_box(rect, clip);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu.framebuffer);
  // Back to the caller's framebuffer, which need not be the window's; the stars below are drawn
  // into it too.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(old_draw));
  glEnable(GL_SCISSOR_TEST);
  glScissor(box[0], box[1], box[2], box[3]);
  glBlitFramebuffer(0, 0, w, h, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_LINEAR);

  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(old_read));
  glScissor(old_scissor[0], old_scissor[1], old_scissor[2], old_scissor[3]);
  if (!old_scissor_on) glDisable(GL_SCISSOR_TEST);
  // The stars at the window's resolution over the stretched picture.
  if (points_apart) paint_cosmos_points(paint, rect, clip, gpu.weights);
}

}  // namespace

void paint_cosmos_scaled(CosmosGpu& gpu, const CosmosPaint& paint, const CosmosRect& rect, const CosmosRect& clip,
                         float factor, int step) {
  // The negated comparisons also turn away NaN sizes.
  if (paint.program == 0 || paint.vertex_array == 0 || !(rect.width >= 1) || !(rect.height >= 1)) return;
  const int slot = free_slot(gpu);
  if (slot >= 0) glBeginQuery(GL_TIME_ELAPSED, gpu.queries[static_cast<size_t>(slot)]);
  const int w = scaled_side(std::round(rect.width), factor);
  const int h = scaled_side(std::round(rect.height), factor);
  const bool reduced = factor < 1.0f && (w < std::lround(rect.width) || h < std::lround(rect.height));
  // The picture is allocated only when a side really shrinks; if that fails, the straight paint
  // takes over.
  if (reduced && ensure_picture(gpu, w, h)) {
    paint_through_picture(gpu, paint, rect, clip, w, h);
  } else {
    paint_cosmos(paint, rect, clip);
  }
  if (slot >= 0) {
    glEndQuery(GL_TIME_ELAPSED);
    gpu.query_busy[static_cast<size_t>(slot)] = true;
    // The step is kept with the query because the caller may have moved to another one by the time
    // the result arrives.
    gpu.query_step[static_cast<size_t>(slot)] = step;
  }
}

std::vector<CosmosTiming> take_cosmos_timings(CosmosGpu& gpu) {
  std::vector<CosmosTiming> out;
  if (!gpu.timer_usable) return out;
  // Oldest first: the slots after the next one to be used were started earlier.
  for (int i = 0; i < CosmosGpu::SLOTS; ++i) {
    // With next_slot at 2 the order is 2, 3, 0, 1.
    const size_t slot = static_cast<size_t>((gpu.next_slot + i) % CosmosGpu::SLOTS);
    if (!gpu.query_busy[slot]) continue;
    GLint available = 0;
    glGetQueryObjectiv(gpu.queries[slot], GL_QUERY_RESULT_AVAILABLE, &available);
    if (!available) break;  // later ones finish later
    // 32 bits of nanoseconds would overflow after about 4.3 seconds.
    GLuint64 ns = 0;
    glGetQueryObjectui64v(gpu.queries[slot], GL_QUERY_RESULT, &ns);
    gpu.query_busy[slot] = false;
    out.push_back({static_cast<double>(ns) / 1e6, gpu.query_step[slot]});
  }
  return out;
}

void free_cosmos_gpu(CosmosGpu& gpu) {
  if (gpu.timer_usable) glDeleteQueries(CosmosGpu::SLOTS, gpu.queries.data());
  if (gpu.framebuffer != 0) glDeleteFramebuffers(1, &gpu.framebuffer);
  if (gpu.texture != 0) glDeleteTextures(1, &gpu.texture);
  if (gpu.weights != 0) glDeleteTextures(1, &gpu.weights);
  // Zeroed names make a second call harmless, and a later paint starts afresh, asking about the
  // timer again.
  gpu = CosmosGpu{};
}

}  // namespace lingban
