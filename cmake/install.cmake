# What `cmake --install` puts where, and the desktop files it installs, made at build time:
#
#   bin/lingban
#   share/applications/<id>.desktop                 from dist/linux/lingban.desktop.in
#   share/metainfo/<id>.metainfo.xml                from dist/linux/lingban.metainfo.xml.in
#   share/icons/hicolor/<n>x<n>/apps/<id>.png       the window icon drawn at 48, 64, 128, 256 px
#   share/man/man1/lingban.1                        from data/help.txt (the --help text)
#   share/bash-completion/completions/lingban      dist/linux/lingban.bash
#
# The program needs no other files at run time: its word library, common characters and notice
# text are compiled in (cmake/embed.cmake). The target lingban_desktop_files builds everything
# here; it is part of the default build.
# GNUInstallDirs and LINGBAN_APP_ID come from the top-level CMakeLists.txt: the program itself
# recognises an installed copy by the menu entry installed here (src/platform/program_folder.cpp).
set(lingban_dist ${CMAKE_BINARY_DIR}/dist)

configure_file(${CMAKE_SOURCE_DIR}/dist/linux/lingban.desktop.in ${lingban_dist}/${LINGBAN_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/dist/linux/lingban.metainfo.xml.in
               ${lingban_dist}/${LINGBAN_APP_ID}.metainfo.xml @ONLY)

add_custom_command(
  OUTPUT ${lingban_dist}/lingban.1
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_SOURCE_DIR}/data/help.txt -DOUT=${lingban_dist}/lingban.1
          -DVERSION=${LINGBAN_VERSION} -DDATE=${LINGBAN_BUILD_DATE}
          -P ${CMAKE_SOURCE_DIR}/cmake/help_to_man.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/data/help.txt ${CMAKE_SOURCE_DIR}/cmake/help_to_man.cmake
  COMMENT "Making the manual page lingban.1 from data/help.txt")

# The icon tool compiles the window's icon code on its own, so it needs neither ImGui nor GLFW.
add_executable(lingban_make_icon ${CMAKE_SOURCE_DIR}/tools/make_icon.cpp ${LINGBAN_SRC}/app/window_look.cpp)
target_include_directories(lingban_make_icon PRIVATE ${LINGBAN_SRC})
target_link_libraries(lingban_make_icon PRIVATE PNG::PNG)

set(LINGBAN_ICON_SIZES 48 64 128 256)
set(lingban_icons "")
foreach(size IN LISTS LINGBAN_ICON_SIZES)
  set(png ${lingban_dist}/icons/${size}x${size}/${LINGBAN_APP_ID}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${lingban_dist}/icons/${size}x${size}
    COMMAND lingban_make_icon ${size} ${png}
    DEPENDS lingban_make_icon
    COMMENT "Drawing the ${size} px icon")
  list(APPEND lingban_icons ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

add_custom_target(lingban_desktop_files ALL DEPENDS ${lingban_dist}/lingban.1 ${lingban_icons})

install(TARGETS lingban RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${lingban_dist}/${LINGBAN_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${lingban_dist}/${LINGBAN_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${lingban_dist}/lingban.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/dist/linux/lingban.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME lingban)
