# The notice page's text, embedded into lingban_app (LIB).
lingban_embed(${LIB} data/notice.txt lingban::data::notice_text)

# The interface font atlas needs the characters of the program's own texts: gather them from the
# sources and the notice at build time.
set(lingban_ui_text_data ${CMAKE_SOURCE_DIR}/data/notice.txt)
file(GLOB_RECURSE lingban_ui_text_inputs CONFIGURE_DEPENDS ${LINGBAN_SRC}/*.cpp ${LINGBAN_SRC}/*.h)
set(lingban_ui_text_out ${CMAKE_BINARY_DIR}/generated/ui_source_text.cpp)
add_custom_command(
  OUTPUT ${lingban_ui_text_out}
  COMMAND ${CMAKE_COMMAND} -DSRC=${LINGBAN_SRC} -DDATA=${lingban_ui_text_data} -DOUT=${lingban_ui_text_out}
          -P ${LINGBAN_SRC}/app/scan_ui_text.cmake
  DEPENDS ${lingban_ui_text_inputs} ${lingban_ui_text_data} ${LINGBAN_SRC}/app/scan_ui_text.cmake
  COMMENT "Collecting interface characters"
  VERBATIM)
target_sources(${LIB} PRIVATE ${lingban_ui_text_out})

# The window's X11 class, the one the installed desktop file names (top-level CMakeLists.txt).
set_source_files_properties(${LINGBAN_SRC}/app/run_app.cpp PROPERTIES COMPILE_DEFINITIONS
  "LINGBAN_WM_CLASS=\"${LINGBAN_WM_CLASS}\"")
