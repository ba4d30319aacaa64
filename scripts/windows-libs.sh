#!/usr/bin/env bash
# Builds the texture module's libraries for 64-bit Windows once per machine
# from Debian's own source packages, the versions of the host's -dev
# packages, and prints the prefix they lie in:
#   ${ORVESSA_CACHE:-$HOME/.cache/orvessa}/win64-libs-<hash of what they hold>
#   ERFA      lib/liberfa.a                 (BSD-3-Clause: linked in)
#   cfitsio   lib/libcfitsio.a, MinGW's zlib linked in statically
#   wcslib    bin/libwcs-7.dll, lib/libwcs.dll.a  (LGPL-3: a DLL of its own,
#             so that a user can put another wcslib in its place)
#   nlohmann-json  include/nlohmann, its CMake package files (headers only)
# each with its .pc file, and share/licenses/<name>/ with its license. The
# key holds the source versions, the MinGW compiler's and zlib's versions,
# this script and the toolchain file: a change to any is a new prefix.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
JOBS=${JOBS:-4}
cache=${ORVESSA_CACHE:-$HOME/.cache/orvessa}
triple=x86_64-w64-mingw32
toolchain=$here/cmake/mingw-w64.cmake

source_version() { dpkg-query -W -f='${source:Version}' "$1"; }
erfa=$(source_version liberfa-dev)            # 2.0.0-1
cfitsio=$(source_version libcfitsio-dev)      # 4.2.0-3
wcslib=$(source_version wcslib-dev)           # 7.12+ds-1
json=$(source_version nlohmann-json3-dev)     # 3.11.2-2
zlib=$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)
compiler=$("$triple-gcc-posix" --version | head -n 1)
key=$( { echo "erfa $erfa cfitsio $cfitsio wcslib $wcslib nlohmann-json3 $json zlib $zlib"; echo "$compiler";
         cat "$0" "$toolchain"; } | sha256sum | cut -c1-12)
prefix=$cache/win64-libs-$key
stamp=$prefix/.orvessa-complete

if [[ -f $stamp ]]; then echo "$prefix"; exit 0; fi
mkdir -p "$cache"
exec 9> "$cache/win64-libs-$key.lock"
flock 9
if [[ -f $stamp ]]; then echo "$prefix"; exit 0; fi
log() { echo "windows-libs: $*" >&2; }
log "building ERFA $erfa, cfitsio $cfitsio, wcslib $wcslib for Windows into $prefix (once per machine)"
rm -rf "$prefix"
work=$cache/win64-libs-build-$key
rm -rf "$work"; mkdir -p "$work" "$prefix"/{bin,lib/pkgconfig,include}
cp "$toolchain" "$prefix/mingw-w64.cmake"

# The sources through a private apt configuration, as for Qt: the host's
# own suite, apt checking the Release file's signature and every hash.
. /etc/os-release
suite=${VERSION_CODENAME:?}
apt=$work/apt
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/etc"
cat > "$apt/etc/sources.list" <<SRC
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $suite main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security $suite-security main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $suite-updates main
SRC
aptopts=(-o Dir::Etc::SourceList="$apt/etc/sources.list" -o Dir::Etc::SourceParts=/dev/null
         -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache"
         -o APT::Sandbox::User=root -q)
apt-get "${aptopts[@]}" update > "$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; exit 1; }
src=$work/src
mkdir -p "$src"
( cd "$src" && apt-get "${aptopts[@]}" source --download-only "erfa=$erfa" "cfitsio=$cfitsio" \
    "wcslib=$wcslib" "nlohmann-json3=$json" ) >> "$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; exit 1; }
for dsc in "$src"/*.dsc; do
  name=$(basename "$dsc"); name=${name%%_*}
  ( cd "$src" && dpkg-source -q -x "$dsc" "$name" 2>&1 | grep -v 'cannot verify\|gpgv\|^dpkg-source: info' >&2 || true )
  test -d "$src/$name"
done

# ERFA: its own autotools build, static.
# Same sources, same bytes: the linker writes the time of wcslib's Debian
# changelog entry into the DLL, not the clock's.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$src/wcslib/debian/changelog" -S Timestamp)
export SOURCE_DATE_EPOCH

log "ERFA"
( cd "$src/erfa" && autoreconf -fi > "$work/erfa.log" 2>&1 &&
  ./configure --host=$triple CC=$triple-gcc-posix --prefix="$prefix" --disable-shared --enable-static \
    >> "$work/erfa.log" 2>&1 &&
  make -j "$JOBS" >> "$work/erfa.log" 2>&1 && make install >> "$work/erfa.log" 2>&1 ) \
  || { tail -30 "$work/erfa.log" >&2; exit 1; }
mkdir -p "$prefix/share/licenses/erfa" && cp "$src/erfa/LICENSE" "$prefix/share/licenses/erfa/"

# cfitsio: its own CMake build, static, without curl or threads, with
# MinGW's zlib linked in (no zlib1.dll to ship). Its Fortran wrappers are
# left out: cfortran.h takes a Windows compiler for a Visual Fortran one, and
# nothing here calls cfitsio from Fortran.
log "cfitsio"
sed -i '/^ *f77_wrap1.c f77_wrap2.c f77_wrap3.c f77_wrap4.c$/d' "$src/cfitsio/CMakeLists.txt"
cmake -S "$src/cfitsio" -B "$work/cfitsio" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DUSE_CURL=OFF -DUSE_PTHREADS=OFF \
      -DTESTS=OFF -DUTILS=OFF -DZLIB_LIBRARY=/usr/$triple/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/$triple/include \
      > "$work/cfitsio.log" 2>&1 &&
  cmake --build "$work/cfitsio" -j "$JOBS" >> "$work/cfitsio.log" 2>&1 &&
  cmake --install "$work/cfitsio" >> "$work/cfitsio.log" 2>&1 || { tail -30 "$work/cfitsio.log" >&2; exit 1; }
# A static cfitsio needs zlib at the program's link: a copy of MinGW's
# static libz.a beside it, which -lz finds before MinGW's import library of
# zlib1.dll, and -lz in Libs (not Libs.private, which CMake does not read).
cp "/usr/$triple/lib/libz.a" "$prefix/lib/libz.a"
sed -i 's|^Libs: .*|Libs: -L${libdir} -lcfitsio -lz|; /^Libs.private:/d' "$prefix/lib/pkgconfig/cfitsio.pc"
mkdir -p "$prefix/share/licenses/cfitsio" "$prefix/share/licenses/zlib"
cp "$src/cfitsio/License.txt" "$prefix/share/licenses/cfitsio/"
cp /usr/share/doc/libz-mingw-w64-dev/copyright "$prefix/share/licenses/zlib/copyright"

# wcslib: Debian's source has no configure (it is made at build time), and
# what configure would find for MinGW is known, so wcsconfig.h is written
# here and the library's C sources (the lexers as flex left them, in
# C/flexed) are compiled into a DLL. MinGW's <string.h> declares the old
# name wcsset() for _wcsset(), which clashes with wcslib's own: NO_OLDNAMES
# for the library itself, and for its callers a header that the .pc file
# makes every compilation read first (include/wcslib/wcsset_mingw.h).
# getwcstab.c is left out: it needs cfitsio inside the DLL, and nothing
# here reads -TAB coordinates.
log "wcslib"
w=$src/wcslib
wversion=${wcslib%%+*}; wversion=${wversion%%-*}
wmajor=${wversion%%.*}
mkdir -p "$work/wcslib" "$prefix/include/wcslib"
cat > "$work/wcslib/wcsconfig.h" <<H
/* wcsconfig.h for MinGW-w64, written by Orvessa's scripts/windows-libs.sh. */
#define HAVE_WCSLIB_VERSION
#define WCSLIB_VERSION $wversion
#define WCSLIB_INT64 long long int
H
wobjects=()
for c in "$w"/C/{cel,dis,lin,log,prj,spc,sph,spx,tab,wcs,wcserr,wcsfix,wcshdr,wcsprintf,wcstrig,wcsunits,wcsutil}.c \
         "$w"/C/flexed/{fitshdr,wcsbth,wcspih,wcsulex,wcsutrn}.c; do
  o=$work/wcslib/$(basename "$c" .c).o
  wobjects+=("$o")
  echo "$triple-gcc-posix -O2 -DNO_OLDNAMES -DYY_NO_UNISTD_H -I$work/wcslib -I$w/C -c $c -o $o"
done > "$work/wcslib/compile"
xargs -P "$JOBS" -I{} sh -c '{}' < "$work/wcslib/compile" > "$work/wcslib.log" 2>&1 \
  || { tail -30 "$work/wcslib.log" >&2; exit 1; }
"$triple-gcc-posix" -shared -o "$prefix/bin/libwcs-$wmajor.dll" "${wobjects[@]}" \
  -Wl,--out-implib,"$prefix/lib/libwcs.dll.a" -lm >> "$work/wcslib.log" 2>&1 || { tail -30 "$work/wcslib.log" >&2; exit 1; }
cp "$w"/C/*.h "$work/wcslib/wcsconfig.h" "$prefix/include/wcslib/"
cat > "$prefix/include/wcslib/wcsset_mingw.h" <<'H'
/* MinGW's <string.h> and <wchar.h> declare wcsset(), an old name of
 * _wcsset(), which clashes with wcslib's wcsset(). Read first, before any
 * other header, they declare it under another name, and later includes find
 * them read already. */
#ifndef WCSSET_MINGW_H
#define WCSSET_MINGW_H
#define wcsset wcsset_mingw_old_name
#include <string.h>
#include <wchar.h>
#undef wcsset
#endif
H
cat > "$prefix/lib/pkgconfig/wcslib.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include/wcslib

Name: WCSLIB
Description: An implementation of the FITS World Coordinate System standard
Version: $wversion
Libs: -L\${libdir} -lwcs
Cflags: -I\${includedir} -I\${prefix}/include -include \${includedir}/wcsset_mingw.h
PC
mkdir -p "$prefix/share/licenses/wcslib" && cp "$w/COPYING" "$w/COPYING.LESSER" "$prefix/share/licenses/wcslib/"

# nlohmann-json: its CMake package files and headers, nothing compiled.
log "nlohmann-json"
cmake -S "$src/nlohmann-json3" -B "$work/json" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
      -DJSON_BuildTests=OFF -DJSON_Install=ON -DJSON_MultipleHeaders=OFF > "$work/json.log" 2>&1 &&
  cmake --install "$work/json" >> "$work/json.log" 2>&1 || { tail -30 "$work/json.log" >&2; exit 1; }
mkdir -p "$prefix/share/licenses/nlohmann-json" && cp "$src/nlohmann-json3/LICENSE.MIT" "$prefix/share/licenses/nlohmann-json/"

touch "$stamp"
cd / && rm -rf "$work"
log "done"
echo "$prefix"
