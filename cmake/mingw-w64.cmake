# Cross-compiles for 64-bit Windows with Debian's MinGW-w64, posix thread
# model (std::thread and Qt need it), and runs what it builds (the test
# programs, gtest's test discovery) under Wine.
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake [-DORVESSA_WINDOWS_LIBS=<prefix>] ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_VERSION 10.0)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(ORVESSA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ORVESSA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORVESSA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ORVESSA_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ORVESSA_MINGW_TRIPLE})
# The libraries cross-built for Windows outside the checkout (the texture
# module's, by scripts/windows-libs.sh) are a second root like MinGW's own,
# and pkg-config reads their .pc files and never the host's.
if(ORVESSA_WINDOWS_LIBS)
  list(APPEND CMAKE_FIND_ROOT_PATH ${ORVESSA_WINDOWS_LIBS})
  set(ENV{PKG_CONFIG_LIBDIR} ${ORVESSA_WINDOWS_LIBS}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORVESSA_WINDOWS_LIBS)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Wine 8.0's 64-bit loader; WINEPREFIX comes from the caller's environment.
find_program(ORVESSA_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CACHE)
if(ORVESSA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ORVESSA_WINE})
endif()
