/*
 * Defines the OpenGL function pointers and fills them all or leaves them all null. One list macro
 * drives definition, clearing and loading, so these cannot drift apart.
 */
#include "cosmos/gl_functions.h"

#include <string>

// Operands of ## are not expanded, so the header's renaming macros do not add the prefix twice.
#define LINGBAN_GL_DEFINE(type, name) type lingban_##name = nullptr;
LINGBAN_GL_FUNCTIONS(LINGBAN_GL_DEFINE)
#undef LINGBAN_GL_DEFINE

namespace lingban {

namespace {
bool g_loaded = false;

void clear_table() {
#define LINGBAN_GL_CLEAR(type, name) lingban_##name = nullptr;
  LINGBAN_GL_FUNCTIONS(LINGBAN_GL_CLEAR)
#undef LINGBAN_GL_CLEAR
  g_loaded = false;
}
}  // namespace

ErrorText load_gl_functions(GlProcLookup lookup) {
  // Clearing first keeps pointers from an earlier context from outliving a failed load.
  clear_table();
  std::string missing;
  // #name is the function's own name: a macro argument is stringised before it is expanded.
#define LINGBAN_GL_LOAD(type, name)                                         \
  {                                                                         \
    const GlProc proc = lookup != nullptr ? lookup(#name) : nullptr;        \
    if (proc == nullptr) {                                                  \
      if (!missing.empty()) missing += "、";                                \
      missing += #name;                                                     \
    }                                                                       \
    lingban_##name = reinterpret_cast<type>(proc);                          \
  }
  // The whole table is tried even after a miss, so the message names every absent function. A null
  // lookup reports them all.
  LINGBAN_GL_FUNCTIONS(LINGBAN_GL_LOAD)
#undef LINGBAN_GL_LOAD
  if (!missing.empty()) {
    clear_table();
    return "OpenGL 缺少函式：" + missing;
  }
  g_loaded = true;
  return {};
}

bool gl_functions_loaded() { return g_loaded; }

}  // namespace lingban
