if(WIN32)
  # gdi32: fonts and the display; shell32 and ole32: opening files and the known folders;
  # dwmapi: the title bar's colours.
  target_link_libraries(${LIB} PUBLIC gdi32 shell32 ole32 dwmapi)
  # uuid: the class and interface ids of the save dialog (windows/native_save_dialog.cpp).
  target_link_libraries(${LIB} PUBLIC uuid)
else()
  # posix/font_match.cpp asks fontconfig which installed face serves a family name.
  target_link_libraries(${LIB} PUBLIC PkgConfig::FONTCONFIG)
endif()
