# Cross-compiles for another Linux host with Debian's cross compilers, and
# runs what it builds (the test programs, gtest's test discovery) under
# qemu-user with that host's libraries.
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/cross-linux.cmake \
#         -DORVESSA_CROSS_TRIPLE=aarch64-linux-gnu -DORVESSA_CROSS_QEMU=aarch64 ...
set(ORVESSA_CROSS_TRIPLE "" CACHE STRING "GNU triple of the target, as Debian names its cross compilers")
set(ORVESSA_CROSS_QEMU "" CACHE STRING "qemu-user name of the target's processor (qemu-NAME)")
if(NOT ORVESSA_CROSS_TRIPLE OR NOT ORVESSA_CROSS_QEMU)
  message(FATAL_ERROR "cross-linux.cmake needs ORVESSA_CROSS_TRIPLE and ORVESSA_CROSS_QEMU")
endif()
# try_compile projects re-read this file; hand them the two settings.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORVESSA_CROSS_TRIPLE ORVESSA_CROSS_QEMU)

set(CMAKE_SYSTEM_NAME Linux)
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR "${ORVESSA_CROSS_TRIPLE}")
set(CMAKE_C_COMPILER ${ORVESSA_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${ORVESSA_CROSS_TRIPLE}-g++)

# Debian installs each target's libraries under /usr/<triple>.
set(CMAKE_FIND_ROOT_PATH /usr/${ORVESSA_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${ORVESSA_CROSS_QEMU} -L /usr/${ORVESSA_CROSS_TRIPLE})
