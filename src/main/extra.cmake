# The usage text (also the source of the manual page, cmake/install.cmake) and the version and
# build date, compiled into lingban_main.
lingban_embed(${LIB} data/help.txt lingban::data::help_text)
configure_file(${LINGBAN_SRC}/main/build_info.cpp.in ${CMAKE_BINARY_DIR}/generated/build_info.cpp @ONLY)
target_sources(${LIB} PRIVATE ${CMAKE_BINARY_DIR}/generated/build_info.cpp)
