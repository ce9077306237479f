/*
 * Compiles a vertex and a fragment text into a linked program, pairs it with a vertex array, and
 * draws one triangle with them over a rectangle of the current framebuffer. The handles and the
 * values of a frame are copied into a flat CosmosPaint record, and painting reads that record
 * alone. A failed build returns zero handles with its error text, which later turns painting into
 * a no-op. Building, painting and destroying act on the context current at the call, so it must be
 * the one the objects were made in.
 */
#include "cosmos/gl_program.h"

#include <algorithm>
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
  // The reported length counts the terminating null and is 0 when there is no log. A length of 0
  // gives a 2-byte buffer, so data() is valid for the call, and got, which leaves out the null,
  // then yields an empty string.
  std::vector<char> buf(static_cast<size_t>(len > 0 ? len : 1) + 1, '\0');
  GLsizei got = 0;
  get_log(object, static_cast<GLsizei>(buf.size()), &got, buf.data());
  return std::string(buf.data(), static_cast<size_t>(got));
}

std::string shader_log(GLuint shader) { return info_log(shader, glGetShaderiv, glGetShaderInfoLog); }
std::string program_log(GLuint program) { return info_log(program, glGetProgramiv, glGetProgramInfoLog); }

std::string gl_error_text(const char* what) {
  char code[16];
  // glGetError clears the flag it returns, so the code has to be turned into text here. A 32-bit
  // value needs at most 2 + 8 characters and a null, 11 of the 16 bytes.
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
  const GLint len = static_cast<GLint>(text.size());
  glShaderSource(sh, 1, &src, &len);
  glCompileShader(sh);
  GLint ok = GL_FALSE;
  glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    // The log belongs to the shader object and has to be read before the delete.
    error = "著色器編譯失敗：" + shader_log(sh);
    glDeleteShader(sh);
    return 0;
  }
  return sh;
}

}  // namespace

CosmosProgram create_cosmos_program(bool have_gl) {
  if (!have_gl) return CosmosProgram{0, 0, "沒有 OpenGL"};
  return build_cosmos_program(cosmos_vertex_source(), prepared_fragment_source());
}

CosmosProgram build_cosmos_program(std::string_view vertex_text, std::string_view fragment_text) {
  CosmosProgram out;
  // Without a current context the GL dispatch answers nothing; without the loaded functions
  // nothing past OpenGL 1.1 can be called.
  if (!gl_functions_loaded() || glGetString(GL_VERSION) == nullptr) {
    out.error = "沒有 OpenGL";
    return out;
  }
  const GLuint program = glCreateProgram();
  if (program == 0) {
    out.error = gl_error_text("著色器程式");
    return out;
  }
  // compile writes its message straight into out.error, so the early returns below only release
  // what exists so far and leave both handles at 0.
  const GLuint vs = compile(GL_VERTEX_SHADER, std::string(vertex_text), out.error);
  if (vs == 0) {
    glDeleteProgram(program);
    return out;
  }
  const GLuint fs = compile(GL_FRAGMENT_SHADER, std::string(fragment_text), out.error);
  if (fs == 0) {
    glDeleteShader(vs);
    glDeleteProgram(program);
    return out;
  }
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  // The linked program keeps its own executable, so the shaders can go now. Deleting a shader that
  // is still attached only marks it; detaching first frees it at once. Doing this before the link
  // check covers success and failure alike.
  glDetachShader(program, vs);
  glDetachShader(program, fs);
  glDeleteShader(vs);
  glDeleteShader(fs);
  if (linked != GL_TRUE) {
    out.error = "著色器連結失敗：" + program_log(program);
    glDeleteProgram(program);
    return out;
  }
  GLuint vao = 0;
  // A core profile refuses to draw without a bound vertex array, even though no vertex buffer or
  // attribute is set up here.
  glGenVertexArrays(1, &vao);
  if (vao == 0) {
    out.error = gl_error_text("頂點陣列");
    glDeleteProgram(program);
    return out;
  }
  // Handles are stored only after every step has succeeded, so ready() cannot be true for a
  // partial build.
  out.program = program;
  out.vertex_array = vao;
  return out;
}

void destroy_cosmos_program(CosmosProgram& prog) {
  // Zero handles are skipped and the record is cleared at the end, so a record that was never
  // built, or is destroyed twice, makes no GL call.
  if (prog.vertex_array != 0) {
    const GLuint vao = prog.vertex_array;
    glDeleteVertexArrays(1, &vao);
  }
  if (prog.program != 0) glDeleteProgram(prog.program);
  prog = CosmosProgram{};
}

CosmosPaint make_cosmos_paint(const CosmosProgram& prog, const CosmosShaderValues& v) {
  CosmosPaint p;
  // A program that is not ready leaves both handles at 0, which paint_cosmos takes as nothing to
  // draw; the other values are filled in either way.
  if (prog.ready()) {
    p.program = prog.program;
    p.vertex_array = prog.vertex_array;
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

CosmosPaint make_cosmos_paint(const CosmosProgram& prog, const CosmosSequencer& seq, double now, float brightness) {
  return make_cosmos_paint(prog, cosmos_shader_values(seq, now, brightness));
}

CosmosRect cosmos_rect_from_top(float left, float top, float width, float height, float framebuffer_height) {
  // GL counts y upward from the bottom edge: top 100 and height 300 in a framebuffer 1080 high
  // give bottom 1080 - 400 = 680.
  return CosmosRect{left, framebuffer_height - (top + height), width, height};
}

void paint_cosmos(const CosmosPaint& paint, const CosmosRect& rect, const CosmosRect& clip) {
  // The negated comparisons also reject NaN, and sides of at least 1 cannot round to 0 below.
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
  // Position and size are rounded separately: left 10.4 and width 100.4 cover pixels 10 to 110,
  // although the right edge itself would round to 111. The min below keeps the scissor within the
  // viewport in such cases.
  const GLsizei w = static_cast<GLsizei>(std::lround(rect.width));
  const GLsizei h = static_cast<GLsizei>(std::lround(rect.height));
  glViewport(x, y, w, h);
  const GLint cx0 = std::max(x, static_cast<GLint>(std::lround(clip.left)));
  const GLint cy0 = std::max(y, static_cast<GLint>(std::lround(clip.bottom)));
  const GLint cx1 = std::min(x + w, static_cast<GLint>(std::lround(clip.left + clip.width)));
  const GLint cy1 = std::min(y + h, static_cast<GLint>(std::lround(clip.bottom + clip.height)));
  glEnable(GL_SCISSOR_TEST);
  // A clip wholly outside gives a negative difference, such as 100 - 150. glScissor rejects
  // negative sizes and would keep the old box, so 0 is passed and nothing is written.
  glScissor(cx0, cy0, std::max(cx1 - cx0, 0), std::max(cy1 - cy0, 0));

  const GLuint prog = paint.program;
  // glUniform calls act on the program in use, so this must come before the setters.
  glUseProgram(prog);
  auto loc = [prog](const char* name) { return glGetUniformLocation(prog, name); };
  auto set1f = [&](const char* name, float v) {
    const GLint l = loc(name);
    // A uniform that the linked program does not use has location -1 and is skipped.
    if (l >= 0) glUniform1f(l, v);
  };
  auto set1i = [&](const char* name, int v) {
    const GLint l = loc(name);
    if (l >= 0) glUniform1i(l, v);
  };
  auto set2f = [&](const char* name, float a, float b) {
    const GLint l = loc(name);
    if (l >= 0) glUniform2f(l, a, b);
  };
  set2f("uRes", rect.width, rect.height);
  // Fragment coordinates count from the framebuffer's corner, not the viewport's, so the
  // rectangle's origin is passed along with its size.
  set2f("uOff", rect.left, rect.bottom);
  set1f("uT", paint.time);
  set1i("uA", paint.scene_a);
  set1i("uB", paint.scene_b);
  set1f("uSeedA", paint.seed_a);
  set1f("uSeedB", paint.seed_b);
  set1f("uTA", paint.time_a);
  set1f("uTB", paint.time_b);
  set1f("uMix", paint.mix);
  set1f("uBright", paint.brightness);
  set1f("uLung", 0.0f);
  set1f("uLungAmt", 0.0f);

  glDisable(GL_BLEND);
  glBindVertexArray(paint.vertex_array);
  glDrawArrays(GL_TRIANGLES, 0, 3);

  glBindVertexArray(static_cast<GLuint>(old_vao));
  glUseProgram(static_cast<GLuint>(old_program));
  // Blending was only switched off and the scissor test only switched on, so each needs restoring
  // in one direction only.
  if (old_blend) glEnable(GL_BLEND);
  glViewport(old_viewport[0], old_viewport[1], old_viewport[2], old_viewport[3]);
  glScissor(old_scissor[0], old_scissor[1], old_scissor[2], old_scissor[3]);
  if (!old_scissor_on) glDisable(GL_SCISSOR_TEST);
}

}  // namespace lingban
