if(WIN32)
  # gdi32: fonts and the display; shell32 and ole32: opening files, the known folders and the
  # save dialog; uuid: the known folders' ids and the save dialog's class and interface ids;
  # dwmapi: the title bar's colours.
  target_link_libraries(${LIB} PUBLIC gdi32 shell32 ole32 uuid dwmapi)
else()
  # posix/font_match.cpp asks fontconfig which installed face serves a family name.
  target_link_libraries(${LIB} PUBLIC PkgConfig::FONTCONFIG)
endif()
