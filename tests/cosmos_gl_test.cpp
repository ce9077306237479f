// The cosmos shader on a real driver: Mesa through headless EGL, no display needed.
#include <gtest/gtest.h>

#include <EGL/egl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "cosmos/frame_budget.h"
#include "cosmos/gl_functions.h"
#include "cosmos/gl_program.h"
#include "cosmos/gl_scaled_paint.h"
#include "cosmos/offscreen/egl_offscreen.h"
#include "cosmos/scenes.h"
#include "cosmos/shader_source.h"
#include "test_support.h"

namespace lingban {
namespace {

namespace fs = std::filesystem;

// The shader's h11, to know which side a scene puts its main object on for a seed.
float h11(float p) {
  auto fract = [](float x) { return x - std::floor(x); };
  p = fract(p * 0.1031f);
  p *= p + 33.33f;
  p *= p + p;
  return fract(p);
}
float side_of(float seed) { return h11(7.31f * seed) < 0.5f ? -1.0f : 1.0f; }

// Runs glslangValidator (found through PATH) on a shader file; its exit status, or -1.
int glslang(const fs::path& file) {
  test::RunOptions options;
  options.search_path = true;
  return test::run_program("glslangValidator", {file.string()}, options).status;
}

struct Image {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4]; }
  int max_channel() const {
    int m = 0;
    for (size_t i = 0; i < rgba.size(); ++i) {
      if (i % 4 != 3) m = std::max(m, static_cast<int>(rgba[i]));
    }
    return m;
  }
  double mean(int x0, int y0, int x1, int y1) const {
    double s = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) s += at(x, y)[0] + at(x, y)[1] + at(x, y)[2];
    }
    return s / (3.0 * (x1 - x0) * (y1 - y0));
  }
};

int max_difference(const Image& a, const Image& b) {
  int m = 0;
  for (size_t i = 0; i < a.rgba.size(); ++i) m = std::max(m, std::abs(int{a.rgba[i]} - int{b.rgba[i]}));
  return m;
}

class CosmosGl : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(open_headless_gl(gl_)) << gl_.error;
    prog_ = create_cosmos_program();
  }
  // The context stays until the process ends: Mesa's EGL teardown leaves a few bytes behind
  // that the leak checker would report.
  static void TearDownTestSuite() { destroy_cosmos_program(prog_); }
  void SetUp() override { ASSERT_TRUE(prog_.ready()) << prog_.error; }

  static CosmosShaderValues values(int scene, float seed = 3.0f, float t = 20.0f) {
    CosmosShaderValues v;
    v.time = t;
    v.scene_a = scene;
    v.scene_b = scene;
    v.seed_a = seed;
    v.time_a = t;
    v.brightness = 0.85f;
    return v;
  }
  static Image render(const CosmosShaderValues& v, int w, int h, CosmosRect rect = {}, float clear = 0.0f) {
    OffscreenTarget t;
    EXPECT_TRUE(make_offscreen_target(t, w, h));
    paint_offscreen(t, make_cosmos_paint(prog_, v), rect, clear);
    Image img{w, h, read_offscreen_rgba(t)};
    free_offscreen_target(t);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return img;
  }

  // The same through paint_cosmos_scaled at `factor` (the picture and queries freed after).
  // The framebuffer is cleared to black, or to magenta when `magenta`.
  static Image render_scaled(const CosmosShaderValues& v, int w, int h, float factor, CosmosRect rect = {},
                             CosmosRect clip = {}, bool magenta = false) {
    OffscreenTarget t;
    EXPECT_TRUE(make_offscreen_target(t, w, h));
    glClearColor(magenta ? 1.0f : 0.0f, 0.0f, magenta ? 1.0f : 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!(rect.width > 0)) rect = CosmosRect{0, 0, static_cast<float>(w), static_cast<float>(h)};
    if (!(clip.width > 0)) clip = rect;
    CosmosGpu gpu;
    paint_cosmos_scaled(gpu, make_cosmos_paint(prog_, v), rect, clip, factor, 0);
    Image img{w, h, read_offscreen_rgba(t)};
    free_cosmos_gpu(gpu);
    free_offscreen_target(t);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return img;
  }

  static HeadlessGl gl_;
  static CosmosProgram prog_;
};
HeadlessGl CosmosGl::gl_;
CosmosProgram CosmosGl::prog_;

TEST_F(CosmosGl, ProgramBuildsOnMesa) {
  EXPECT_EQ(prog_.error, "");
  EXPECT_NE(prog_.program, 0u);
  EXPECT_NE(prog_.vertex_array, 0u);
  GLint uniforms = 0;
  glGetProgramiv(prog_.program, GL_ACTIVE_UNIFORMS, &uniforms);
  EXPECT_GE(uniforms, 11);
  EXPECT_GE(glGetUniformLocation(prog_.program, "uOff"), 0);
  EXPECT_GE(glGetUniformLocation(prog_.program, "uPointsApart"), 0);
  // The points program of the reduced picture, and the paint record carries it.
  EXPECT_EQ(prog_.points_error, "");
  EXPECT_NE(prog_.points_program, 0u);
  EXPECT_GE(glGetUniformLocation(prog_.points_program, "uWeights"), 0);
  EXPECT_EQ(make_cosmos_paint(prog_, values(0)).points_program, prog_.points_program);
}

TEST_F(CosmosGl, GlslangAcceptsThePreparedTexts) {
  const test::TempDir tmp;
  const fs::path& dir = tmp.path();
  const fs::path frag = dir / "cosmos.frag";
  const fs::path vert = dir / "cosmos.vert";
  std::ofstream(frag, std::ios::binary) << prepared_fragment_source();
  std::ofstream(vert, std::ios::binary) << cosmos_vertex_source();
  EXPECT_EQ(glslang(frag), 0);
  EXPECT_EQ(glslang(vert), 0);
  const fs::path points_frag = dir / "points.frag";
  const fs::path points_vert = dir / "points.vert";
  std::ofstream(points_frag, std::ios::binary) << prepared_points_fragment_source();
  std::ofstream(points_vert, std::ios::binary) << prepared_points_vertex_source();
  EXPECT_EQ(glslang(points_frag), 0);
  EXPECT_EQ(glslang(points_vert), 0);
  // The validator does reject a broken text (so a pass above means something).
  const fs::path bad = dir / "bad.frag";
  std::ofstream(bad, std::ios::binary) << "#version 330 core\nvoid main() { undefined_name = 1; }\n";
  EXPECT_NE(glslang(bad), 0);
}

TEST_F(CosmosGl, CompileAndLinkFailuresGiveTheirTexts) {
  const std::string vert(cosmos_vertex_source());
  CosmosProgram bad = build_cosmos_program(vert, "#version 330 core\nout vec4 o;\nvoid main() { o = vec4(nope); }");
  EXPECT_EQ(bad.error.rfind("著色器編譯失敗：", 0), 0u) << bad.error;
  EXPECT_GT(bad.error.size(), std::string("著色器編譯失敗：").size());
  EXPECT_FALSE(bad.ready());
  CosmosProgram bad_vert = build_cosmos_program("#version 330 core\nvoid main() { gl_Position = x; }", prepared_fragment_source());
  EXPECT_EQ(bad_vert.error.rfind("著色器編譯失敗：", 0), 0u) << bad_vert.error;
  // A fragment stage without main() compiles but does not link.
  CosmosProgram unlinked =
      build_cosmos_program(vert, "#version 330 core\nout vec4 o;\nvoid paint() { o = vec4(1.0); }");
  EXPECT_EQ(unlinked.error.rfind("著色器連結失敗：", 0), 0u) << unlinked.error;
  EXPECT_FALSE(unlinked.ready());
  destroy_cosmos_program(bad);
  destroy_cosmos_program(bad_vert);
  destroy_cosmos_program(unlinked);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CosmosGl, WithoutOpenGl) {
  EXPECT_EQ(create_cosmos_program(false).error, "沒有 OpenGL");
  // No context current on this thread.
  ASSERT_TRUE(eglMakeCurrent(gl_.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT));
  const CosmosProgram none = create_cosmos_program();
  ASSERT_TRUE(eglMakeCurrent(gl_.display, EGL_NO_SURFACE, EGL_NO_SURFACE, gl_.context));
  EXPECT_EQ(none.error, "沒有 OpenGL");
  EXPECT_FALSE(none.ready());
}

// A context that lacks some functions: the loader names each missing one, keeps no half-filled
// table, and no program is built until a full load.
TEST_F(CosmosGl, LoaderNamesMissingFunctionsAndKeepsNoHalfTable) {
  const GlProcLookup lacking_two = [](const char* name) -> GlProc {
    const std::string_view n(name);
    if (n == "glGenQueries" || n == "glBlitFramebuffer") return nullptr;
    return eglGetProcAddress(name);
  };
  EXPECT_EQ(load_gl_functions(lacking_two), "OpenGL 缺少函式：glBlitFramebuffer、glGenQueries");
  EXPECT_FALSE(gl_functions_loaded());
  EXPECT_EQ(glCreateProgram, nullptr);  // found, yet not kept
  CosmosProgram none = create_cosmos_program();
  EXPECT_EQ(none.error, "沒有 OpenGL");

  ASSERT_EQ(load_gl_functions(eglGetProcAddress), "");
  EXPECT_TRUE(gl_functions_loaded());
  CosmosProgram again = create_cosmos_program();
  EXPECT_TRUE(again.ready()) << again.error;
  EXPECT_GT(render(values(2), 32, 18).max_channel(), 0);
  destroy_cosmos_program(again);
}

TEST_F(CosmosGl, EveryScenePaintsAPicture) {
  const Image starfield = render(values(0), 96, 54);
  for (int s = 0; s < COSMOS_SCENE_COUNT; ++s) {
    const Image img = render(values(s), 96, 54);
    EXPECT_GT(img.max_channel(), 60) << s;
    if (s != 0) {
      EXPECT_GT(max_difference(img, starfield), 30) << s;
    }
    for (size_t i = 3; i < img.rgba.size(); i += 4) ASSERT_EQ(img.rgba[i], 255) << s;
  }
}

TEST_F(CosmosGl, SamePictureForSameValues) {
  const Image a = render(values(7, 41.5f, 33.0f), 64, 36);
  const Image b = render(values(7, 41.5f, 33.0f), 64, 36);
  EXPECT_EQ(a.rgba, b.rgba);
  const Image c = render(values(7, 12.25f, 33.0f), 64, 36);
  EXPECT_GT(max_difference(a, c), 30);  // another seed, another picture
}

TEST_F(CosmosGl, BrightnessScalesThePicture) {
  CosmosShaderValues v = values(1);
  v.brightness = 0.0f;
  EXPECT_LE(render(v, 64, 36).max_channel(), 1);  // only the dither remains
  v.brightness = 1.0f;
  const double full = render(v, 64, 36).mean(0, 0, 64, 36);
  v.brightness = 0.5f;
  const double half = render(v, 64, 36).mean(0, 0, 64, 36);
  EXPECT_NEAR(half / full, 0.5, 0.05);
}

TEST_F(CosmosGl, CrossFadeMixesSceneB) {
  CosmosShaderValues only_b = values(25, 61.0f, 2.5f);
  const Image b = render(only_b, 64, 36);
  CosmosShaderValues fade = values(1, 3.0f, 20.0f);
  fade.scene_b = 25;
  fade.seed_b = 61.0f;
  fade.time_b = 2.5f;
  fade.time = 2.5f;  // the same twinkle and dither as the picture of B alone
  fade.mix = 1.0f;
  EXPECT_LE(max_difference(render(fade, 64, 36), b), 1);
  fade.mix = 0.0f;
  const Image a = render(fade, 64, 36);
  fade.mix = 0.5f;
  const Image half = render(fade, 64, 36);
  EXPECT_GT(max_difference(half, a), 20);
  EXPECT_GT(max_difference(half, b), 20);
}

TEST_F(CosmosGl, SceneIsCentredOnItsRectangle) {
  // The target rectangle sits away from the bottom-left corner of a larger framebuffer.
  const CosmosShaderValues v = values(22);
  const Image alone = render(v, 128, 72);
  const Image placed = render(v, 256, 160, CosmosRect{40, 30, 128, 72}, 0.5f);
  int outside_changed = 0;
  int inside_diff = 0;
  for (int y = 0; y < 160; ++y) {
    for (int x = 0; x < 256; ++x) {
      const uint8_t* px = placed.at(x, y);
      // Rows are top first: the rectangle covers rows 160-30-72 .. 160-30.
      const bool inside = x >= 40 && x < 168 && y >= 58 && y < 130;
      if (!inside) {
        outside_changed += (std::abs(px[0] - 128) > 1 || std::abs(px[2] - 128) > 1) ? 1 : 0;
      } else {
        const uint8_t* q = alone.at(x - 40, y - 58);
        for (int c = 0; c < 3; ++c) inside_diff = std::max(inside_diff, std::abs(int{px[c]} - int{q[c]}));
      }
    }
  }
  EXPECT_EQ(outside_changed, 0);
  EXPECT_LE(inside_diff, 2);  // the dither follows the window's pixel grid
}

TEST_F(CosmosGl, PaintingGivesBackTheGlState) {
  OffscreenTarget t;
  ASSERT_TRUE(make_offscreen_target(t, 32, 32));
  glEnable(GL_BLEND);
  glUseProgram(0);
  glViewport(1, 2, 30, 29);
  glDisable(GL_SCISSOR_TEST);
  paint_cosmos(make_cosmos_paint(prog_, values(3)), CosmosRect{4, 4, 20, 20});
  GLint program = -1;
  GLint viewport[4] = {};
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(program, 0);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
  EXPECT_EQ(viewport[0], 1);
  EXPECT_EQ(viewport[3], 29);
  glDisable(GL_BLEND);
  free_offscreen_target(t);
}

TEST_F(CosmosGl, SunStandsOnItsSide) {
  for (float seed : {3.0f, 4.0f, 5.0f, 6.0f, 7.0f}) {
    const Image img = render(values(1, seed), 96, 54);
    const double left = img.mean(0, 0, 48, 54);
    const double right = img.mean(48, 0, 96, 54);
    if (side_of(seed) > 0) {
      EXPECT_GT(right, left * 1.5) << seed;
    } else {
      EXPECT_GT(left, right * 1.5) << seed;
    }
  }
}

TEST_F(CosmosGl, BlackHoleHidesTheDiscBehindIt) {
  // Scene 25: hole of radius 0.10 at (0.2 s asp, 0) in scene units, slowly zoomed in.
  const int w = 320, h = 180;
  const float seed = 3.0f, t = 20.0f;
  const Image img = render(values(25, seed, t), w, h);
  const float zoom = 1.0f + 0.12f * (1.0f - std::exp(-t / 90.0f));
  const float asp = static_cast<float>(w) / h;
  const float cx = 0.2f * side_of(seed) * asp;
  // A point of the hole's own frame (x along the disc, y across it) in window pixels.
  auto pixel = [&](float qx, float qy, int& px, int& py) {
    const float a = 0.12f;  // the disc's tilt
    const float vx = (std::cos(a) * qx - std::sin(a) * qy) * 0.10f;
    const float vy = (std::sin(a) * qx + std::cos(a) * qy) * 0.10f;
    const float sx = (cx + vx) * zoom * h + 0.5f * w;
    const float sy = (0.0f + vy) * zoom * h + 0.5f * h;
    px = static_cast<int>(sx);
    py = h - 1 - static_cast<int>(sy);
  };
  int x = 0, y = 0;
  pixel(0.0f, -0.5f, x, y);  // inside the shadow, where the disc passes in front
  const int front = img.at(x, y)[0];
  pixel(0.0f, 0.5f, x, y);  // inside the shadow, where the disc would lie behind the hole
  const int behind = img.at(x, y)[0];
  pixel(0.0f, 0.0f, x, y);
  const int centre = img.at(x, y)[0];
  EXPECT_GT(front, 90);
  EXPECT_LT(behind, 40);
  EXPECT_LT(centre, 40);
}

}  // namespace
}  // namespace lingban

namespace lingban {
namespace {

// Mean of one channel sum over a block of `n` × `n` pixels at block (bx, by).
double block_mean(const Image& img, int bx, int by, int n) { return img.mean(bx * n, by * n, bx * n + n, by * n + n); }

TEST_F(CosmosGl, ReducedPaintIsTheWholeSceneStretched) {
  // The Sun scene: a bright disc on one side, dark sky on the other. At half and at a quarter of
  // each side the stretched picture puts the Sun's blocks where the full picture has them; a
  // picture that showed only a corner of the scene, or left part of the rectangle empty, would
  // not. The blocks also keep their brightness, at a quarter too: the stars are drawn at the
  // target's own resolution, not stretched with the picture.
  const CosmosShaderValues v = values(1);
  const Image full = render(v, 320, 180);
  for (const float factor : {1.0f, 0.5f, 0.25f}) {
    SCOPED_TRACE(factor);
    const Image scaled = render_scaled(v, 320, 180, factor);
    double worst = 0;
    int sun_full = 0, sun_both = 0, sun_scaled = 0;
    for (int by = 0; by < 9; ++by) {
      for (int bx = 0; bx < 16; ++bx) {
        const double a = block_mean(full, bx, by, 20), b = block_mean(scaled, bx, by, 20);
        worst = std::max(worst, std::abs(a - b));
        sun_full += a > 150 ? 1 : 0;
        sun_scaled += b > 150 ? 1 : 0;
        sun_both += a > 150 && b > 150 ? 1 : 0;
      }
    }
    EXPECT_GT(sun_full, 4);
    EXPECT_LT(sun_full, 40);
    EXPECT_GE(sun_both, sun_full - 1);
    EXPECT_LE(sun_scaled, sun_full + 1);
    EXPECT_LT(worst, factor == 1.0f ? 1.0 : 24.0);
  }
}

TEST_F(CosmosGl, ReducedPaintStaysInsideItsClip) {
  // A rectangle away from the corner of a magenta framebuffer, clipped to its left half.
  const CosmosShaderValues v = values(22);
  const CosmosRect rect{40, 30, 128, 72};
  const CosmosRect clip{40, 30, 64, 72};
  const Image img = render_scaled(v, 256, 160, 0.5f, rect, clip, true);
  int outside_changed = 0, inside_magenta = 0;
  for (int y = 0; y < 160; ++y) {
    for (int x = 0; x < 256; ++x) {
      const uint8_t* px = img.at(x, y);
      const bool magenta = px[0] == 255 && px[1] == 0 && px[2] == 255;
      const bool inside = x >= 40 && x < 104 && y >= 58 && y < 130;  // rows are top first
      if (inside) inside_magenta += magenta ? 1 : 0;
      else outside_changed += magenta ? 0 : 1;
    }
  }
  EXPECT_EQ(outside_changed, 0);
  EXPECT_EQ(inside_magenta, 0);
}

TEST_F(CosmosGl, ReducedPaintGivesBackTheGlState) {
  OffscreenTarget t;
  ASSERT_TRUE(make_offscreen_target(t, 64, 64));
  glEnable(GL_SCISSOR_TEST);
  glScissor(3, 4, 50, 51);
  glViewport(1, 2, 60, 59);
  // The toolkit's blending, and a texture of its own on unit 2.
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBlendColor(0.25f, 0.5f, 0.75f, 1.0f);
  GLuint own_texture = 0;
  glGenTextures(1, &own_texture);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, own_texture);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, own_texture);
  glActiveTexture(GL_TEXTURE2);
  CosmosGpu gpu;
  paint_cosmos_scaled(gpu, make_cosmos_paint(prog_, values(3)), CosmosRect{4, 4, 40, 40}, CosmosRect{4, 4, 40, 40},
                      0.35f, 3);
  GLint active = 0, texture2 = 0, texture0 = 0, src_rgb = 0, dst_alpha = 0;
  GLfloat colour[4] = {};
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture2);
  glActiveTexture(GL_TEXTURE0);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture0);
  glGetIntegerv(GL_BLEND_SRC_RGB, &src_rgb);
  glGetIntegerv(GL_BLEND_DST_ALPHA, &dst_alpha);
  glGetFloatv(GL_BLEND_COLOR, colour);
  EXPECT_EQ(active, GL_TEXTURE2);
  EXPECT_EQ(texture2, static_cast<GLint>(own_texture));
  EXPECT_EQ(texture0, static_cast<GLint>(own_texture));
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_PROGRAM_POINT_SIZE));
  EXPECT_EQ(src_rgb, GL_SRC_ALPHA);
  EXPECT_EQ(dst_alpha, GL_ONE_MINUS_SRC_ALPHA);
  EXPECT_EQ(colour[1], 0.5f);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &own_texture);
  glDisable(GL_BLEND);
  GLint draw = -1, read = -1, viewport[4] = {}, scissor[4] = {};
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
  glGetIntegerv(GL_VIEWPORT, viewport);
  glGetIntegerv(GL_SCISSOR_BOX, scissor);
  EXPECT_EQ(draw, static_cast<GLint>(t.framebuffer));
  EXPECT_EQ(read, static_cast<GLint>(t.framebuffer));
  EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
  EXPECT_EQ(scissor[0], 3);
  EXPECT_EQ(scissor[3], 51);
  EXPECT_EQ(viewport[0], 1);
  EXPECT_EQ(viewport[3], 59);
  EXPECT_EQ(gpu.width, scaled_side(40, 0.35f));
  glDisable(GL_SCISSOR_TEST);
  free_cosmos_gpu(gpu);
  free_offscreen_target(t);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A star of a picture: where its brightest pixel is, how bright (channel sum above the sky
// around it), and how many pixels are at least half as bright.
struct Star {
  int x = 0, y = 0;
  int peak = 0;
  int footprint = 0;
};

int brightness(const Image& img, int x, int y) { return img.at(x, y)[0] + img.at(x, y)[1] + img.at(x, y)[2]; }

// The sky under a star: the median brightness of the 15 x 15 pixels around (x, y).
int sky_around(const Image& img, int x, int y) {
  std::vector<int> v;
  for (int j = -7; j <= 7; ++j) {
    for (int i = -7; i <= 7; ++i) v.push_back(brightness(img, x + i, y + j));
  }
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// The star of `img` near (x, y): its brightest pixel within 1 pixel, and the pixels of the 15 x 15
// around it above the sky by at least `half` (half the peak when 0).
Star star_near(const Image& img, int x, int y, int half = 0) {
  Star s{x, y, -1, 0};
  for (int j = -1; j <= 1; ++j) {
    for (int i = -1; i <= 1; ++i) {
      if (brightness(img, x + i, y + j) > s.peak) s = Star{x + i, y + j, brightness(img, x + i, y + j), 0};
    }
  }
  const int sky = sky_around(img, s.x, s.y);
  s.peak -= sky;
  if (half <= 0) half = s.peak / 2;
  for (int j = -7; j <= 7; ++j) {
    for (int i = -7; i <= 7; ++i) s.footprint += brightness(img, s.x + i, s.y + j) - sky >= half ? 1 : 0;
  }
  return s;
}

// The `n` brightest stars of a picture: local maxima standing well above their sky, at least 12
// pixels apart and 8 from the edges.
std::vector<Star> brightest_stars(const Image& img, size_t n) {
  std::vector<Star> found;
  for (int y = 8; y < img.h - 8; ++y) {
    for (int x = 8; x < img.w - 8; ++x) {
      const int b = brightness(img, x, y);
      bool top = b > 90;
      for (int j = -2; j <= 2 && top; ++j) {
        for (int i = -2; i <= 2 && top; ++i) {
          if ((i != 0 || j != 0) && brightness(img, x + i, y + j) >= b) top = false;
        }
      }
      if (top && b - sky_around(img, x, y) > 90) found.push_back(star_near(img, x, y));
    }
  }
  std::sort(found.begin(), found.end(), [](const Star& a, const Star& b) { return a.peak > b.peak; });
  std::vector<Star> out;
  for (const Star& s : found) {
    bool apart = true;
    for (const Star& o : out) apart = apart && std::abs(o.x - s.x) + std::abs(o.y - s.y) >= 12;
    if (apart) out.push_back(s);
    if (out.size() == n) break;
  }
  return out;
}

TEST_F(CosmosGl, StarsStaySharpAtTheLowestStep) {
  // At the budget's lowest step the picture has an eighth of each side. The brightest stars of
  // the full picture must stay where they are, about as bright and as small: a star stretched
  // from the small picture would be a soft block some 8 pixels wide, dimmer at its peak and
  // spread over several times the pixels. The starfield, the Earth (stars of the Milky Way's
  // band too), the nebula (stars inside the gas) and a cross-fade (both scenes' stars).
  struct Case {
    int scene_a, scene_b;
    float mix;
  };
  const float lowest = static_cast<float>(COSMOS_SCALE_STEPS.back()) / 100.0f;
  for (const Case c : {Case{0, 0, 0.0f}, Case{4, 4, 0.0f}, Case{19, 19, 0.0f}, Case{21, 21, 0.0f}, Case{0, 21, 0.5f}}) {
    SCOPED_TRACE(testing::Message() << "scene " << c.scene_a << " to " << c.scene_b << " at " << c.mix);
    CosmosShaderValues v = values(c.scene_a);
    v.scene_b = c.scene_b;
    v.seed_b = 61.0f;
    v.time_b = 2.5f;
    v.mix = c.mix;
    const Image full = render_scaled(v, 640, 360, 1.0f);
    const Image low = render_scaled(v, 640, 360, lowest);
    const std::vector<Star> stars = brightest_stars(full, 8);
    ASSERT_GE(stars.size(), 6u);
    for (const Star& s : stars) {
      SCOPED_TRACE(testing::Message() << "star at " << s.x << ", " << s.y << ", peak " << s.peak << ", footprint "
                                      << s.footprint);
      const Star r = star_near(low, s.x, s.y, s.peak / 2);
      EXPECT_LE(std::abs(r.x - s.x) + std::abs(r.y - s.y), 1);
      EXPECT_GE(r.peak, s.peak * 8 / 10);
      EXPECT_LE(r.peak, s.peak * 12 / 10 + 6);
      EXPECT_LE(r.footprint, s.footprint * 3 / 2 + 2);
    }
  }
}

TEST_F(CosmosGl, MeteorStreaksStayThinAtTheLowestStep) {
  // The meteor shower: a streak about 3 pixels wide at full size. Across it, a quarter of its
  // length behind the head, the profile at the lowest step keeps the full picture's peak and
  // width; stretched from the small picture it would be a band some 8 pixels wide.
  const int w = 640, h = 360;
  const float seed = 3.0f, t = 20.0f, asp = static_cast<float>(w) / h;
  const CosmosShaderValues v = values(19, seed, t);
  const Image full = render_scaled(v, w, h, 1.0f);
  const Image low = render_scaled(v, w, h, static_cast<float>(COSMOS_SCALE_STEPS.back()) / 100.0f);
  auto fract = [](float x) { return x - std::floor(x); };
  int seen = 0;
  for (int i = 0; i < 12; ++i) {
    // meteor() of the shader, in scene units (unit = the picture's height, y upward).
    const float fi = static_cast<float>(i) + 13.0f * seed;
    const float period = 3.0f + 5.0f * h11(3.1f * fi);
    const float ph = fract(t / period + h11(7.7f * fi));
    if (ph > 0.15f) continue;  // visible and not fading out
    const float k = ph / 0.22f;
    const float sx = (h11(1.3f * fi) - 0.35f) * asp, sy = (h11(2.9f * fi) - 0.2f) * 0.9f;
    float dx = sx + 0.65f * asp, dy = sy - 0.75f;
    const float n = std::hypot(dx, dy);
    dx /= n;
    dy /= n;
    const float len = 0.12f + 0.22f * k;
    const float mx = sx + dx * (0.45f * k - 0.25f * len), my = sy + dy * (0.45f * k - 0.25f * len);
    const float px = mx * h + 0.5f * w, py = static_cast<float>(h) - (my * h + 0.5f * h);  // rows top first
    if (px < 20 || px > w - 20 || py < 20 || py > h - 20) continue;
    // The profile across the streak (perpendicular in rows-down pixels: (-dy, -dx) turned).
    auto profile = [&](const Image& img, int& peak, int& wide) {
      std::vector<int> b;
      for (int o = -12; o <= 12; ++o) {
        const int x = static_cast<int>(std::lround(px - dy * static_cast<float>(o)));
        const int y = static_cast<int>(std::lround(py - dx * static_cast<float>(o)));
        b.push_back(brightness(img, x, y));
      }
      const int sky = std::min(b.front(), b.back());
      peak = *std::max_element(b.begin(), b.end()) - sky;
      wide = 0;
      for (const int x : b) wide += x - sky >= peak / 2 ? 1 : 0;
    };
    int peak_full = 0, wide_full = 0, peak_low = 0, wide_low = 0;
    profile(full, peak_full, wide_full);
    profile(low, peak_low, wide_low);
    SCOPED_TRACE(testing::Message() << "meteor " << i << " at " << px << ", " << py << ": peak " << peak_full
                                    << ", width " << wide_full);
    EXPECT_GT(peak_full, 100);
    EXPECT_LE(wide_full, 5);
    EXPECT_GE(peak_low, peak_full * 8 / 10);
    EXPECT_LE(wide_low, wide_full + 1);
    ++seen;
  }
  EXPECT_GE(seen, 1);
}

TEST_F(CosmosGl, StarsComeBackAfterAReducedPaint) {
  // The reduced paint leaves the stars out of the cosmos program; the next full paint, and a
  // reduced paint without the points program (a driver that would not build it), have them.
  const CosmosShaderValues v = values(0);
  const Image before = render_scaled(v, 160, 90, 1.0f);
  (void)render_scaled(v, 160, 90, 0.25f);
  EXPECT_EQ(render_scaled(v, 160, 90, 1.0f).rgba, before.rgba);

  CosmosProgram without = prog_;
  without.points_program = 0;
  OffscreenTarget t;
  ASSERT_TRUE(make_offscreen_target(t, 160, 90));
  CosmosGpu gpu;
  const CosmosRect rect{0, 0, 160, 90};
  paint_cosmos_scaled(gpu, make_cosmos_paint(without, v), rect, rect, 0.25f, 4);
  const Image soft{160, 90, read_offscreen_rgba(t)};
  // The same scene with the stars left out, at full size.
  paint_cosmos_without_points(make_cosmos_paint(prog_, v), rect, rect);
  const Image starless{160, 90, read_offscreen_rgba(t)};
  free_cosmos_gpu(gpu);
  free_offscreen_target(t);
  EXPECT_GT(max_difference(before, starless), 100);
  EXPECT_GT(max_difference(soft, starless), 100);
}

TEST_F(CosmosGl, TimingsArriveOnceWithTheirStep) {
  // Three paints at full size and three at a quarter of each side: each comes back once, after
  // the driver has it, tagged with its step. (Mesa's software renderer counts only part of the
  // drawing in its timer, so the times themselves are not compared here.)
  OffscreenTarget t;
  ASSERT_TRUE(make_offscreen_target(t, 160, 90));
  const CosmosRect rect{0, 0, 160, 90};
  const CosmosPaint paint = make_cosmos_paint(prog_, values(4));
  CosmosGpu gpu;
  std::vector<CosmosTiming> got;
  for (int i = 0; i < 6; ++i) {
    const int step = i < 3 ? 0 : 4;
    paint_cosmos_scaled(gpu, paint, rect, rect, step == 0 ? 1.0f : 0.25f, step);
    glFinish();
    for (const CosmosTiming& c : take_cosmos_timings(gpu)) got.push_back(c);
  }
  ASSERT_TRUE(gpu.timer_usable);
  ASSERT_EQ(got.size(), 6u);
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].step, i < 3 ? 0 : 4);
    EXPECT_GT(got[i].ms, 0.0);
  }
  EXPECT_TRUE(take_cosmos_timings(gpu).empty());
  free_cosmos_gpu(gpu);
  free_offscreen_target(t);
}

}  // namespace
}  // namespace lingban
