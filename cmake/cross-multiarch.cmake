# Cross-compiles for a Raspberry Pi (arm64 or armhf) with Debian's multiarch:
# the target's libraries, Qt among them, installed as <package>:<arch> beside
# the build machine's own (in /usr/lib/<triple>), Debian's cross compilers,
# and the build machine's Qt tools (moc) run natively. What it builds runs
# under qemu-user with the libraries of ORVESSA_CROSS_SYSROOT (the root the
# build runs in). scripts/cross-package.sh uses it:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/cross-multiarch.cmake -DORVESSA_CROSS_ARCH=arm64 ...
set(ORVESSA_CROSS_ARCH "" CACHE STRING "Debian architecture of the target: arm64 or armhf")
set(ORVESSA_CROSS_SYSROOT / CACHE PATH "Where qemu-user finds the target's libraries")
# try_compile projects re-read this file; hand them the settings.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORVESSA_CROSS_ARCH ORVESSA_CROSS_SYSROOT)

# Debian architecture -> GNU triple of its cross compiler, qemu-user's name.
if(ORVESSA_CROSS_ARCH STREQUAL arm64)
  set(triple aarch64-linux-gnu)
  set(qemu aarch64)
elseif(ORVESSA_CROSS_ARCH STREQUAL armhf)
  set(triple arm-linux-gnueabihf)
  set(qemu arm)
else()
  message(FATAL_ERROR "cross-multiarch.cmake: ORVESSA_CROSS_ARCH is '${ORVESSA_CROSS_ARCH}', not arm64 or armhf")
endif()

set(CMAKE_SYSTEM_NAME Linux)
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR ${triple})
set(CMAKE_C_COMPILER ${triple}-gcc)
set(CMAKE_CXX_COMPILER ${triple}-g++)
# The target's multiarch folders (/usr/lib/<triple>) come first in every
# search.
set(CMAKE_LIBRARY_ARCHITECTURE ${triple})
# Debian 12 has no pkg-config wrapper for a cross target: the build
# machine's pkg-config, reading the target's .pc files only.
set(PKG_CONFIG_EXECUTABLE pkg-config)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${triple}/pkgconfig:/usr/share/pkgconfig)

# Qt's cross build takes moc and its other tools from a Qt for the build
# machine: Debian's own qt6-base-dev beside the target's.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${qemu} -L ${ORVESSA_CROSS_SYSROOT})
# The package's architecture (its dependencies come from dpkg-shlibdeps
# with DEB_HOST_ARCH set to the same).
set(ORVESSA_DEBIAN_ARCH ${ORVESSA_CROSS_ARCH})
