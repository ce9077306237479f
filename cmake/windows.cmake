# The Windows build (MinGW-w64, cross-compiled with cmake/mingw-w64-x86_64.cmake): one static
# executable that needs only Windows' own DLLs, and tests that run under Wine when the build
# machine is not Windows. Included from the top-level CMakeLists.txt after the libraries are found.
if(NOT WIN32)
  return()
endif()

# zlib declares adler32_combine64 only with the large-file switches; glibc turns them on by
# itself, MinGW does not. NOMINMAX keeps windows.h from defining min and max.
add_compile_definitions(_LARGEFILE64_SOURCE=1 _LFS64_LARGEFILE=1 NOMINMAX)
# Everything static: the C and C++ runtimes and winpthread too, and zlib (FindZLIB would
# otherwise take MinGW's import library for zlib1.dll).
set(ZLIB_USE_STATIC_LIBS ON)
add_link_options(-static -static-libgcc -static-libstdc++)
# -mbig-obj: the large test programs exceed the default section count of PE objects.
add_compile_options(-Wa,-mbig-obj)
# GCC 12's false -Wrestrict and -Wstringop-overflow alarms are off for every target (top-level
# CMakeLists.txt).

# pkg-config's targets hold the libraries of a shared link; a static link also needs what those
# libraries use themselves (cairo: pixman, libpng, zlib and Windows' DLLs). Added once every
# library has been found, at the end of the top-level file.
function(lingban_windows_static_links)
  foreach(pc CAIRO DEFLATE ISAL)
    if(TARGET PkgConfig::${pc})
      set_property(TARGET PkgConfig::${pc} APPEND PROPERTY INTERFACE_LINK_DIRECTORIES ${${pc}_STATIC_LIBRARY_DIRS})
      set_property(TARGET PkgConfig::${pc} APPEND PROPERTY INTERFACE_LINK_LIBRARIES ${${pc}_STATIC_LIBRARIES})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL lingban_windows_static_links)

# Tests under Wine: every test program runs through tests/wine_run.sh with a Wine prefix of this
# build's own (created on first use).
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(LINGBAN_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "The Wine prefix the tests run in")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tests/wine_run.sh ${LINGBAN_WINEPREFIX})
endif()
