/*
 * Moves RGBA pixels between memory and OpenGL: into a texture whose name the caller holds, and
 * from the back buffer into an image or a PNG. A zero name stands for no texture, so the first
 * upload makes one and deletion sets it back to zero. Every call needs the window's context to be
 * current.
 */
#include "app/gl_util.h"

#include "cosmos/gl_functions.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <cstring>
#include <vector>

#include "app/glfw_shell.h"
#include "raster/png_io.h"

namespace lingban {

void upload_texture(unsigned& texture, const Image& image) {
  // glTexImage2D is given no buffer length, so a short buffer would be read past its end.
  if (image.pixels.size() != size_t{image.width} * image.height * 4) {
    std::fprintf(stderr, "lingban: texture buffer of %zu bytes for %u x %u pixels\n", image.pixels.size(),
                 image.width, image.height);
    std::abort();
  }
  if (texture == 0) glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Pixel-store settings persist in the context; a row length left by another upload would skew
  // this one.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(image.width), static_cast<GLsizei>(image.height),
               0, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
}

void delete_texture(unsigned& texture) {
  if (texture != 0) glDeleteTextures(1, &texture);
  texture = 0;
}

namespace {
void set_premultiplied_blend(const ImDrawList*, const ImDrawCmd*) {
  // The colours already carry their alpha: half-transparent white, stored as 128 in all four
  // channels, adds 128, where a source factor of alpha would add about 64.
  glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}
}  // namespace

// The callback runs when the list is rendered, so only images added between the two calls get this
// blending.
void begin_premultiplied(ImDrawList* dl) { dl->AddCallback(set_premultiplied_blend, nullptr); }
void end_premultiplied(ImDrawList* dl) { dl->AddCallback(ImDrawCallback_ResetRenderState, nullptr); }

Image read_back_buffer(int width, int height) {
  Image img;
  if (width <= 0 || height <= 0) return img;
  img.width = static_cast<uint32_t>(width);
  img.height = static_cast<uint32_t>(height);
  std::vector<uint8_t> raw(size_t{img.width} * img.height * 4);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  img.pixels.resize(raw.size());
  const size_t row = img.row_bytes();
  for (uint32_t y = 0; y < img.height; ++y) {
    // OpenGL's first row is the bottom one: at height 3, output row 0 copies raw row 2.
    std::memcpy(img.pixels.data() + y * row, raw.data() + (img.height - 1 - y) * row, row);
  }
  for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;  // a window is opaque
  return img;
}

ErrorText save_back_buffer_png(GLFWwindow* window, const std::string& path) {
  int w = 0, h = 0;
  glfwGetFramebufferSize(window, &w, &h);
  return write_png(path, read_back_buffer(w, h));
}

}  // namespace lingban
