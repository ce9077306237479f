// The OpenGL functions past version 1.1 that the window and the cosmos call, loaded at run time
// from the current context. Windows' opengl32 exports only OpenGL 1.1, so every later function
// comes through the context's lookup (glfwGetProcAddress in the window, eglGetProcAddress in the
// headless tools); the same table is used on every system, and nothing links to them directly.
//
// Include this header instead of <GL/gl.h> and <GL/glext.h>: it includes both (on Windows with
// the two calling-convention macros they expect, as GLFW does, instead of <windows.h>) and then names each loaded function by its usual name, so the calls read as
// plain OpenGL. Call load_gl_functions once the context is current, before any other GL call of
// ours; calling a loaded function before that dereferences a null pointer.
#pragma once

#if defined(_WIN32) && !defined(APIENTRY)
#define APIENTRY __stdcall
#define LINGBAN_GL_APIENTRY_DEFINED
#endif
#if defined(_WIN32) && !defined(WINGDIAPI)
#define WINGDIAPI __declspec(dllimport)
#define LINGBAN_GL_WINGDIAPI_DEFINED
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#ifdef LINGBAN_GL_APIENTRY_DEFINED
#undef APIENTRY
#undef LINGBAN_GL_APIENTRY_DEFINED
#endif
#ifdef LINGBAN_GL_WINGDIAPI_DEFINED
#undef WINGDIAPI
#undef LINGBAN_GL_WINGDIAPI_DEFINED
#endif

#include "platform/error_text.h"

namespace lingban {

// A context's function lookup: the address of a GL function by name, or null.
using GlProc = void (*)();
using GlProcLookup = GlProc (*)(const char* name);

// Asks `lookup` for every function of the table. Fails with "OpenGL 缺少函式：" and the missing
// names (joined by "、") when the context does not give all of them; the table is then left
// empty, as before the first load. Loading again replaces the table.
[[nodiscard]] ErrorText load_gl_functions(GlProcLookup lookup);

// Whether the table is filled (a load succeeded).
bool gl_functions_loaded();

}  // namespace lingban

// The table: (pointer type, function name) pairs.
#define LINGBAN_GL_FUNCTIONS(X)                                \
  X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                   \
  X(PFNGLATTACHSHADERPROC, glAttachShader)                     \
  X(PFNGLBEGINQUERYPROC, glBeginQuery)                         \
  X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)               \
  X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)               \
  X(PFNGLBLENDCOLORPROC, glBlendColor)                         \
  X(PFNGLBLENDEQUATIONSEPARATEPROC, glBlendEquationSeparate)   \
  X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)           \
  X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)               \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus) \
  X(PFNGLCOMPILESHADERPROC, glCompileShader)                   \
  X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                   \
  X(PFNGLCREATESHADERPROC, glCreateShader)                     \
  X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)         \
  X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                   \
  X(PFNGLDELETEQUERIESPROC, glDeleteQueries)                   \
  X(PFNGLDELETESHADERPROC, glDeleteShader)                     \
  X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)         \
  X(PFNGLDETACHSHADERPROC, glDetachShader)                     \
  X(PFNGLDRAWBUFFERSPROC, glDrawBuffers)                       \
  X(PFNGLENDQUERYPROC, glEndQuery)                             \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)     \
  X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)               \
  X(PFNGLGENQUERIESPROC, glGenQueries)                         \
  X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)               \
  X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)           \
  X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                     \
  X(PFNGLGETQUERYOBJECTIVPROC, glGetQueryObjectiv)             \
  X(PFNGLGETQUERYOBJECTUI64VPROC, glGetQueryObjectui64v)       \
  X(PFNGLGETQUERYIVPROC, glGetQueryiv)                         \
  X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)             \
  X(PFNGLGETSHADERIVPROC, glGetShaderiv)                       \
  X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)         \
  X(PFNGLLINKPROGRAMPROC, glLinkProgram)                       \
  X(PFNGLSHADERSOURCEPROC, glShaderSource)                     \
  X(PFNGLUNIFORM1FPROC, glUniform1f)                           \
  X(PFNGLUNIFORM1IPROC, glUniform1i)                           \
  X(PFNGLUNIFORM2FPROC, glUniform2f)                           \
  X(PFNGLUNIFORM4FPROC, glUniform4f)                           \
  X(PFNGLUSEPROGRAMPROC, glUseProgram)

#define LINGBAN_GL_DECLARE(type, name) extern type lingban_##name;
LINGBAN_GL_FUNCTIONS(LINGBAN_GL_DECLARE)
#undef LINGBAN_GL_DECLARE

// The usual names, after the system headers (which may declare some of them) were read.
#define glActiveTexture lingban_glActiveTexture
#define glAttachShader lingban_glAttachShader
#define glBeginQuery lingban_glBeginQuery
#define glBindFramebuffer lingban_glBindFramebuffer
#define glBindVertexArray lingban_glBindVertexArray
#define glBlendColor lingban_glBlendColor
#define glBlendEquationSeparate lingban_glBlendEquationSeparate
#define glBlendFuncSeparate lingban_glBlendFuncSeparate
#define glBlitFramebuffer lingban_glBlitFramebuffer
#define glCheckFramebufferStatus lingban_glCheckFramebufferStatus
#define glCompileShader lingban_glCompileShader
#define glCreateProgram lingban_glCreateProgram
#define glCreateShader lingban_glCreateShader
#define glDeleteFramebuffers lingban_glDeleteFramebuffers
#define glDeleteProgram lingban_glDeleteProgram
#define glDeleteQueries lingban_glDeleteQueries
#define glDeleteShader lingban_glDeleteShader
#define glDeleteVertexArrays lingban_glDeleteVertexArrays
#define glDetachShader lingban_glDetachShader
#define glDrawBuffers lingban_glDrawBuffers
#define glEndQuery lingban_glEndQuery
#define glFramebufferTexture2D lingban_glFramebufferTexture2D
#define glGenFramebuffers lingban_glGenFramebuffers
#define glGenQueries lingban_glGenQueries
#define glGenVertexArrays lingban_glGenVertexArrays
#define glGetProgramInfoLog lingban_glGetProgramInfoLog
#define glGetProgramiv lingban_glGetProgramiv
#define glGetQueryObjectiv lingban_glGetQueryObjectiv
#define glGetQueryObjectui64v lingban_glGetQueryObjectui64v
#define glGetQueryiv lingban_glGetQueryiv
#define glGetShaderInfoLog lingban_glGetShaderInfoLog
#define glGetShaderiv lingban_glGetShaderiv
#define glGetUniformLocation lingban_glGetUniformLocation
#define glLinkProgram lingban_glLinkProgram
#define glShaderSource lingban_glShaderSource
#define glUniform1f lingban_glUniform1f
#define glUniform1i lingban_glUniform1i
#define glUniform2f lingban_glUniform2f
#define glUniform4f lingban_glUniform4f
#define glUseProgram lingban_glUseProgram
