#!/usr/bin/env bash
# make windows: the program for 64-bit Windows, cross-built with MinGW-w64
# against the Qt that scripts/windows-qt.sh builds once per machine.
#   build-windows/orvessa.exe, orvessa-convert.exe   the programs
#   build-windows/Orvessa-<version>-win64/            what is deployed
#   build-windows/Orvessa-<version>-win64.zip         the portable zip
#   build-windows/Orvessa-<version>-win64-setup.exe   the NSIS installer
# Usage: scripts/windows.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-windows}
JOBS=${JOBS:-4}
qt=$(scripts/windows-qt.sh)
libs=$(JOBS=$JOBS scripts/windows-libs.sh)
triple=x86_64-w64-mingw32
# Same commit, same bytes: the linker and strip write this time, not the
# clock's, into every program and DLL, and the zip's files carry it.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || echo 1767225600)
export SOURCE_DATE_EPOCH

# qt.toolchain.cmake loads the MinGW toolchain file kept beside Qt; the
# texture module's libraries are a second root beside MinGW's.
mkdir -p "$out"
# pkg-config's answers are cached: a build against libraries of another key
# is configured anew.
if [[ -f $out/CMakeCache.txt ]] && ! grep -q "^ORVESSA_WINDOWS_LIBS:[A-Z]*=$libs\$" "$out/CMakeCache.txt"; then
  rm "$out/CMakeCache.txt"
fi
cmake -S . -B "$out" -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" -DORVESSA_WINDOWS_LIBS="$libs" \
      -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DORVESSA_BUILD_BENCH=OFF \
      -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DCMAKE_RUNTIME_OUTPUT_DIRECTORY="$PWD/$out" > "$out/configure.log" 2>&1 \
  || { cat "$out/configure.log" >&2; exit 1; }
if grep 'not found: the texture module' "$out/configure.log" >&2; then
  echo "windows: the texture module's libraries were not found in $libs" >&2
  exit 1
fi
cmake --build "$out" -j "$JOBS" > "$out/build.log" 2>&1 || { grep -v '^\[' "$out/build.log" >&2; exit 1; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/CMakeCache.txt")
name=Orvessa-$version-win64
deploy=$out/$name
rm -rf "$deploy" "$out/$name.zip" "$out/$name-setup.exe"
mkdir -p "$deploy/platforms" "$deploy/styles" "$deploy/imageformats"

# Only what runs: the two programs and the texture job's own, the three
# Qt libraries, the windows
# platform plugin, the Windows style and the JPEG reader (a picture's size;
# PNG is Qt Gui's own), wcslib's DLL, and the MinGW runtime that Qt's
# libraries are linked against (libstdc++, libgcc's unwinder, winpthreads),
# shared with the programs so that one C++ runtime serves both.
gccdir=$(dirname "$("$triple-g++-posix" -print-libgcc-file-name)")
cp "$out/orvessa.exe" "$out/orvessa-convert.exe" "$out/orvessa-texture.exe" "$deploy/"
cp "$qt"/bin/Qt6{Core,Gui,Widgets}.dll "$deploy/"
cp "$qt/plugins/platforms/qwindows.dll" "$deploy/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$deploy/styles/"
cp "$qt/plugins/imageformats/qjpeg.dll" "$deploy/imageformats/"
cp "$libs"/bin/libwcs-*.dll "$deploy/"
cp "$gccdir/libstdc++-6.dll" "$gccdir/libgcc_s_seh-1.dll" "/usr/$triple/lib/libwinpthread-1.dll" "$deploy/"
"$triple-strip" --strip-unneeded "$deploy"/*.exe "$deploy"/*.dll "$deploy"/*/*.dll
# The licenses, as Windows editors show them: Orvessa's, then what the
# libraries that come with it are under (the installer shows this page).
mkdir -p "$deploy/licenses"
for dir in "$libs"/share/licenses/*/; do
  lib=$(basename "$dir")
  for f in "$dir"*; do sed 's/$/\r/' "$f" > "$deploy/licenses/$lib-$(basename "$f" .txt).txt"; done
done
{ cat LICENSE; echo; cat resources/windows/third_party.txt; } | sed 's/$/\r/' > "$deploy/LICENSE.txt"

# Every DLL that a deployed file imports is deployed or a part of Windows
# (its own libraries and the api-ms-win-* API sets).
system_dlls=" advapi32 authz comdlg32 d3d9 d3d11 dwmapi dwrite dxgi gdi32 imm32 kernel32 mpr msvcrt netapi32 ole32 oleaut32 shcore shell32 shlwapi user32 userenv uxtheme version winmm ws2_32 wtsapi32 "
for f in "$deploy"/*.exe "$deploy"/*.dll "$deploy"/*/*.dll; do
  for dll in $("$triple-objdump" -p "$f" | sed -n 's/^\s*DLL Name: //p'); do
    lower=${dll,,}
    [[ -f "$deploy/$dll" || $system_dlls == *" ${lower%.dll} "* || $lower == api-ms-win-* ]] && continue
    echo "windows: $(basename "$f") needs $dll, which is neither deployed nor part of Windows" >&2
    exit 1
  done
done

# The zip: the folder itself, so that it unpacks into Orvessa-<version>-win64.
# Its times are the last commit's, so that the same sources give the same zip.
stamp=$SOURCE_DATE_EPOCH
( cd "$out" && find "$name" -exec touch -d "@$stamp" {} + && find "$name" | sort | zip -qX -@ "$name.zip" )

# The installer lists each file it installs and removes, from the folder.
nsis=$out/nsis
rm -rf "$nsis"; mkdir -p "$nsis"
( cd "$deploy" && find . -type d ! -name . | sort | sed 's|^\./||; s|/|\\|g' ) > "$nsis/dirs"
( cd "$deploy" && find . -type f | sort | sed 's|^\./||; s|/|\\|g' ) > "$nsis/files"
while read -r f; do
  dir=${f%\\*}; [[ $dir == "$f" ]] && dir= || dir=\\$dir
  echo "SetOutPath \"\$INSTDIR$dir\""
  echo "File \"$PWD/$deploy/${f//\\//}\""
done < "$nsis/files" > "$nsis/install.nsh"
{
  while read -r f; do echo "Delete \"\$INSTDIR\\$f\""; done < "$nsis/files"
  sort -r "$nsis/dirs" | while read -r d; do echo "RMDir \"\$INSTDIR\\$d\""; done
} > "$nsis/uninstall.nsh"
makensis -V2 -NOCD -DVERSION="$version" -DFILES="$nsis" -DLICENSE="$PWD/$deploy/LICENSE.txt" \
         -DICON="$PWD/resources/windows/orvessa.ico" -DOUTFILE="$PWD/$out/$name-setup.exe" \
         resources/windows/installer.nsi
echo "windows: $out/orvessa.exe, $out/orvessa-convert.exe, $out/$name.zip, $out/$name-setup.exe"
