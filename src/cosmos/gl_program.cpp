/*
 * Builds the OpenGL programs of the cosmos and paints with them into whatever framebuffer the
 * caller has bound. A CosmosProgram owns the GL objects from creation to destroy_cosmos_program;
 * make_cosmos_paint copies their names and one moment's scene values into a CosmosPaint, which the
 * paint functions take with a rectangle and a clip. The backdrop is one opaque draw, with or
 * without its points, and paint_cosmos_points blends the points over it as a separate step. Each
 * paint function saves the GL state it changes and puts it back, so it can run in the middle of
 * another painter's frame. A current context with loaded functions is needed throughout.
 */
#include "cosmos/gl_program.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cosmos/gl_functions.h"
#include "cosmos/shader_source.h"

namespace lingban {

namespace {

// The info log of a shader or program object: get_iv and get_log are glGetShaderiv and
// glGetShaderInfoLog, or glGetProgramiv and glGetProgramInfoLog.
std::string info_log(GLuint object, void (*get_iv)(GLuint, GLenum, GLint*),
                     void (*get_log)(GLuint, GLsizei, GLsizei*, GLchar*)) {
  GLint len = 0;
  get_iv(object, GL_INFO_LOG_LENGTH, &len);
  // GL_INFO_LOG_LENGTH counts the closing zero and is 0 when there is no log, so the buffer always
  // has room for at least a terminator. `got` excludes that terminator, which keeps it out of the
  // returned string.
  std::vector<char> buf(static_cast<size_t>(len > 0 ? len : 1) + 1, '\0');
  GLsizei got = 0;
  get_log(object, static_cast<GLsizei>(buf.size()), &got, buf.data());
  return std::string(buf.data(), static_cast<size_t>(got));
}

std::string shader_log(GLuint shader) { return info_log(shader, glGetShaderiv, glGetShaderInfoLog); }
std::string program_log(GLuint program) { return info_log(program, glGetProgramiv, glGetProgramInfoLog); }

// glGetError also clears the flag it returns, so this must be called straight after the failed
// call and once per failure. A GL_INVALID_OPERATION reads as "0x0502".
std::string gl_error_text(const char* what) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(glGetError()));
  return std::string("無法建立 ") + what + "：OpenGL 錯誤 " + code;
}

// Compiles one stage; 0 and the error text on failure.
GLuint compile(GLenum type, const std::string& text, std::string& error) {
  const GLuint sh = glCreateShader(type);
  if (sh == 0) {
    error = gl_error_text("著色器");
    return 0;
  }
  const GLchar* src = text.c_str();
  // The length is passed explicitly, so GL does not look for a closing zero. glShaderSource copies
  // the text, which may therefore go away once this function returns.
  const GLint len = static_cast<GLint>(text.size());
  glShaderSource(sh, 1, &src, &len);
  glCompileShader(sh);
  GLint ok = GL_FALSE;
  glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    // The log belongs to the shader object, so it is read before the object is deleted.
    error = "著色器編譯失敗：" + shader_log(sh);
    glDeleteShader(sh);
    return 0;
  }
  return sh;
}

// Compiles and links a program from two texts; 0 and the error text on failure.
GLuint link_program(std::string_view vertex_text, std::string_view fragment_text, std::string& error) {
  const GLuint program = glCreateProgram();
  if (program == 0) {
    error = gl_error_text("著色器程式");
    return 0;
  }
  // From here each failure path deletes what was created so far, so a return of 0 leaves no GL
  // object behind.
  const GLuint vs = compile(GL_VERTEX_SHADER, std::string(vertex_text), error);
  if (vs == 0) {
    glDeleteProgram(program);
    return 0;
  }
  const GLuint fs = compile(GL_FRAGMENT_SHADER, std::string(fragment_text), error);
  if (fs == 0) {
    glDeleteShader(vs);
    glDeleteProgram(program);
    return 0;
  }
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  // A linked program keeps its own executable, so the stages are no longer needed whether or not
  // linking worked. Deleting a shader that is still attached would merely mark it, and it would
  // live as long as the program; hence the detach first.
  glDetachShader(program, vs);
  glDetachShader(program, fs);
  glDeleteShader(vs);
  glDeleteShader(fs);
  if (linked != GL_TRUE) {
    error = "著色器連結失敗：" + program_log(program);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace

CosmosProgram create_cosmos_program(bool have_gl) {
  if (!have_gl) return CosmosProgram{0, 0, "沒有 OpenGL", 0, ""};
  CosmosProgram out = build_cosmos_program(cosmos_vertex_source(), prepared_fragment_source());
  // The points program is an extra: if it fails, its error goes to points_error, points_program
  // stays 0, and the backdrop can still be painted. paint_cosmos_points then does nothing.
  if (out.ready()) {
    out.points_program =
        link_program(prepared_points_vertex_source(), prepared_points_fragment_source(), out.points_error);
  }
  return out;
}

CosmosProgram build_cosmos_program(std::string_view vertex_text, std::string_view fragment_text) {
  CosmosProgram out;
  // Without a current context the GL dispatch answers nothing; without the loaded functions
  // nothing past OpenGL 1.1 can be called.
  if (!gl_functions_loaded() || glGetString(GL_VERSION) == nullptr) {
    out.error = "沒有 OpenGL";
    return out;
  }
  const GLuint program = link_program(vertex_text, fragment_text, out.error);
  if (program == 0) return out;
  // A core profile refuses to draw without a bound vertex array, even when no vertex attributes
  // are used, so an empty one is made.
  GLuint vao = 0;
  glGenVertexArrays(1, &vao);
  if (vao == 0) {
    out.error = gl_error_text("頂點陣列");
    glDeleteProgram(program);
    return out;
  }
  // The names are stored only once both objects exist, so a caller never gets a program without
  // its vertex array.
  out.program = program;
  out.vertex_array = vao;
  return out;
}

// Needs the context that made the objects to be current. The reset drops the old names, which GL
// may hand out again for other objects; a CosmosPaint made earlier still holds them and must not
// be painted any more.
void destroy_cosmos_program(CosmosProgram& prog) {
  if (prog.vertex_array != 0) {
    const GLuint vao = prog.vertex_array;
    glDeleteVertexArrays(1, &vao);
  }
  if (prog.program != 0) glDeleteProgram(prog.program);
  if (prog.points_program != 0) glDeleteProgram(prog.points_program);
  prog = CosmosProgram{};
}

CosmosPaint make_cosmos_paint(const CosmosProgram& prog, const CosmosShaderValues& v) {
  CosmosPaint p;
  // Without a ready program the names keep their defaults while the scene values are still copied.
  if (prog.ready()) {
    p.program = prog.program;
    p.vertex_array = prog.vertex_array;
    p.points_program = prog.points_program;
  }
  p.time = v.time;
  p.scene_a = v.scene_a;
  p.scene_b = v.scene_b;
  p.seed_a = v.seed_a;
  p.seed_b = v.seed_b;
  p.time_a = v.time_a;
  p.time_b = v.time_b;
  p.mix = v.mix;
  p.brightness = v.brightness;
  return p;
}

// Takes the sequencer's values at `now` and hands them to the overload above.
CosmosPaint make_cosmos_paint(const CosmosProgram& prog, const CosmosSequencer& seq, double now, float brightness) {
  return make_cosmos_paint(prog, cosmos_shader_values(seq, now, brightness));
}

// Turns a rectangle measured from the top into OpenGL's, measured from the bottom: top 100 and
// height 300 in a framebuffer 1000 high give bottom 600.
CosmosRect cosmos_rect_from_top(float left, float top, float width, float height, float framebuffer_height) {
  return CosmosRect{left, framebuffer_height - (top + height), width, height};
}

std::array<int32_t, 4> cosmos_clip_box(const CosmosRect& rect, const CosmosRect& clip) {
  const GLint x = static_cast<GLint>(std::lround(rect.left));
  const GLint y = static_cast<GLint>(std::lround(rect.bottom));
  // The far edge is the rounded origin plus the rounded size, exactly as the viewport is computed
  // when painting, so the box fits the painted pixels. Left 10.4 and width 100.4 end at 10 + 100 =
  // 110, whereas rounding the sum would give 111.
  const GLint x1 = x + static_cast<GLint>(std::lround(rect.width));
  const GLint y1 = y + static_cast<GLint>(std::lround(rect.height));
  const GLint cx0 = std::max(x, static_cast<GLint>(std::lround(clip.left)));
  const GLint cy0 = std::max(y, static_cast<GLint>(std::lround(clip.bottom)));
  const GLint cx1 = std::min(x1, static_cast<GLint>(std::lround(clip.left + clip.width)));
  const GLint cy1 = std::min(y1, static_cast<GLint>(std::lround(clip.bottom + clip.height)));
  // When the two do not overlap the difference is negative, and glScissor rejects a negative size
  // and keeps its former box. A size of 0 lets no pixel through instead.
  return {cx0, cy0, std::max(cx1 - cx0, 0), std::max(cy1 - cy0, 0)};
}

namespace {

// Setters of a program's uniforms by name; a name the driver optimised away is skipped.
void set_uniform(GLuint prog, const char* name, float v) {
  // glGetUniformLocation gives -1 for a name that is not active. The glUniform calls write to the
  // program in use, so `prog` must already be current.
  const GLint l = glGetUniformLocation(prog, name);
  if (l >= 0) glUniform1f(l, v);
}
// The overload is chosen by the argument's type, and GL refuses a float call on an int or sampler
// uniform. A literal such as 0 or 0.0f at a call must therefore match the shader's declaration.
void set_uniform(GLuint prog, const char* name, int v) {
  const GLint l = glGetUniformLocation(prog, name);
  if (l >= 0) glUniform1i(l, v);
}
void set_uniform(GLuint prog, const char* name, float a, float b) {
  const GLint l = glGetUniformLocation(prog, name);
  if (l >= 0) glUniform2f(l, a, b);
}
void set_uniform(GLuint prog, const char* name, float a, float b, float c, float d) {
  const GLint l = glGetUniformLocation(prog, name);
  if (l >= 0) glUniform4f(l, a, b, c, d);
}

void paint_whole_or_backdrop(const CosmosPaint& paint, const CosmosRect& rect, const CosmosRect& clip,
                             bool points_apart);

}  // namespace

void paint_cosmos(const CosmosPaint& paint, const CosmosRect& rect, const CosmosRect& clip) {
  paint_whole_or_backdrop(paint, rect, clip, false);
}

void paint_cosmos_without_points(const CosmosPaint& paint, const CosmosRect& rect, const CosmosRect& clip) {
  paint_whole_or_backdrop(paint, rect, clip, true);
}

namespace {

void paint_whole_or_backdrop(const CosmosPaint& paint, const CosmosRect& rect, const CosmosRect& clip,
                             bool points_apart) {
  // Written as !(x >= 1) so that a NaN side is refused too.
  if (paint.program == 0 || paint.vertex_array == 0 || !(rect.width >= 1) || !(rect.height >= 1)) return;

  // State to give back to the caller's painter.
  GLint old_program = 0;
  GLint old_vao = 0;
  GLint old_viewport[4] = {0, 0, 0, 0};
  GLint old_scissor[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_CURRENT_PROGRAM, &old_program);
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &old_vao);
  glGetIntegerv(GL_VIEWPORT, old_viewport);
  glGetIntegerv(GL_SCISSOR_BOX, old_scissor);
  const GLboolean old_blend = glIsEnabled(GL_BLEND);
  const GLboolean old_scissor_on = glIsEnabled(GL_SCISSOR_TEST);

  const GLint x = static_cast<GLint>(std::lround(rect.left));
  const GLint y = static_cast<GLint>(std::lround(rect.bottom));
  const GLsizei w = static_cast<GLsizei>(std::lround(rect.width));
  const GLsizei h = static_cast<GLsizei>(std::lround(rect.height));
  // The viewport is in whole pixels, while uRes and uOff below get the rectangle unrounded.
  glViewport(x, y, w, h);
  const std::array<int32_t, 4> box = cosmos_clip_box(rect, clip);
  glEnable(GL_SCISSOR_TEST);
  // The scissor box limits the painting to the clip without moving or scaling the picture, which
  // the viewport alone decides.
  glScissor(box[0], box[1], box[2], box[3]);

  glUseProgram(paint.program);
  const GLuint prog = paint.program;
  set_uniform(prog, "uRes", rect.width, rect.height);
  set_uniform(prog, "uOff", rect.left, rect.bottom);
  set_uniform(prog, "uT", paint.time);
  set_uniform(prog, "uA", paint.scene_a);
  set_uniform(prog, "uB", paint.scene_b);
  set_uniform(prog, "uSeedA", paint.seed_a);
  set_uniform(prog, "uSeedB", paint.seed_b);
  set_uniform(prog, "uTA", paint.time_a);
  set_uniform(prog, "uTB", paint.time_b);
  set_uniform(prog, "uMix", paint.mix);
  set_uniform(prog, "uBright", paint.brightness);
  set_uniform(prog, "uLung", 0.0f);
  set_uniform(prog, "uLungAmt", 0.0f);
  set_uniform(prog, "uPointsApart", points_apart ? 1 : 0);

  // With blending off the backdrop replaces what was there, alpha included.
  glDisable(GL_BLEND);
  glBindVertexArray(paint.vertex_array);
  // No vertex buffers are attached to the array, so the vertex shader has just the index of each
  // of the three vertices to work from.
  glDrawArrays(GL_TRIANGLES, 0, 3);

  glBindVertexArray(static_cast<GLuint>(old_vao));
  glUseProgram(static_cast<GLuint>(old_program));
  // Blending was switched off above, so it needs action only if it was on; for the scissor test
  // below it is the other way round.
  if (old_blend) glEnable(GL_BLEND);
  glViewport(old_viewport[0], old_viewport[1], old_viewport[2], old_viewport[3]);
  glScissor(old_scissor[0], old_scissor[1], old_scissor[2], old_scissor[3]);
  if (!old_scissor_on) glDisable(GL_SCISSOR_TEST);
}

// The second star field of a scene, as scene() in cosmos_scenes.frag.glsl gives it: 1 the
// Milky Way's band stars (the scenes that show the Milky Way), 2 the nebula's young stars, 0 none.
int second_star_field(int scene) {
  // Scene 21 lies outside the range tested next, so the two answers never compete. Scene 1, scenes
  // 22 to 24 and those above 25 give 0.
  if (scene == 21) return 2;
  const bool milky = scene == 0 || (scene >= 2 && scene <= 20) || scene == 25;
  return milky ? 1 : 0;
}

// Pixels the points' viewport reaches past each side of the rectangle: a star just outside it
// still lights the pixels inside. The points program keeps a point within twice this size,
// under the 255 pixels the software renderer allows.
constexpr float POINT_MARGIN = 127;

}  // namespace

void paint_cosmos_points(const CosmosPaint& paint, const CosmosRect& rect, const CosmosRect& clip,
                         uint32_t weights_texture) {
  // Also the way out when the points program could not be built.
  if (paint.points_program == 0 || paint.vertex_array == 0 || !(rect.width >= 1) || !(rect.height >= 1)) return;

  GLint old_program = 0, old_vao = 0, old_active = 0, old_texture = 0;
  GLint old_viewport[4] = {0, 0, 0, 0}, old_scissor[4] = {0, 0, 0, 0};
  GLint old_src_rgb = 0, old_dst_rgb = 0, old_src_alpha = 0, old_dst_alpha = 0, old_eq_rgb = 0, old_eq_alpha = 0;
  GLfloat old_colour[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_CURRENT_PROGRAM, &old_program);
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &old_vao);
  glGetIntegerv(GL_ACTIVE_TEXTURE, &old_active);
  glGetIntegerv(GL_VIEWPORT, old_viewport);
  glGetIntegerv(GL_SCISSOR_BOX, old_scissor);
  glGetIntegerv(GL_BLEND_SRC_RGB, &old_src_rgb);
  glGetIntegerv(GL_BLEND_DST_RGB, &old_dst_rgb);
  glGetIntegerv(GL_BLEND_SRC_ALPHA, &old_src_alpha);
  glGetIntegerv(GL_BLEND_DST_ALPHA, &old_dst_alpha);
  glGetIntegerv(GL_BLEND_EQUATION_RGB, &old_eq_rgb);
  glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &old_eq_alpha);
  glGetFloatv(GL_BLEND_COLOR, old_colour);
  const GLboolean old_blend = glIsEnabled(GL_BLEND);
  const GLboolean old_scissor_on = glIsEnabled(GL_SCISSOR_TEST);
  const GLboolean old_point_size = glIsEnabled(GL_PROGRAM_POINT_SIZE);
  // The texture binding is kept per unit, so the caller's active unit is read first, then unit 0
  // is selected, and only then is its binding read.
  glActiveTexture(GL_TEXTURE0);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &old_texture);

  const GLint x = static_cast<GLint>(std::lround(rect.left));
  const GLint y = static_cast<GLint>(std::lround(rect.bottom));
  const GLint w = static_cast<GLint>(std::lround(rect.width));
  const GLint h = static_cast<GLint>(std::lround(rect.height));
  const GLint m = static_cast<GLint>(POINT_MARGIN);
  // GL drops a point whose centre is outside the view volume, however large it is, so the viewport
  // is widened. An 800 × 600 rectangle at (10, 20) gets a viewport of 1054 × 854 at (-117, -107).
  // The scissor box still keeps the pixels inside the rectangle.
  glViewport(x - m, y - m, w + 2 * m, h + 2 * m);
  const std::array<int32_t, 4> box = cosmos_clip_box(rect, clip);
  glEnable(GL_SCISSOR_TEST);
  glScissor(box[0], box[1], box[2], box[3]);
  glBindTexture(GL_TEXTURE_2D, weights_texture);
  glEnable(GL_BLEND);
  glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
  // The result is source × brightness + destination × (1 - source), so bright pixels approach
  // white gently instead of adding up past it. With brightness 0.8, source 0.5 on destination 0.4
  // gives 0.4 + 0.2 = 0.6. The alpha factors keep the destination's alpha.
  glBlendFuncSeparate(GL_CONSTANT_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_ZERO, GL_ONE);
  glBlendColor(paint.brightness, paint.brightness, paint.brightness, 1.0f);
  // Without this GL ignores the size the vertex shader writes and uses the fixed one from
  // glPointSize.
  glEnable(GL_PROGRAM_POINT_SIZE);
  glUseProgram(paint.points_program);
  glBindVertexArray(paint.vertex_array);

  const GLuint prog = paint.points_program;
  set_uniform(prog, "uRes", rect.width, rect.height);
  set_uniform(prog, "uOff", rect.left, rect.bottom);
  set_uniform(prog, "uT", paint.time);
  set_uniform(prog, "uMargin", POINT_MARGIN);
  // A sampler holds a texture unit's number: 0 matches the GL_TEXTURE0 chosen above.
  set_uniform(prog, "uWeights", 0);
  const float aspect = rect.width / rect.height;
  // Scene A, and scene B while a cross-fade runs (as main() in cosmos_scenes.frag.glsl decides).
  for (int pass = 0; pass < (paint.mix > 0.001f ? 2 : 1); ++pass) {
    const int scene = pass == 0 ? paint.scene_a : paint.scene_b;
    set_uniform(prog, "uScene", scene);
    set_uniform(prog, "uSd", pass == 0 ? paint.seed_a : paint.seed_b);
    set_uniform(prog, "uSt", pass == 0 ? paint.time_a : paint.time_b);
    // The sky's stars in every scene, then the scene's second field if it has one.
    const int second = second_star_field(scene);
    for (int n = 0; n < (second > 0 ? 2 : 1); ++n) {
      const int field = n == 0 ? 0 : second;
      // The field's cells per unit of height for scale 1 (its point is k p + c, k at most this).
      const float k = field == 0 ? 1.0f : field == 2 ? 0.6f : (scene == 20 ? 0.8f : 1.0f) * 1.7f;
      // The weights texture has one channel per scene and field: 0 and 1 for scene A's sky and
      // second field, 2 and 3 for scene B's.
      const int channel = 2 * pass + (field == 0 ? 0 : 1);
      set_uniform(prog, "uField", field);
      set_uniform(prog, "uGain", field == 2 ? 2.5f : field == 1 ? 0.9f * 1.15f : 1.0f);
      // Builds a vector that selects one channel: for channel 2 it is (0, 0, 1, 0).
      auto pick = [channel](int c) { return channel == c ? 1.0f : 0.0f; };
      set_uniform(prog, "uWeightPick", pick(0), pick(1), pick(2), pick(3));
      if (field == 0 && scene == 19) {
        // The meteor shower's streaks, seen through the sky as its stars are.
        set_uniform(prog, "uField", 3);
        // Draws 12 groups of 6 vertices, two triangles each. uField must go back to the sky
        // afterwards, because the star layers below are drawn with the same uniforms.
        glDrawArrays(GL_TRIANGLES, 0, 6 * 12);
        set_uniform(prog, "uField", field);
      }
      for (int layer = 0; layer < 3; ++layer) {
        // The layers are 14, 30 and 46 cells high, times k. The 2 extra columns and rows cover
        // cells cut by the edges once the field is shifted. At 16:9 with k = 1, layer 0 has
        // ceil(24.9) + 2 = 27 columns and 16 rows, 432 points.
        const float cells = k * (14.0f + 16.0f * static_cast<float>(layer));
        const int cols = static_cast<int>(std::ceil(cells * aspect)) + 2;
        const int rows = static_cast<int>(std::ceil(cells)) + 2;
        set_uniform(prog, "uLayer", layer);
        set_uniform(prog, "uCols", cols);
        // One point per cell; only the column count is passed, as it is enough to split a vertex
        // index into column and row.
        glDrawArrays(GL_POINTS, 0, cols * rows);
      }
    }
  }

  glBindVertexArray(static_cast<GLuint>(old_vao));
  glUseProgram(static_cast<GLuint>(old_program));
  // Unit 0 is still active here, so its texture goes back before the caller's active unit is
  // selected again. Swapping the two lines would bind the texture to the wrong unit.
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(old_texture));
  glActiveTexture(static_cast<GLenum>(old_active));
  glBlendEquationSeparate(static_cast<GLenum>(old_eq_rgb), static_cast<GLenum>(old_eq_alpha));
  glBlendFuncSeparate(static_cast<GLenum>(old_src_rgb), static_cast<GLenum>(old_dst_rgb),
                      static_cast<GLenum>(old_src_alpha), static_cast<GLenum>(old_dst_alpha));
  glBlendColor(old_colour[0], old_colour[1], old_colour[2], old_colour[3]);
  if (!old_blend) glDisable(GL_BLEND);
  if (!old_point_size) glDisable(GL_PROGRAM_POINT_SIZE);
  glViewport(old_viewport[0], old_viewport[1], old_viewport[2], old_viewport[3]);
  glScissor(old_scissor[0], old_scissor[1], old_scissor[2], old_scissor[3]);
  if (!old_scissor_on) glDisable(GL_SCISSOR_TEST);
}

}  // namespace lingban
