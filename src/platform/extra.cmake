if(WIN32)
  # gdi32: fonts and the display; shell32 and ole32: opening files, the known folders and the
  # save dialog; uuid: the known folders' ids and the save dialog's class and interface ids;
  # dwmapi: the title bar's colours.
  target_link_libraries(${LIB} PUBLIC gdi32 shell32 ole32 uuid dwmapi)
else()
  # posix/font_match.cpp asks fontconfig which installed face serves a family name.
  target_link_libraries(${LIB} PUBLIC PkgConfig::FONTCONFIG)
endif()

# posix/program_folder.cpp recognises an installed copy by the menu entry the install puts under
# the data folder (cmake/install.cmake): its path from the executable's folder, "../share/
# applications/io.github.lingban.Lingban.desktop" with the usual folders. Only that file is
# compiled with it.
if(NOT WIN32)
  file(RELATIVE_PATH lingban_bin_to_data ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR})
  set_source_files_properties(${LINGBAN_SRC}/platform/posix/program_folder.cpp PROPERTIES COMPILE_DEFINITIONS
    "LINGBAN_INSTALLED_MARK=\"${lingban_bin_to_data}/applications/${LINGBAN_APP_ID}.desktop\"")
endif()
