#!/usr/bin/env bash
# Runs the real program on a virtual X display under a small window manager
# (openbox: frames, stacking and focus as on a desktop) and uses it the way
# the help text tells a user to: hours, Tab, minutes, Tab, ... Enter, then
# "String for Stellarium" and "Copy", and reads the clipboard back. Checks
# the Instructions window's place and stacking, the About box, that the idle
# program uses no processor time, and that closing the main window while the
# Instructions window is open ends the program with exit code 0. Leaves
# pictures of the three windows, frames included, in the screenshot folder.
# Exit 77 (skipped) only when the X server itself cannot be started.
# Usage: x11_smoke.sh PROGRAM GRAB_SCREEN SCREENSHOT_DIR
set -euo pipefail

program=$1 grab=$2 shots=$3
root=$(cd "$(dirname "$0")/../.." && pwd)

for tool in Xvfb openbox xdotool xclip xprop xwininfo; do
  if ! command -v "$tool" > /dev/null; then
    "$root/scripts/install-deps.sh" test
    break
  fi
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do [[ -n $pid ]] && { kill "$pid" 2> /dev/null || true; }; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "x11_smoke: FAIL: $*" >&2
  for log in "$work"/*.log; do [[ -s $log ]] && { echo "--- $log" >&2; cat "$log" >&2; }; done
  exit 1
}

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

mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
unset QT_QPA_PLATFORM WAYLAND_DISPLAY QT_QPA_PLATFORMTHEME

# -displayfd picks a free display number and writes it when ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
pids+=($!)
if ! wait_for 100 test -s "$work/display"; then
  echo "x11_smoke: SKIPPED: Xvfb could not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 77
fi
export DISPLAY=:$(head -n 1 "$work/display")

openbox --sm-disable > "$work/openbox.log" 2>&1 &
pids+=($!)
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
wait_for 100 wm_running || fail "openbox did not take the display"

"$program" > "$work/program.log" 2>&1 &
app=$!
pids+=("$app")

# The program's hidden group leader window carries the title as well; only
# a visible window is the main window.
visible() { xdotool search --onlyvisible --name "^$1\$" 2> /dev/null | head -n 1 || true; }
shown() { [[ -n $(visible "$1") ]]; }
gone() { [[ -z $(visible "$1") ]]; }
wait_for 100 shown Orvessa || fail "no visible window titled Orvessa"
main=$(visible Orvessa)
# X11 desktops match a window with its desktop file by the window class that
# the desktop file names in StartupWMClass (Qt sets it from the application
# name, and the instance from the program's file name).
wm_class=$(xprop -id "$main" WM_CLASS)
startup_class=$(sed -n 's/^StartupWMClass=//p' "$root/resources/io.github.orvessa.Orvessa.desktop")
[[ $wm_class == *"= \"orvessa\", \"$startup_class\"" ]] ||
  fail "the main window's $wm_class; the desktop file's StartupWMClass is '$startup_class'"
[[ -z $(visible Instructions) && -z $(visible About) ]] || fail "a secondary window is visible at start"

# Outer frame of a window: its inside, less the frame extents, as "x y w h".
frame() {
  local left right top bottom x y w h
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  x=$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {print $4}')
  y=$(xwininfo -id "$1" | awk '/Absolute upper-left Y/ {print $4}')
  w=$(xwininfo -id "$1" | awk '/^ *Width/ {print $2}')
  h=$(xwininfo -id "$1" | awk '/^ *Height/ {print $2}')
  echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}
has_frame() { xprop -id "$1" _NET_FRAME_EXTENTS | grep -q '='; }
wait_for 50 has_frame "$main" || fail "the main window got no frame"
picture() { "$grab" $(frame "$1") "$shots/$2"; }

mkdir -p "$shots"
xdotool windowactivate --sync "$main"
sleep 0.3
picture "$main" x11_main_window.png

# The keyboard flow of the help text; the focus starts in the hours box.
keys() { xdotool key --clearmodifiers --delay 40 "$@"; }
typed() { xdotool type --delay 40 "$1"; }
typed 8; keys Tab; typed 13; keys Tab; typed 49; keys Tab Return   # H M S -> 123.4542
keys Tab Return                                                    # Toggle Sign -> "-"
keys Tab; typed 45; keys Tab; typed 30; keys Tab; typed 0
keys Tab Return                                                    # D M S -> -45.5000
keys Tab Return                                                    # String for Stellarium
keys Tab Return                                                    # Copy
sleep 0.3
clip=$(timeout 5 xclip -o -selection clipboard) || fail "nothing on the clipboard"
[[ $clip == "123.4542, -45.5000" ]] || fail "clipboard holds '$clip', not '123.4542, -45.5000'"
picture "$main" x11_main_window_in_use.png

# Idle: no timer or polling may wake the program (the focus is on a button,
# so no text cursor blinks).
ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }
before=$(ticks)
sleep 3
used=$(($(ticks) - before))
((used <= 2)) || fail "idle program used $used clock ticks in 3 s"

# About: modal, OK has the focus, Enter closes it.
keys alt+a
wait_for 50 shown About || fail "Alt+A showed no About box"
about=$(visible About)
wait_for 50 has_frame "$about" || fail "the About box got no frame"
sleep 0.5
picture "$about" x11_about_box.png
keys Return
wait_for 50 gone About || fail "Enter on OK did not close the About box"

# Instructions: outer top-left 100 pixels left of and above the main window's, on top.
keys alt+i
wait_for 50 shown Instructions || fail "Alt+I showed no Instructions window"
instructions=$(visible Instructions)
wait_for 50 has_frame "$instructions" || fail "the Instructions window got no frame"
sleep 0.5
read -r mx my _ _ < <(frame "$main")
read -r ix iy _ _ < <(frame "$instructions")
((ix == mx - 100 && iy == my - 100)) ||
  fail "Instructions frame at $ix,$iy; main window frame at $mx,$my"
xprop -id "$instructions" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "Instructions window not kept above"
[[ $(xprop -id "$instructions" WM_TRANSIENT_FOR) == *"$(printf '0x%x' "$main")"* ]] ||
  fail "Instructions window is not transient for the main window"
picture "$instructions" x11_instructions_window.png

# Closing the main window, with the Instructions window still open, ends
# the program with 0.
[[ -n $(visible Instructions) ]] || fail "the Instructions window closed by itself"
xdotool windowactivate --sync "$main"
keys alt+F4
# Ended: the process is gone or a zombie waiting for its exit code.
ended() { [[ ! -e /proc/$app/stat || $(awk '{print $3}' "/proc/$app/stat") == Z ]]; }
wait_for 100 ended || fail "the program did not end within 10 s of its main window closing"
status=0
wait "$app" || status=$?
pids=("${pids[@]/$app/}")
((status == 0)) || fail "exit code $status after closing the main window"
echo "x11_smoke: passed"
