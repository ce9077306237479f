# The GL half of the cosmos in programs that run without a window (tests, benchmarks, the
# contact-sheet tool in tools/): the program builder and painter on a headless EGL context.
find_package(OpenGL QUIET COMPONENTS OpenGL EGL)

function(lingban_cosmos_gl target)
  target_sources(${target} PRIVATE
    ${CMAKE_SOURCE_DIR}/src/cosmos/gl_functions.cpp
    ${CMAKE_SOURCE_DIR}/src/cosmos/gl_program.cpp
    ${CMAKE_SOURCE_DIR}/src/cosmos/gl_scaled_paint.cpp
    ${CMAKE_SOURCE_DIR}/src/cosmos/offscreen/egl_offscreen.cpp)
  target_link_libraries(${target} PRIVATE lingban_cosmos OpenGL::OpenGL OpenGL::EGL)
endfunction()
