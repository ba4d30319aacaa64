#!/usr/bin/env bash
# Builds Qt for 64-bit Windows once per machine from Debian's own qt6-base
# source package (the version of the host's Qt tools, which the cross build
# uses), and prints the prefix it lies in:
#   ${ORVESSA_CACHE:-$HOME/.cache/orvessa}/qt-win64-<version>-<hash of options>
# A prefix with its stamp file is reused as it is; one without is built anew.
# Only Core, Gui, Widgets and their plugins are built, and of those only the
# parts that the programs, and Qt's own dialogs that they open (the file
# dialog, the message box), use: a build from nothing is about a fifth
# cheaper (README, "Windows").
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
JOBS=${QT_JOBS:-8}
cache=${ORVESSA_CACHE:-$HOME/.cache/orvessa}

version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)   # 6.4.2+dfsg-10
upstream=${version%%+*}; upstream=${upstream%%-*}

# What goes into the key: the configure options and the toolchain file.
options=(-xplatform win32-g++ -qt-host-path /usr -release -shared
  -nomake examples -nomake tests
  -no-feature-network -no-feature-sql -no-dbus -opengl no
  -no-feature-printsupport -no-feature-xml -no-feature-concurrent
  -no-feature-testlib -no-feature-vulkan -no-icu
  # Direct2D 1.1 is only a second platform plugin, built from the windows
  # plugin's sources again (Direct2D itself stays: Qt Gui's DirectWrite
  # fonts need it); GIF and ICO pictures, animations, PDF, the ODF and
  # Markdown text formats, undo stacks and the tray icon are never used.
  -no-feature-direct2d1_1 -no-feature-gif -no-feature-ico -no-feature-movie -no-feature-pdf
  -no-feature-textodfwriter -no-feature-textmarkdownreader -no-feature-textmarkdownwriter
  -no-feature-undocommand -no-feature-systemtrayicon
  # Widgets that neither the windows nor Qt's file dialog and message box
  # contain. A feature that those need cannot go by mistake: it would take
  # QFileDialog or QMessageBox with it, and the program would not build.
  # The Windows style plugin needs QInputDialog and QTableView.
  -no-feature-graphicsview -no-feature-mdiarea -no-feature-calendarwidget -no-feature-datetimeedit
  -no-feature-lcdnumber -no-feature-dial -no-feature-keysequenceedit -no-feature-splashscreen
  -no-feature-commandlinkbutton -no-feature-toolbox -no-feature-fontcombobox -no-feature-textbrowser
  -no-feature-fontdialog -no-feature-colordialog -no-feature-wizard
  -no-feature-errormessage -no-feature-progressdialog -no-feature-columnview
  -no-feature-datawidgetmapper -no-feature-tablewidget
  -no-feature-treewidget -no-feature-listwidget
  # Every library Qt could take from the machine is chosen here, never found:
  # a MinGW zlib (cfitsio's) or libpng installed on the host would otherwise
  # be linked, and its DLL is neither deployed nor part of Windows.
  -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre
  -qt-doubleconversion -qt-libb2 -no-zstd -no-glib -no-openssl)
# After "--": Debian's source leaves out wintab.h (its license allows no
# changes), which the tablet events need.
cmake_options=(-DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DFEATURE_tabletevent=OFF)
toolchain=$here/cmake/mingw-w64.cmake
key=$( { echo "$version"; printf '%s\n' "${options[@]}" "${cmake_options[@]}"; cat "$toolchain"; } \
       | sha256sum | cut -c1-12)
prefix=$cache/qt-win64-$upstream-$key
stamp=$prefix/.orvessa-complete

if [[ -f $stamp ]]; then echo "$prefix"; exit 0; fi
# One build at a time per key; a second caller waits and then finds it.
mkdir -p "$cache"
exec 9> "$cache/qt-win64-$key.lock"
flock 9
if [[ -f $stamp ]]; then echo "$prefix"; exit 0; fi
log() { echo "windows-qt: $*" >&2; }
log "building Qt $version for Windows into $prefix (once per machine)"
rm -rf "$prefix"
work=$cache/qt-win64-build-$key
rm -rf "$work"; mkdir -p "$work" "$prefix"
# The toolchain file lives on in the prefix: Qt's qt.toolchain.cmake
# refers to it by path, and the checkout that built Qt may go away.
cp "$toolchain" "$prefix/mingw-w64.cmake"

# The source through a private apt configuration: a deb-src entry for the
# host's own archive and suite, its own lists; apt checks the signature of
# the Release file and the hashes of the source files.
apt=$work/apt
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/etc"
cat > "$apt/etc/sources.list" <<SRC
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security bookworm-security main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm-updates main
SRC
aptopts=(-o Dir::Etc::SourceList="$apt/etc/sources.list" -o Dir::Etc::SourceParts=/dev/null
         -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache"
         -o APT::Sandbox::User=root -q)
apt-get "${aptopts[@]}" update >&2
mkdir -p "$work/src"
( cd "$work/src" && apt-get "${aptopts[@]}" source --download-only "qt6-base=$version" >&2 )
# The maintainer's own signature on the .dsc would need debian-keyring;
# apt has checked every file against the archive's signed index already.
( cd "$work/src" && dpkg-source -q -x ./*.dsc qtbase 2>&1 | grep -v 'cannot verify\|gpgv\|^dpkg-source: info' >&2 || true )
test -x "$work/src/qtbase/configure"

mkdir -p "$work/build"
cd "$work/build"
"$work/src/qtbase/configure" -prefix "$prefix" "${options[@]}" -- \
  -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-w64.cmake" "${cmake_options[@]}" > configure.log 2>&1 \
  || { tail -40 configure.log >&2; exit 1; }
# What configure chose, checked: no library of the machine's ("system") at all.
if grep -E '^FEATURE_system_[a-z0-9_]+:BOOL=ON' CMakeCache.txt >&2; then
  log "Qt's configure took a library of the machine's (above); state Qt's own copy in the options"
  exit 1
fi
cmake --build . -j "$JOBS" > build.log 2>&1 || { grep -m5 -B2 -A8 'error' build.log >&2; exit 1; }
cmake --install . > install.log 2>&1
touch "$stamp"
cd / && rm -rf "$work"
log "done"
echo "$prefix"
