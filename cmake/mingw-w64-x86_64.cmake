# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (GCC, posix threads: the win32-threads
# variant has no std::mutex). Libraries come from the MinGW sysroot (/usr/x86_64-w64-mingw32) and
# from a static prefix built by scripts/build-windows, named by LINGBAN_WIN_PREFIX:
#
#   cmake -S . -B build/win/release -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DLINGBAN_WIN_PREFIX=$PWD/build/win/prefix
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LINGBAN_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${LINGBAN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LINGBAN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${LINGBAN_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${LINGBAN_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${LINGBAN_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# The prefix travels into try_compile projects through the environment as well.
if(LINGBAN_WIN_PREFIX)
  set(ENV{LINGBAN_WIN_PREFIX} "${LINGBAN_WIN_PREFIX}")
elseif(DEFINED ENV{LINGBAN_WIN_PREFIX})
  set(LINGBAN_WIN_PREFIX "$ENV{LINGBAN_WIN_PREFIX}")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LINGBAN_WIN_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${LINGBAN_MINGW_TRIPLE})
if(LINGBAN_WIN_PREFIX)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${LINGBAN_WIN_PREFIX})
  list(APPEND CMAKE_PREFIX_PATH ${LINGBAN_WIN_PREFIX})
  # pkg-config sees the prefix's .pc files and the MinGW sysroot's (zlib), never the build
  # machine's.
  set(ENV{PKG_CONFIG_LIBDIR} "${LINGBAN_WIN_PREFIX}/lib/pkgconfig:/usr/${LINGBAN_MINGW_TRIPLE}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static libraries first: the executable needs only Windows' own DLLs.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a .lib .dll.a)
