# The interface font atlas needs the characters of the program's own texts: gather them from the
# sources at build time (LIB is lingban_app).
file(GLOB_RECURSE lingban_ui_text_inputs CONFIGURE_DEPENDS ${LINGBAN_SRC}/*.cpp ${LINGBAN_SRC}/*.h)
set(lingban_ui_text_out ${CMAKE_BINARY_DIR}/generated/ui_source_text.cpp)
add_custom_command(
  OUTPUT ${lingban_ui_text_out}
  COMMAND ${CMAKE_COMMAND} -DSRC=${LINGBAN_SRC} -DOUT=${lingban_ui_text_out}
          -P ${LINGBAN_SRC}/app/scan_ui_text.cmake
  DEPENDS ${lingban_ui_text_inputs} ${LINGBAN_SRC}/app/scan_ui_text.cmake
  COMMENT "Collecting interface characters"
  VERBATIM)
target_sources(${LIB} PRIVATE ${lingban_ui_text_out})
