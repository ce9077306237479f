# font_match.cpp asks fontconfig which installed face serves a family name.
target_link_libraries(${LIB} PUBLIC PkgConfig::FONTCONFIG)
