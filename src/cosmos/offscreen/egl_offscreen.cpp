/*
 * Opens an OpenGL context that has no window or surface, gives it a texture-backed framebuffer to
 * draw into, and reads the pixels back or times a paint. The context must be opened first, since
 * the target functions issue GL calls on whatever context is current. These functions leave their
 * framebuffer, viewport and scissor changes in place. Targets should be freed before the context
 * is closed.
 */
#include "cosmos/offscreen/egl_offscreen.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <chrono>
#include <cstring>

#include "cosmos/gl_functions.h"

namespace lingban {

bool open_headless_gl(HeadlessGl& gl) {
  // The reset forgets any handles already held, so an open record has to be closed before it is
  // reused.
  gl = HeadlessGl{};
  // This is an extension entry point, so it is looked up at run time.
  auto get_platform_display =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (get_platform_display == nullptr) {
    gl.error = "no eglGetPlatformDisplayEXT";
    return false;
  }
  EGLDisplay dpy = get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (dpy == EGL_NO_DISPLAY) {
    gl.error = "no surfaceless EGL display";
    return false;
  }
  EGLint major = 0, minor = 0;
  if (!eglInitialize(dpy, &major, &minor)) {
    gl.error = "eglInitialize failed";
    return false;
  }
  // The bound API decides what kind of context eglCreateContext makes, and EGL starts out with
  // OpenGL ES, so this has to come first.
  if (!eglBindAPI(EGL_OPENGL_API)) {
    gl.error = "eglBindAPI(OpenGL) failed";
    eglTerminate(dpy);
    return false;
  }
  const EGLint attrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                          EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  // No config is chosen because there is no EGL surface to match; drawing goes to framebuffer
  // objects instead.
  EGLContext ctx = eglCreateContext(dpy, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attrs);
  if (ctx == EGL_NO_CONTEXT) {
    gl.error = "eglCreateContext(3.3 core) failed";
    eglTerminate(dpy);
    return false;
  }
  if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
    gl.error = "eglMakeCurrent failed";
    eglDestroyContext(dpy, ctx);
    eglTerminate(dpy);
    return false;
  }
  gl.display = dpy;
  gl.context = ctx;
  const ErrorText loaded = load_gl_functions(eglGetProcAddress);
  if (!loaded.empty()) {
    gl.error = loaded;
    close_headless_gl(gl);
    return false;
  }
  const GLubyte* r = glGetString(GL_RENDERER);
  // glGetString can return null, from which a std::string must not be built.
  gl.renderer = r != nullptr ? reinterpret_cast<const char*>(r) : "";
  return true;
}

void close_headless_gl(HeadlessGl& gl) {
  if (gl.display != nullptr) {
    // A context that is still current is only marked for destruction, so it is released first.
    eglMakeCurrent(gl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (gl.context != nullptr) eglDestroyContext(gl.display, gl.context);
    eglTerminate(gl.display);
  }
  gl = HeadlessGl{};
}

bool make_offscreen_target(OffscreenTarget& t, int width, int height) {
  t = OffscreenTarget{};
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Without mipmaps the default minifying filter would leave the texture incomplete for sampling.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    // Deleting the bound framebuffer returns the binding to 0, and `t` stays cleared.
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &tex);
    return false;
  }
  t.framebuffer = fbo;
  t.colour = tex;
  t.width = width;
  t.height = height;
  glViewport(0, 0, width, height);
  return true;
}

void free_offscreen_target(OffscreenTarget& t) {
  if (t.framebuffer != 0) {
    const GLuint fbo = t.framebuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
  }
  if (t.colour != 0) {
    const GLuint tex = t.colour;
    glDeleteTextures(1, &tex);
  }
  t = OffscreenTarget{};
}

std::vector<uint8_t> read_offscreen_rgba(const OffscreenTarget& t) {
  // Four bytes per pixel: a 100 × 50 target has rows of 400 bytes, 20,000 in all.
  const size_t row = static_cast<size_t>(t.width) * 4;
  std::vector<uint8_t> bottom_up(row * static_cast<size_t>(t.height));
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  // Rows must be packed without padding to fit the buffer. Had an alignment of 8 been left set, a
  // width of 3 would take 16 bytes per row instead of 12.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
  std::vector<uint8_t> out(bottom_up.size());
  for (int y = 0; y < t.height; ++y) {
    // glReadPixels delivers the bottom row first, so with height 50 output row 0 comes from row
    // 49.
    std::memcpy(out.data() + row * static_cast<size_t>(y),
                bottom_up.data() + row * static_cast<size_t>(t.height - 1 - y), row);
  }
  return out;
}

double paint_offscreen(const OffscreenTarget& t, const CosmosPaint& paint, CosmosRect rect, float clear_grey) {
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  glViewport(0, 0, t.width, t.height);
  // glClear obeys the scissor test, so a leftover box would leave part of the target uncleared.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(clear_grey, clear_grey, clear_grey, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // Waits for the clear and earlier work, so that they are not counted in the measured time.
  glFinish();
  // NaN sides also select the whole target. A side between 0 and 1 passes here, but paint_cosmos
  // then draws nothing.
  if (!(rect.width > 0) || !(rect.height > 0)) {
    rect = CosmosRect{0, 0, static_cast<float>(t.width), static_cast<float>(t.height)};
  }
  const auto t0 = std::chrono::steady_clock::now();
  paint_cosmos(paint, rect);
  // Draw calls return before the GPU is done; waiting here makes the time cover the execution as
  // well.
  glFinish();
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(t1 - t0).count();
}

}  // namespace lingban
