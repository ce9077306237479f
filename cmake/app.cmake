# The window library: every .cpp of src/app and the GL half of src/cosmos.
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
find_package(glfw3 REQUIRED)
if(WIN32)
  # opengl32 exports OpenGL 1.1 only; everything later is loaded at run time.
  find_package(OpenGL REQUIRED)
  set(lingban_gl_lib OpenGL::GL)
else()
  find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
  set(lingban_gl_lib OpenGL::OpenGL)
endif()
target_link_libraries(PkgConfig::IMGUI INTERFACE glfw Freetype::Freetype ${CMAKE_DL_LIBS})

file(GLOB app_srcs CONFIGURE_DEPENDS ${LINGBAN_SRC}/app/*.cpp)
if(EXISTS ${LINGBAN_SRC}/cosmos/gl_program.cpp)
  list(APPEND app_srcs ${LINGBAN_SRC}/cosmos/gl_functions.cpp ${LINGBAN_SRC}/cosmos/gl_program.cpp
                       ${LINGBAN_SRC}/cosmos/gl_scaled_paint.cpp)
endif()
if(app_srcs)
  add_library(lingban_app STATIC ${app_srcs})
  target_include_directories(lingban_app PUBLIC ${LINGBAN_SRC})
  target_link_libraries(lingban_app PUBLIC lingban_core PkgConfig::IMGUI glfw ${lingban_gl_lib})
  if(WIN32)
    # The toolkit places the input method's composition and candidate windows at the text box
    # (its built-in handler, compiled in with IMGUI_ENABLE_WIN32_DEFAULT_IME_FUNCTIONS).
    target_link_libraries(lingban_app PUBLIC imm32)
  endif()
  if(EXISTS ${LINGBAN_SRC}/app/extra.cmake)
    set(LIB lingban_app)
    include(${LINGBAN_SRC}/app/extra.cmake)
  endif()
endif()
