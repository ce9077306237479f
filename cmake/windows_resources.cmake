# Windows: the resources linked into lingban.exe, made at build time from dist/windows/:
#   the application manifest (lingban.manifest.in: UTF-8 code page, per-monitor DPI awareness,
#   common controls 6), the icon file drawn by lingban_make_icon at 16 to 256 px, and the
#   version information (lingban.rc.in) with the program's name 雲箋靈板 and its version.
#
# lingban_make_icon is built for Windows here; it runs through CMAKE_CROSSCOMPILING_EMULATOR
# (Wine), or LINGBAN_ICON_TOOL names one built for the build machine instead.
enable_language(RC)

set(LINGBAN_ICON_TOOL "" CACHE FILEPATH
    "lingban_make_icon built for the build machine (empty: the Windows one through the emulator)")

# 1.0.0 → 1,0,0,0 and 1.0.0.0, as the version resource and the manifest write it.
string(REGEX MATCHALL "[0-9]+" lingban_version_parts "${LINGBAN_VERSION}")
list(LENGTH lingban_version_parts lingban_version_count)
while(lingban_version_count LESS 4)
  list(APPEND lingban_version_parts 0)
  math(EXPR lingban_version_count "${lingban_version_count} + 1")
endwhile()
list(SUBLIST lingban_version_parts 0 4 lingban_version_parts)
list(JOIN lingban_version_parts "," LINGBAN_VERSION_COMMAS)
list(JOIN lingban_version_parts "." LINGBAN_VERSION_WIN)

set(lingban_win_dir ${CMAKE_BINARY_DIR}/dist/windows)
set(LINGBAN_ICO ${lingban_win_dir}/lingban.ico)
set(LINGBAN_MANIFEST ${lingban_win_dir}/lingban.manifest)
set(LINGBAN_ICO_SIZES 16 20 24 32 40 48 64 256)

if(LINGBAN_ICON_TOOL)
  set(lingban_icon_command ${LINGBAN_ICON_TOOL})
  set(lingban_icon_depends ${LINGBAN_ICON_TOOL})
else()
  set(lingban_icon_command ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:lingban_make_icon>)
  set(lingban_icon_depends lingban_make_icon)
endif()
# The tool's output goes to a log file: under Wine a server may outlive the tool, and it would
# hold the build tool's output pipe open (the build would wait for it forever).
add_custom_command(
  OUTPUT ${LINGBAN_ICO}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${lingban_win_dir}
  COMMAND sh -c "\"$@\" >\"${lingban_win_dir}/make_icon.log\" 2>&1 </dev/null || { cat \"${lingban_win_dir}/make_icon.log\" >&2; exit 1; }"
          make_icon ${lingban_icon_command} --ico ${LINGBAN_ICO} ${LINGBAN_ICO_SIZES}
  DEPENDS ${lingban_icon_depends}
  COMMENT "Drawing the Windows icon file lingban.ico"
  VERBATIM)
add_custom_target(lingban_windows_icon DEPENDS ${LINGBAN_ICO})

configure_file(${CMAKE_SOURCE_DIR}/dist/windows/lingban.manifest.in ${LINGBAN_MANIFEST} @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/dist/windows/lingban.rc.in ${lingban_win_dir}/lingban.rc @ONLY)
set_source_files_properties(${lingban_win_dir}/lingban.rc PROPERTIES
  OBJECT_DEPENDS "${LINGBAN_ICO};${LINGBAN_MANIFEST}")
target_sources(lingban PRIVATE ${lingban_win_dir}/lingban.rc)
add_dependencies(lingban lingban_windows_icon)
