#!/usr/bin/env bash
# make windows-test: what `make windows` built, tried under Wine.
#   1. every test suite that builds for Windows (the core's, the
#      converter's, the texture module's and its Windows file operations),
#      run under Wine by ctest; then, on the X display, the main window's
#      texts with the raster fonts of a real Windows at 96 and 144 DPI,
#      and a plate solution dropped on it (tests/windows);
#   2. orvessa-convert.exe writes what the Linux build writes for the same
#      batches, CRLF aside, and ends each line with CRLF;
#   3. the installer runs silently, puts the files, the Start-menu shortcut
#      and the uninstaller's registration where it says, and its
#      uninstaller takes all of them away again;
#   4. the installed orvessa.exe on a virtual X display: the window
#      "Orvessa", the keyboard flow, Copy, the error box, closing with 0, a
#      picture (docs/windows_main_window.png);
#   5. the same under LC_ALL=de_DE.UTF-8, where numbers read and write ",";
#   6. the zip and the installer made again are the same bytes.
# Wine runs in its own prefix, build-windows/wine; the X display is
# Xvfb's choice (-displayfd). Usage: scripts/windows-test.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/${1:-build-windows}
JOBS=${JOBS:-4}
qt=$(scripts/windows-qt.sh)
libs=$(JOBS=$JOBS scripts/windows-libs.sh)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/CMakeCache.txt")
name=Orvessa-$version-win64
work=$out/test
rm -rf "$work"; mkdir -p "$work"

pids=()
cleanup() {
  # Only this prefix's Wine processes, and the X server this script started.
  WINEPREFIX=$WINEPREFIX /usr/lib/wine/wineserver -k 2> /dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
}
trap cleanup EXIT
fail() { echo "windows-test: FAIL: $*" >&2; exit 1; }
step() { echo "windows-test: $*"; }
# Wait up to $1 tenths of a second for the command after it to succeed.
wait_for() {
  local tenths=$1
  shift
  for ((i = 0; i < tenths; i++)); do
    "$@" > /dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

wine=/usr/lib/wine/wine64
export WINEPREFIX=$out/wine WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and their installers would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM LANGUAGE
export LC_ALL=C
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  step "a Wine prefix in $WINEPREFIX"
  $wine wineboot --init > "$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log" >&2; fail "wineboot"; }
  # Wine draws the Windows frames itself, in the X windows (no window
  # manager runs): the frames can be measured and are in the picture.
  $wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f > /dev/null 2>&1
fi
z() { echo "Z:${1//\//\\}"; }
# The fonts of a real Windows, which Wine's own prefix lacks: there "MS
# Sans Serif" and "System" are raster fonts (sserife.fon, vgasys.fon and
# their kin for larger DPI), and Tahoma an outline one. fonts-wine has
# Wine's versions of them; Wine finds every font file in the prefix's
# Fonts folder, under the names inside it.
fonts=$WINEPREFIX/drive_c/windows/Fonts
mkdir -p "$fonts"
for f in /usr/share/wine/fonts/*.fon /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf; do
  [[ -f $f ]] || fail "$f is missing (Debian: fonts-wine)"
  cmp -s "$f" "$fonts/$(basename "$f")" || cp "$f" "$fonts/"
done

# 0. The programs themselves: windowed and console, each with its version
#    resource (UTF-16 strings) and the manifest's settings.
step "0. the programs' resources"
for exe in orvessa:"(Windows GUI)" orvessa-convert:"(Windows CUI)"; do
  file=$out/$name/${exe%%:*}.exe
  x86_64-w64-mingw32-objdump -p "$file" | grep "^Subsystem.*${exe#*:}" > /dev/null || fail "$file is not ${exe#*:}"
  strings -el "$file" | grep -x "$version" > /dev/null || fail "$file has no version resource $version"
  for setting in 'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"' '>PerMonitorV2, PerMonitor<' '>UTF-8</activeCodePage>'; do
    grep -qF "$setting" "$file" || fail "$file's manifest lacks $setting"
  done
  echo "  ${exe%%:*}.exe: ${exe#*:}, version $version, manifest"
done

# 1. The test suites, built for Windows (the window tests of tests/ui need
#    Qt Test, which the Windows Qt leaves out; tests/windows has the main
#    window's own), run by ctest as on Linux: each test is one Wine process
#    (cmake/mingw-w64.cmake makes Wine the emulator), which finds Qt,
#    wcslib and the MinGW runtime on WINEPATH.
step "1. the test suites under Wine, through ctest"
cmake -S . -B "$out/tests" -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" -DORVESSA_WINDOWS_LIBS="$libs" \
      -DCMAKE_BUILD_TYPE=Release -DORVESSA_BUILD_UI=ON -DBUILD_TESTING=ON -DORVESSA_BUILD_BENCH=OFF \
      -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST > "$work/tests-configure.log" 2>&1 \
  || { cat "$work/tests-configure.log" >&2; fail "configuring the tests"; }
grep 'not found: the texture module' "$work/tests-configure.log" >&2 && fail "the tests' build has no texture module"
cmake --build "$out/tests" -j "$JOBS" > "$work/tests-build.log" 2>&1 || { grep -v '^\[' "$work/tests-build.log" >&2; fail "building the tests"; }
gccdir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
export WINEPATH="$(z "$qt/bin");$(z "$libs/bin");$(z "$gccdir");$(z /usr/x86_64-w64-mingw32/lib)"
# One Wine server for the whole run, not one per test, with Wine's own
# services started: started by a test instead, they would hold ctest's pipe
# to the test open, and its discovery would wait for them to end.
/usr/lib/wine/wineserver -k 2> /dev/null || true
/usr/lib/wine/wineserver -w
/usr/lib/wine/wineserver -p < /dev/null > /dev/null 2>&1
"$wine" cmd /c exit < /dev/null > /dev/null 2>&1
# A Windows program's separator is the user's regional setting, which Wine
# takes from the locale of the whole run: the comma cases run under German.
suites() {  # locale, ctest's selection
  local locale=$1
  shift
  # Wine's loader, on a loaded machine, now and then fails to start a
  # process at all (no output, 0 s); such a test runs again, up to three
  # times in all. A test that fails each time fails.
  env LC_ALL="$locale" ctest --test-dir "$out/tests" -j "$JOBS" --timeout 300 --output-on-failure \
      --repeat until-pass:3 "$@" \
    > "$work/ctest-${locale%%.*}.log" 2>&1 || { grep -v '^ *Start \|Passed' "$work/ctest-${locale%%.*}.log" >&2; fail "ctest under $locale"; }
  echo "  LC_ALL=$locale: $(grep 'tests passed' "$work/ctest-${locale%%.*}.log")"
}
# Stellarium's drawing of the entries (-L stellarium) is the Linux
# Stellarium's and the Linux converter's; step 2 holds the Windows
# converter's entries against the Linux converter's byte for byte.
# Wine gives a file's name to Linux in the locale's character set: the
# names with letters outside ASCII (tests/windows) need a UTF-8 one.
# The window tests (-L windows_desktop) want the X display: after step 3.
suites C.UTF-8 -E comma_locale -LE 'stellarium|windows_desktop'
suites de_DE.UTF-8 -R comma_locale -LE 'stellarium|windows_desktop'
runtime_path=$WINEPATH
unset WINEPATH

# 2. The converter against the Linux build of the same sources.
step "2. orvessa-convert.exe against the Linux build"
cmake -S . -B "$out/linux" -DCMAKE_BUILD_TYPE=Release -DORVESSA_BUILD_UI=OFF -DBUILD_TESTING=OFF > /dev/null
# orvessa-texture too: the converter runs it for the texture job.
cmake --build "$out/linux" -j "$JOBS" --target orvessa-convert orvessa-texture > "$work/linux-build.log" 2>&1 || { cat "$work/linux-build.log" >&2; fail "the Linux converter"; }
compare() {  # batch file, locale
  local batch=$1 locale=$2 tag
  tag=$(basename "$batch" .txt)-${locale%%.*}
  local code_linux=0 code_windows=0 code_crlf=0
  env LC_ALL="$locale" "$out/linux/cli/orvessa-convert" < "$batch" > "$work/$tag.linux.out" 2> "$work/$tag.linux.err" || code_linux=$?
  env LC_ALL="$locale" "$wine" "$out/$name/orvessa-convert.exe" < "$batch" > "$work/$tag.win.out" 2> "$work/$tag.win.err" || code_windows=$?
  sed 's/$/\r/' "$batch" | env LC_ALL="$locale" "$wine" "$out/$name/orvessa-convert.exe" > "$work/$tag.crlf.out" 2> /dev/null || code_crlf=$?
  for f in "$work/$tag".{win,crlf}.out "$work/$tag.win.err"; do
    [[ ! -s $f ]] || [[ $(grep -c $'\r$' "$f") -eq $(wc -l < "$f") ]] || fail "$f has a line without CRLF"
  done
  cmp -s "$work/$tag.linux.out" <(tr -d '\r' < "$work/$tag.win.out") || { diff "$work/$tag.linux.out" <(tr -d '\r' < "$work/$tag.win.out") >&2; fail "$tag: standard output differs"; }
  cmp -s "$work/$tag.linux.err" <(tr -d '\r' < "$work/$tag.win.err") || { diff "$work/$tag.linux.err" <(tr -d '\r' < "$work/$tag.win.err") >&2; fail "$tag: standard error differs"; }
  cmp -s "$work/$tag.win.out" "$work/$tag.crlf.out" || fail "$tag: CRLF input gives other output"
  ((code_linux == code_windows && code_windows == code_crlf)) || fail "$tag: exit codes $code_linux (Linux), $code_windows, $code_crlf (CRLF in)"
  echo "  $tag: $(wc -l < "$batch") lines alike, exit code $code_windows"
}
compare tests/windows/convert_batch.txt C
# Operands on the command line, non-ASCII ones too: the manifest makes
# UTF-8 the process's code page, so the C library's argv is UTF-8. (Wine
# reads its own Unix command line in the Unix locale's character set,
# hence C.UTF-8 here.)
# The help without its solving lines: the --solve usage line and the
# paragraph from "Solving a picture" to the blank line after it.
without_solving() {
  awk '/texture --solve PICTURE/ { next } /^Solving a picture/ { skip = 1 } skip && /^$/ { skip = 0 } !skip'
}
for words in "dms -45.5" "hms 1°" "corner 8 13 49 - 45 30 0" "ra 8 13" "--version" "--help"; do
  read -r -a argv <<< "$words"
  linux=$(env LC_ALL=C.UTF-8 "$out/linux/cli/orvessa-convert" "${argv[@]}" 2>&1) || true
  windows=$(env LC_ALL=C.UTF-8 "$wine" "$out/$name/orvessa-convert.exe" "${argv[@]}" 2>&1 | tr -d '\r') || true
  if [[ $words == --help ]]; then
    # Windows lacks the solver: its help has a note where Linux's offers
    # --solve, and is alike around it.
    [[ $windows == *"solve-field, which does not run"* && $windows != *--solve=* ]] ||
      fail "orvessa-convert --help offers --solve on Windows, or lacks the note on solving"
    linux=$(without_solving <<< "$linux") windows=$(without_solving <<< "$windows")
  fi
  [[ $linux == "$windows" ]] || fail "orvessa-convert $words: '$windows', not '$linux'"
done
echo "  operands: 6 command lines alike, --help with the texture options of this build (Windows': no --solve)"
compare tests/windows/convert_batch_comma.txt de_DE.UTF-8
compare tests/windows/convert_batch_comma.txt C
# The texture module: a plate solution's entry, then --into a textures.json
# in a folder whose name has a space and letters outside ASCII, made and
# then replaced (the old one kept as .bak), with a JPEG picture's size
# read: the output and the files byte for byte as the Linux build's.
texture_run() {  # program, folder
  local program=$1 folder=$2 code
  mkdir -p "$folder/Stellarium tést ☄"
  folder="$folder/Stellarium tést ☄"
  cp "$work/Orion.jpg" "$folder/Orion ☄.jpg"
  for round in 1 2; do
    code=0
    env LC_ALL=C.UTF-8 $program texture --wcs tests/texture/data/irac_sip.hdr --image "Orion ☄.jpg" \
        --name "Orion–Nebel $round" --credits "Zoë" --into "$folder/textures.json" > "$folder/out$round" 2> "$folder/err$round" || code=$?
    tr -d '\r' < "$folder/out$round" > "$folder/out$round.lf"; tr -d '\r' < "$folder/err$round" > "$folder/err$round.lf"
    echo "$code" > "$folder/code$round"
  done
  code=0
  env LC_ALL=C.UTF-8 $program texture --wcs tests/texture/data/irac_sip.hdr > "$folder/entry" 2> "$folder/entry.err" || code=$?
  tr -d '\r' < "$folder/entry" > "$folder/entry.lf"; tr -d '\r' < "$folder/entry.err" > "$folder/entry.err.lf"
  echo "$code" > "$folder/entry.code"
}
convert -size 320x240 xc:gray "$work/Orion.jpg"
texture_run "$out/linux/cli/orvessa-convert" "$work/texture-linux"
texture_run "$wine $out/$name/orvessa-convert.exe" "$work/texture-windows"
tl="$work/texture-linux/Stellarium tést ☄" tw="$work/texture-windows/Stellarium tést ☄"
for f in textures.json textures.json.bak out1.lf err1.lf code1 out2.lf err2.lf code2 entry.lf entry.err.lf entry.code; do
  [[ -f $tw/$f ]] || fail "texture: the Windows build wrote no $f"
  cmp -s "$tl/$f" "$tw/$f" || { diff "$tl/$f" "$tw/$f" >&2; fail "texture: $f differs from the Linux build's"; }
done
[[ $(cat "$tw/code2") == 0 ]] || fail "texture --into an existing file: exit code $(cat "$tw/code2")"
echo "  texture --wcs, --into (made, then replaced with .bak): alike, $(ls "$tw" | grep -c '^textures.json') files"

# 3. The installer, silently.
step "3. silent install and uninstall"
unix() { "$wine" winepath -u "$1" 2> /dev/null | tr -d '\r'; }
windows_var() { "$wine" cmd /c echo "%$1%" 2> /dev/null | tr -d '\r'; }
inst=$(unix "$(windows_var LOCALAPPDATA)\\Programs\\Orvessa")
menu=$(unix "$(windows_var APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs")
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\io.github.orvessa.Orvessa'
# What an interrupted run left in this private prefix goes first (its Path
# entry too: the installer leaves an entry alone that it did not add).
if [[ -e $inst || -e $menu/Orvessa.lnk ]]; then
  rm -rf "$inst" "$menu/Orvessa.lnk"
  "$wine" reg delete "$key" /f > /dev/null 2>&1 || true
fi
"$wine" reg delete 'HKCU\Environment' /v Path /f > /dev/null 2>&1 || true
# An upgrade: a 1.1.0-like installer of the same script first, which ships
# one more file; the new one runs its uninstaller, so that the file goes.
old_deploy=$work/old-deploy
mkdir -p "$old_deploy/nsis"
cp "$out/$name/orvessa.exe" "$out/$name/orvessa-convert.exe" "$out/$name/LICENSE.txt" "$old_deploy/"
echo "a file only 1.1.0 had" > "$old_deploy/obsolete.txt"
for f in orvessa.exe orvessa-convert.exe LICENSE.txt obsolete.txt; do
  echo "SetOutPath \"\$INSTDIR\""; echo "File \"$old_deploy/$f\""
done > "$old_deploy/nsis/install.nsh"
for f in orvessa.exe orvessa-convert.exe LICENSE.txt obsolete.txt; do echo "Delete \"\$INSTDIR\\$f\""; done \
  > "$old_deploy/nsis/uninstall.nsh"
makensis -V1 -NOCD -DVERSION=1.1.0 -DFILES="$old_deploy/nsis" -DLICENSE="$old_deploy/LICENSE.txt" \
         -DICON="$root/resources/windows/orvessa.ico" -DOUTFILE="$work/old-setup.exe" resources/windows/installer.nsi \
  > "$work/old-makensis.log" 2>&1 || { cat "$work/old-makensis.log" >&2; fail "the 1.1.0-like installer"; }
"$wine" "$work/old-setup.exe" /S > "$work/old-setup.log" 2>&1 || fail "the 1.1.0-like installer ended with $?"
[[ -f $inst/obsolete.txt ]] || fail "the 1.1.0-like installer put no obsolete.txt into $inst"
"$wine" "$out/$name-setup.exe" /S > "$work/setup.log" 2>&1 || fail "the installer ended with $?"
( cd "$out/$name" && find . -type f ) | sort > "$work/deployed"
( cd "$inst" && find . -type f ! -name uninstall.exe ) | sort > "$work/installed"
cmp -s "$work/deployed" "$work/installed" || { diff "$work/deployed" "$work/installed" >&2; fail "installed files differ from the zip's"; }
while read -r f; do cmp -s "$out/$name/$f" "$inst/$f" || fail "$f installed is not the built one"; done < "$work/deployed"
[[ -f $inst/uninstall.exe ]] || fail "no uninstaller"
[[ -f $menu/Orvessa.lnk ]] || fail "no shortcut in $menu"
"$wine" reg query "$key" > "$work/uninstall-key.txt" 2>&1 || fail "the uninstaller is not registered"
for value in "DisplayName.*Orvessa" "DisplayVersion.*$version" "Publisher.*Orvessa developers" "UninstallString.*uninstall.exe"; do
  grep -q "$value" "$work/uninstall-key.txt" || fail "the registration lacks $value"
done
echo "  $(wc -l < "$work/installed") files, uninstall.exe, $(basename "$menu")/Orvessa.lnk, $key"
echo "  upgrade over a 1.1.0-like install: its obsolete.txt is gone"
# Settings' size: EstimatedSize in KiB, within a tenth of what is there.
size=$(grep -o 'EstimatedSize.*0x[0-9a-fA-F]*' "$work/uninstall-key.txt" | grep -o '0x.*') || fail "no EstimatedSize"
du_kib=$(du -sk "$inst" | cut -f1)
((size * 10 >= du_kib * 9 && size * 10 <= du_kib * 11)) || fail "EstimatedSize $((size)) KiB, but $du_kib KiB are installed"
# A new cmd finds orvessa-convert: the install folder is on the user's Path.
found=$("$wine" cmd /c orvessa-convert --version 2> /dev/null | tr -d '\r' | head -n 1)
[[ $found == "orvessa-convert (Orvessa) $version" ]] || fail "a new cmd does not find orvessa-convert: '$found'"
"$wine" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\App Paths\orvessa-convert.exe' > /dev/null 2>&1 ||
  fail "orvessa-convert.exe has no App Paths entry"
# Plate solutions open with Orvessa, for this user.
progid=io.github.orvessa.Orvessa.PlateSolution
"$wine" reg query 'HKCU\Software\Classes\.wcs' /ve 2> /dev/null | tr -d '\r' | grep -q "$progid" ||
  fail ".wcs files do not open with Orvessa"
for ext in .wcs .fits .fit; do
  "$wine" reg query "HKCU\\Software\\Classes\\$ext\\OpenWithProgids" /v "$progid" > /dev/null 2>&1 ||
    fail "Orvessa is not offered for $ext files"
done
"$wine" reg query "HKCU\\Software\\Classes\\$progid\\shell\\open\\command" /ve 2> /dev/null | tr -d '\r' |
  grep -qF '\orvessa.exe" "%1"' || fail "the plate solutions' open command is not orvessa.exe"
echo "  EstimatedSize $((size)) KiB; orvessa-convert on the Path and in App Paths; .wcs, .fits, .fit open with Orvessa"

# 4 and 5. The installed program on a virtual X display, with no window
# manager: Wine then draws the Windows frames itself.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
pids+=($!)
wait_for 100 test -s "$work/display" || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
export DISPLAY=:$(head -n 1 "$work/display")
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
grab=$work/grab_screen
g++ -std=c++20 -O1 -fPIC tests/ui/grab_screen.cpp $(pkg-config --cflags --libs Qt6Gui) -o "$grab"
visible() { xdotool search --onlyvisible --name "^$1\$" 2> /dev/null | head -n 1; }
# The visible top-level windows as Windows sees them (tests/windows).
probe() { WINEPATH="$runtime_path" "$wine" "$out/tests/tests/windows/window_probe.exe" 2> /dev/null | tr -d '\r'; }
shown() { [[ -n $(visible "$1") ]]; }
keys() { xdotool key --clearmodifiers --delay 60 "$@"; }
typed() { xdotool type --delay 60 "$1"; }
clipboard() { timeout 5 xclip -o -selection clipboard 2> /dev/null; }
clipboard_is() { [[ $(clipboard) == "$1" ]]; }
# Clicks the control at x,y of the main window's client area (the menu bar
# included: it is part of the native window's client area, 480 x 335).
click() { xdotool mousemove --sync $((cx + $1)) $((cy + $2)) click 1; sleep 0.2; }
geometry() {  # window -> "x y width height" of its outer frame
  xdotool getwindowgeometry --shell "$1" | awk -F= '{v[$1] = $2} END {print v["X"], v["Y"], v["WIDTH"], v["HEIGHT"]}'
}
read -r _ _ screen_w screen_h < <(xwininfo -root | awk '/^ *Width/ {w=$2} /^ *Height/ {h=$2} END {print 0, 0, w, h}')
# The menu bar's height: Edit1 of the design lies at 16,56 below it.
menu_bar=22

# 1, continued: the window tests of tests/windows on the X display, at 96
# and at 144 DPI (Wine's LogPixels, which they check took effect), Qt's
# plugins from the Qt they were built with.
window_suites() {
  local dpi dpi_key
  for dpi in 96 144; do
    for dpi_key in 'HKCU\Control Panel\Desktop' 'HKCC\Software\Fonts'; do
      "$wine" reg add "$dpi_key" /v LogPixels /t REG_DWORD /d "$dpi" /f > /dev/null 2>&1
    done
    env LC_ALL=C.UTF-8 WINEPATH="$runtime_path" QT_PLUGIN_PATH="$(z "$qt/plugins")" ORVESSA_WINE_DPI=$dpi \
        ctest --test-dir "$out/tests" -L windows_desktop --timeout 300 --output-on-failure --repeat until-pass:3 \
      > "$work/ctest-windows-$dpi.log" 2>&1 || { grep -v '^ *Start \|Passed' "$work/ctest-windows-$dpi.log" >&2; fail "the window tests at $dpi DPI"; }
    echo "  $dpi DPI: $(grep 'tests passed' "$work/ctest-windows-$dpi.log")"
  done
  for dpi_key in 'HKCU\Control Panel\Desktop' 'HKCC\Software\Fonts'; do
    "$wine" reg add "$dpi_key" /v LogPixels /t REG_DWORD /d 96 /f > /dev/null 2>&1
  done
}
step "1. the main window's texts and a dropped plate solution under Wine, through ctest"
window_suites

gui_run() {  # locale, decimal degrees typed, seconds typed, corner string expected
  local locale=$1 degrees=$2 seconds=$3 corner=$4 app main
  step "$([[ $locale == C ]] && echo 4 || echo 5). the installed orvessa.exe under LC_ALL=$locale"
  printf '' | xclip -selection clipboard
  env LC_ALL="$locale" "$wine" "$inst/orvessa.exe" > "$work/gui-$locale.log" 2>&1 &
  app=$!
  wait_for 300 shown Orvessa || fail "no window titled Orvessa"
  main=$(visible Orvessa)
  read -r wx wy ww wh < <(geometry "$main")
  # As Windows sees it: a minimize button, no maximize button, no owner,
  # and the outer frame centred. Wine draws the frame taller than the one
  # its AdjustWindowRectEx gives Qt: 4 px, and 5 px with its Tahoma as the
  # caption font (362 and 359 px high, centred for 358 and 354); hence 3 px
  # of slack up and down.
  local line
  line=$(probe | grep '^Orvessa||') || fail "Windows lists no window Orvessa: $(probe)"
  [[ $line == "Orvessa||min |-|$wx,$wy,$ww,$wh|enabled" ]] || fail "the main window is not as laid out: $line"
  ((2 * wx - (screen_w - ww) <= 4 && (screen_w - ww) - 2 * wx <= 4 &&
    2 * wy - (screen_h - wh) <= 6 && (screen_h - wh) - 2 * wy <= 6)) ||
    fail "the frame at $wx,$wy, ${ww}x$wh, is not centred on the ${screen_w}x$screen_h screen"
  local border=$(((ww - 480) / 2))
  cx=$((wx + border)) cy=$((wy + wh - 335 - border))
  echo "  window Orvessa: minimize, no maximize, frame ${ww}x$wh at $wx,$wy, centred"
  # Decimal to H M S: Edit1 and its Result button take the mouse only.
  click $((16 + 36)) $((menu_bar + 56 + 12))
  typed "$degrees"
  click $((16 + 28)) $((menu_bar + 88 + 12))
  # The keyboard flow of the help text, from the hours box.
  click $((248 + 32)) $((menu_bar + 56 + 12))
  typed 8; keys Tab; typed 13; keys Tab; typed "$seconds"; keys Tab Return
  keys Tab Return
  keys Tab; typed 45; keys Tab; typed 30; keys Tab; typed 0
  keys Tab Return
  keys Tab Return
  keys Tab Return
  wait_for 50 clipboard_is "$corner" || fail "the clipboard holds '$(clipboard)', not '$corner'"
  echo "  Copy: '$(clipboard)'"
  sleep 0.5
  "$grab" "$wx" "$wy" "$ww" "$wh" "$work/main-$locale.png"
  # Instructions: topmost, its outer corner 100 px up and left of the main
  # window's; Enter on its focused OK hides it. The About box the same way.
  keys alt+i
  wait_for 50 shown Instructions || fail "Alt+I showed no Instructions window"
  # Owned by the main window (no task-bar button), no minimize or maximize
  # button, topmost, 100 px up and left.
  line=$(probe | grep '^Instructions|') || fail "Windows lists no window Instructions"
  [[ $line == "Instructions|Orvessa|-|topmost|$((wx - 100)),$((wy - 100)),"* ]] ||
    fail "the Instructions window is not as laid out: $line"
  "$grab" 0 0 "$screen_w" "$screen_h" "$work/instructions-$locale.png"
  keys Return
  wait_for 50 eval '! shown Instructions' || fail "Enter did not close the Instructions window"
  keys alt+a
  wait_for 50 shown About || fail "Alt+A showed no About box"
  line=$(probe | grep '^About|') || fail "Windows lists no window About"
  [[ $line == "About|Orvessa|-|-|"*"|enabled" ]] || fail "the About box is not as laid out: $line"
  probe | grep '^Orvessa||.*|disabled$' > /dev/null || fail "the main window takes input while the About box is open"
  "$grab" 0 0 "$screen_w" "$screen_h" "$work/about-$locale.png"
  keys Return
  wait_for 50 eval '! shown About' || fail "Enter did not close the About box"
  echo "  Instructions: owned, topmost, no minimize or maximize, at the main window's corner - 100 px; About: owned, modal; both closed by Enter"
  # A text that is not a number: the error box, captioned Orvessa, over the
  # window; Ctrl+C in a Windows message box copies its caption and text.
  click $((16 + 36)) $((menu_bar + 56 + 12))
  keys ctrl+a; typed "12x"
  click $((16 + 28)) $((menu_bar + 88 + 12))
  error_box_shown() { probe | grep '^Orvessa|Orvessa|' > /dev/null; }
  wait_for 100 error_box_shown || fail "no error box"
  # Owned by the main window and topmost, so in front of Instructions too.
  line=$(probe | grep '^Orvessa|Orvessa|')
  [[ $line == "Orvessa|Orvessa|-|topmost|"*"|enabled" ]] || fail "the error box is not as laid out: $line"
  probe | grep '^Orvessa||.*|disabled$' > /dev/null || fail "the main window takes input while the error box is open"
  keys ctrl+c
  wait_for 50 eval '[[ $(clipboard) == *"is not a valid floating point value."* ]]' ||
    fail "no error box text on the clipboard: '$(clipboard)'"
  clipboard | tr -d '\r' | grep -x "Orvessa" > /dev/null || fail "the error box's caption is not Orvessa"
  # The plain text: none of the marks that steer the display (U+200E,
  # U+2068, U+2069) goes along.
  for mark in $'\xe2\x80\x8e' $'\xe2\x81\xa8' $'\xe2\x81\xa9'; do
    clipboard | grep -qF "$mark" && fail "Ctrl+C in the error box copied a direction mark: $(clipboard | od -c | head -5)"
  done
  echo "  error box: owned, topmost, modal, $(clipboard | tr -d '\r' | grep 'valid')"
  keys Return
  sleep 0.3
  # Closing the main window ends the program with 0.
  xdotool windowactivate --sync "$main" 2> /dev/null || true
  keys alt+F4
  local code=0
  wait "$app" || code=$?
  ((code == 0)) || fail "closing the window gave exit code $code"
  echo "  closed: exit code 0"
}
gui_run C 123.456 49 "123.4542, -45.5000"
cp "$work/main-C.png" docs/windows_main_window.png
# 49,4 s reads as 49.4 only with the comma: 123.455833... degrees, written
# 123,4558 in the panel and with a point in the corner string.
gui_run de_DE.UTF-8 123,456 49,4 "123.4558, -45.5000"

# At 150 % and 200 % (144 and 192 DPI) the Instructions window's frame is
# 100 of the screen's pixels up and left of the main window's, as at 100 %:
# the X windows' geometry is the screen's pixels.
dpi_run() {  # DPI
  local dpi=$1 app main instructions mx my ix iy code=0
  step "4. Instructions at $dpi DPI"
  local dpi_key
  for dpi_key in 'HKCU\Control Panel\Desktop' 'HKCC\Software\Fonts'; do
    "$wine" reg add "$dpi_key" /v LogPixels /t REG_DWORD /d "$dpi" /f > /dev/null 2>&1
  done
  env LC_ALL=C "$wine" "$inst/orvessa.exe" > "$work/gui-$dpi.log" 2>&1 &
  app=$!
  wait_for 300 shown Orvessa || fail "no window titled Orvessa at $dpi DPI"
  main=$(visible Orvessa)
  keys alt+i
  wait_for 50 shown Instructions || fail "Alt+I showed no Instructions window at $dpi DPI"
  instructions=$(visible Instructions)
  read -r mx my _ _ < <(geometry "$main")
  read -r ix iy _ _ < <(geometry "$instructions")
  "$grab" 0 0 "$screen_w" "$screen_h" "$work/instructions-$dpi.png"
  ((ix == mx - 100 && iy == my - 100)) ||
    fail "at $dpi DPI the Instructions frame is at $ix,$iy, the main window's at $mx,$my: $((mx - ix)),$((my - iy)) px, not 100,100"
  keys Return
  wait_for 50 eval '! shown Instructions' || fail "Enter did not close the Instructions window"
  xdotool windowactivate --sync "$main" 2> /dev/null || true
  keys alt+F4
  wait "$app" || code=$?
  ((code == 0)) || fail "closing the window at $dpi DPI gave exit code $code"
  echo "  Instructions frame at $ix,$iy: 100,100 screen pixels up and left of the main window's"
}
dpi_run 144
dpi_run 192
for dpi_key in 'HKCU\Control Panel\Desktop' 'HKCC\Software\Fonts'; do
  "$wine" reg add "$dpi_key" /v LogPixels /t REG_DWORD /d 96 /f > /dev/null 2>&1
done

# Without its platform plugin the program cannot make a window of Qt's:
# its one line comes in a message box of Windows' own, captioned Orvessa
# (Qt's own box is captioned "orvessa"), and it ends with 1.
step "4. without the platform plugin"
bare=$work/no-platform
rm -rf "$bare"; cp -r "$inst" "$bare"; rm -rf "$bare/platforms"
env LC_ALL=C "$wine" "$bare/orvessa.exe" > "$work/no-platform.log" 2>&1 &
app=$!
wait_for 300 shown Orvessa || fail "without its platform plugin, no box titled Orvessa"
box=$(visible Orvessa)
# xdotool's search ignores case; the caption itself must be "Orvessa".
[[ $(xdotool getwindowname "$box") == Orvessa ]] || fail "the box is captioned '$(xdotool getwindowname "$box")', not Orvessa"
printf '' | xclip -selection clipboard
keys ctrl+c
wait_for 20 eval '[[ -n $(clipboard) ]]' && echo "  its text: $(clipboard | tr -d '\r' | grep -i platform | head -n 1)"
# No window manager runs to give it the focus: the X focus, then Enter.
xdotool windowfocus --sync "$box" 2> /dev/null || true
keys Return
code=0
wait "$app" || code=$?
((code == 1)) || fail "without its platform plugin the program ended with $code, not 1"
echo "  a message box captioned Orvessa, then exit code 1"

# 3, continued: the uninstaller leaves nothing behind. It copies itself
# away and returns at once, so the removal is waited for.
step "3. uninstall"
"$wine" "$inst/uninstall.exe" /S > "$work/uninstall.log" 2>&1 || fail "the uninstaller ended with $?"
uninstalled() { [[ ! -e $inst && ! -e $menu/Orvessa.lnk ]] && ! "$wine" reg query "$key" > /dev/null 2>&1; }
uninstall_start=$SECONDS
if ! wait_for 1200 uninstalled; then
  [[ ! -e $inst ]] || fail "left behind: $(cd "$inst" && find . | tr '\n' ' ')"
  [[ ! -e $menu/Orvessa.lnk ]] || fail "the shortcut is left behind"
  fail "the registration is left behind"
fi
echo "  $inst, the shortcut and the registration are gone (after $((SECONDS - uninstall_start)) s)"
"$wine" reg query 'HKCU\Environment' /v Path 2> /dev/null | tr -d '\r' | grep -qiF "$(windows_var LOCALAPPDATA)\\Programs\\Orvessa" &&
  fail "the install folder is still on the user's Path"
"$wine" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\App Paths\orvessa-convert.exe' > /dev/null 2>&1 &&
  fail "the App Paths entry is left behind"
for cls in .wcs .fits .fit io.github.orvessa.Orvessa.PlateSolution; do
  "$wine" reg query "HKCU\\Software\\Classes\\$cls" > /dev/null 2>&1 && fail "HKCU\\Software\\Classes\\$cls is left behind"
done
echo "  the Path, App Paths and the file types are as before"
# 6. Same commit, same bytes: every program and DLL carries the last
#    commit's time, not the time it was linked or stripped, and the zip and
#    the installer made again are the same files.
step "6. the zip and the installer, made again"
commit_time=$(git log -1 --format=%ct)
expected=$(TZ=UTC date -d "@$commit_time" '+%a %b %e %H:%M:%S %Y')
for f in "$out/$name"/*.exe "$out/$name"/*.dll "$out/$name"/*/*.dll; do
  # The file header's time (the first Time/Date; a DLL's export table has one of its own, from its link).
  stamp=$(TZ=UTC x86_64-w64-mingw32-objdump -p "$f" | awk '/^Time\/Date/ && !seen { sub(/^Time\/Date\t*/, ""); print; seen = 1 }')
  [[ $stamp == "$expected" ]] || fail "$(basename "$f") carries the time $stamp, not the commit's $expected"
done
before=$(cd "$out" && sha256sum "$name.zip" "$name-setup.exe")
JOBS=$JOBS scripts/windows.sh "${1:-build-windows}" > "$work/again.log" 2>&1 || { cat "$work/again.log" >&2; fail "make windows again"; }
after=$(cd "$out" && sha256sum "$name.zip" "$name-setup.exe")
[[ $before == "$after" ]] || fail "made again, the zip or the installer differs: $before / $after"
echo "  every program and DLL dated $expected; the zip and the installer made again are the same bytes"
step "all passed; the picture is docs/windows_main_window.png"
