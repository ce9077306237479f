# Dear ImGui compiled from its Debian source package with this program's configuration, as the
# static library lingban_imgui: 32-bit characters (text boxes and the font atlas take characters
# beyond U+FFFF), the FreeType font builder, and on Windows the Win32 input method functions.
# scripts/fetch-imgui fetches the source once into build/win/src/imgui (shared by every build
# folder and by the Windows build); each build folder compiles it once.
set(LINGBAN_IMGUI_SOURCE "" CACHE PATH "Dear ImGui's source folder; empty: fetched by scripts/fetch-imgui")
set(imgui_src "${LINGBAN_IMGUI_SOURCE}")
if(NOT imgui_src)
  execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/fetch-imgui
                  OUTPUT_VARIABLE imgui_src RESULT_VARIABLE imgui_fetched OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT imgui_fetched EQUAL 0)
    message(FATAL_ERROR "Dear ImGui's Debian source could not be fetched (scripts/fetch-imgui)")
  endif()
endif()
if(NOT EXISTS "${imgui_src}/imgui.h")
  message(FATAL_ERROR "No Dear ImGui source in '${imgui_src}'")
endif()
message(STATUS "Dear ImGui from ${imgui_src}")

# 1.86's OpenGL loader fills a table of 53 function pointers from a list of 54 names, so the last
# one is written past the table (found by UndefinedBehaviorSanitizer; 1.87 made the table fit).
# The backend is compiled from a copy beside a copy of its loader whose table has one slot per
# name: the backend includes the loader from its own folder, so both are copied.
set(imgui_backend_dir ${CMAKE_BINARY_DIR}/imgui-backend)
file(READ ${imgui_src}/backends/imgui_impl_opengl3_loader.h imgui_loader)
string(REGEX MATCH "proc_names\\[\\] = {[^}]*}" imgui_loader_names "${imgui_loader}")
string(REGEX MATCHALL "\"gl[A-Za-z0-9]*\"" imgui_loader_names "${imgui_loader_names}")
list(LENGTH imgui_loader_names imgui_loader_count)
if(imgui_loader_count EQUAL 0)
  message(FATAL_ERROR "Dear ImGui's OpenGL loader: no function names found")
endif()
string(REGEX REPLACE "GL3WglProc ptr\\[[0-9]+\\];" "GL3WglProc ptr[${imgui_loader_count}];" imgui_loader "${imgui_loader}")
file(WRITE ${imgui_backend_dir}/imgui_impl_opengl3_loader.h.new "${imgui_loader}")
configure_file(${imgui_backend_dir}/imgui_impl_opengl3_loader.h.new ${imgui_backend_dir}/imgui_impl_opengl3_loader.h COPYONLY)
configure_file(${imgui_src}/backends/imgui_impl_opengl3.cpp ${imgui_backend_dir}/imgui_impl_opengl3.cpp COPYONLY)
configure_file(${imgui_src}/backends/imgui_impl_opengl3.h ${imgui_backend_dir}/imgui_impl_opengl3.h COPYONLY)

add_library(lingban_imgui STATIC
  ${imgui_src}/imgui.cpp ${imgui_src}/imgui_draw.cpp ${imgui_src}/imgui_tables.cpp
  ${imgui_src}/imgui_widgets.cpp ${imgui_src}/backends/imgui_impl_glfw.cpp
  ${imgui_backend_dir}/imgui_impl_opengl3.cpp ${imgui_src}/misc/cpp/imgui_stdlib.cpp
  ${imgui_src}/misc/freetype/imgui_freetype.cpp)
# The configuration every file that includes imgui.h must see as the library does. Defined empty,
# as imconfig.h would define them, so a source folder whose imconfig.h already holds them agrees.
target_compile_definitions(lingban_imgui PUBLIC IMGUI_USE_WCHAR32= IMGUI_ENABLE_FREETYPE=)
if(WIN32)
  target_compile_definitions(lingban_imgui PUBLIC IMGUI_ENABLE_WIN32_DEFAULT_IME_FUNCTIONS=)
  target_link_libraries(lingban_imgui PUBLIC imm32)
endif()
target_include_directories(lingban_imgui SYSTEM PUBLIC ${imgui_src} ${imgui_src}/misc/cpp ${imgui_src}/misc/freetype)
target_link_libraries(lingban_imgui PUBLIC glfw Freetype::Freetype ${CMAKE_DL_LIBS})
# Someone else's code: built as it is, without this program's warnings.
target_compile_options(lingban_imgui PRIVATE -w)
