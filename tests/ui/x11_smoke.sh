#!/usr/bin/env bash
# Runs the real program on a virtual X display under a small window manager
# (openbox: frames, stacking and focus as on a desktop) and uses it the way
# the help text tells a user to: hours, Tab, minutes, Tab, ... Enter, then
# "String for Stellarium" and "Copy", and reads the clipboard back. Checks
# that Qt's own command-line options have no effect, that the outer frames
# are centred at their first showing, what the window manager allows each
# window (no maximize; no minimize for the two dialogs), the Instructions
# window's place and stacking, the About box, that nothing wakes the idle
# program (also with a full box focused), that closing the main window
# while the Instructions window is open ends the program with exit code 0,
# that SIGTERM during the About box's modal loop does the same (in a run
# without XDG_RUNTIME_DIR that prints nothing), and that the X server's end
# ends the program with one line and exit code 1. Leaves
# pictures of the three windows, frames included, in the screenshot folder.
# Usage: x11_smoke.sh PROGRAM GRAB_SCREEN SCREENSHOT_DIR
set -euo pipefail

program=$1 grab=$2 shots=$3
root=$(cd "$(dirname "$0")/../.." && pwd)

name=x11_smoke
# The virtual display under openbox, the work folder and the shared helpers.
source "$root/tests/ui/x11_desktop.sh"

# Qt's own options must not take effect: -platform would put the window off
# the screen, -title rename it, -geometry move it, -reverse mirror the menu
# bar, and -style warn about the unknown style.
"$program" -platform offscreen -title Hello -geometry +10+10 -reverse -style nosuchstyle \
  > "$work/program.log" 2>&1 &
app=$!
pids+=("$app")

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
read -r _ _ screen_w screen_h < <(xwininfo -root | awk '/^ *Width/ {w=$2} /^ *Height/ {h=$2} END {print 0, 0, w, h}')
# The outer frame at the first showing: centred on the screen to within 1 px.
is_centred() {
  local x y w h
  read -r x y w h < <(frame "$1")
  ((2 * x - (screen_w - w) <= 2 && (screen_w - w) - 2 * x <= 2 &&
    2 * y - (screen_h - h) <= 2 && (screen_h - h) - 2 * y <= 2))
}
# Waits for the window manager to have placed it there.
centred() {
  wait_for 50 is_centred "$1" ||
    fail "$2 frame at $(frame "$1" | awk '{print $1 "," $2 " size " $3 "x" $4}') is not centred on the ${screen_w}x$screen_h screen"
}
# What the window manager lets the user do with a window: $2 must be among
# its allowed actions, none of the rest.
allows() {
  local window=$1 must=$2 actions
  shift 2
  actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
  [[ $actions == *"_NET_WM_ACTION_$must"* ]] || fail "window $window does not allow $must: $actions"
  for action in "$@"; do
    [[ $actions != *"_NET_WM_ACTION_$action,"* && $actions != *"_NET_WM_ACTION_$action" ]] ||
      fail "window $window allows $action: $actions"
  done
}
centred "$main" "main window"
allows "$main" MINIMIZE MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE

mkdir -p "$shots"
xdotool windowactivate --sync "$main"
sleep 0.3
picture "$main" x11_main_window.png

# The keyboard flow of the help text; the focus starts in the hours box.
typed() { xdotool type --delay 40 "$1"; }
typed 8; keys Tab; typed 13; keys Tab; typed 49; keys Tab Return   # H M S -> 123.4542
keys Tab Return                                                    # Toggle Sign -> "-"
keys Tab; typed 45; keys Tab; typed 30; keys Tab; typed 0
keys Tab Return                                                    # D M S -> -45.5000
keys Tab Return                                                    # String for Stellarium
keys Tab Return                                                    # Copy
clipboard_holds() { [[ $(timeout 5 xclip -o -selection clipboard 2> /dev/null) == "$1" ]]; }
wait_for 100 clipboard_holds "123.4542, -45.5000" ||
  fail "clipboard holds '$(timeout 5 xclip -o -selection clipboard 2>&1)', not '123.4542, -45.5000'"
picture "$main" x11_main_window_in_use.png

# Idle: nothing may wake the program's main thread over three periods of the
# text cursor (1 s each); first with the focus on a button, where no cursor
# blinks, then with 1 MB pasted into the hours box (which keeps the first
# 16,384 characters, its limit), whose cursor must stay steady instead of
# relaying out the full box at every blink.
wakeups() { awk '/^voluntary_ctxt_switches/ {v = $2} /^nonvoluntary_ctxt_switches/ {n = $2} END {print v + n}' \
              "/proc/$app/task/$app/status"; }
# Quiet for half a second: the work that the last key started is done (a
# slow build, an AddressSanitizer one, takes a while over a megabyte).
settled() {
  local before
  before=$(wakeups)
  sleep 0.5
  (($(wakeups) == before))
}
sleeps_through() {
  local before
  wait_for 60 settled || fail "$1: the program never came to rest"
  before=$(wakeups)
  sleep 3
  (($(wakeups) == before)) || fail "$1: the idle program woke $(($(wakeups) - before)) times in three cursor periods"
}
sleeps_through "focus on a button"
head -c $((1 << 20)) /dev/zero | tr '\0' 7 > "$work/megabyte"
# xclip takes the clipboard from the program and then serves two reads in
# the background: the one that shows it holds the megabyte, and the paste.
xclip -selection clipboard -loops 2 < "$work/megabyte"
clipboard_has_megabyte() { [[ $(timeout 5 xclip -o -selection clipboard | wc -c) -eq $((1 << 20)) ]]; }
wait_for 100 clipboard_has_megabyte || fail "xclip did not take the clipboard with 1 MB"
keys Tab ctrl+v ctrl+a   # Tab from Copy goes to the hours box
# Select-all puts the box's own text into the primary selection: the paste is
# in, cut to the box's limit.
pasted() { [[ $(timeout 5 xclip -o -selection primary | wc -c) -eq $((1 << 14)) ]]; }
wait_for 100 pasted || fail "1 MB pasted into the hours box did not arrive as a full box"
keys End
sleeps_through "a full hours box focused"

# About: modal, OK has the focus, Enter closes it.
keys alt+a
wait_for 50 shown About || fail "Alt+A showed no About box"
about=$(visible About)
wait_for 50 has_frame "$about" || fail "the About box got no frame"
centred "$about" "About box"
allows "$about" CLOSE MINIMIZE MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE
picture "$about" x11_about_box.png
keys Return
wait_for 50 gone About || fail "Enter on OK did not close the About box"

# Instructions, chosen with the mouse where the menu bar puts it from left
# to right: outer top-left 100 pixels left of and above the main window's,
# on top.
read -r cx cy < <(xwininfo -id "$main" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
xdotool mousemove --sync $((cx + 30)) $((cy + 10)) click 1
wait_for 50 shown Instructions || fail "a click on the menu bar's first item showed no Instructions window"
instructions=$(visible Instructions)
wait_for 50 has_frame "$instructions" || fail "the Instructions window got no frame"
up_left_of_main() {
  local mx my ix iy
  read -r mx my _ _ < <(frame "$main")
  read -r ix iy _ _ < <(frame "$instructions")
  ((ix == mx - 100 && iy == my - 100))
}
wait_for 50 up_left_of_main ||
  fail "Instructions frame at $(frame "$instructions" | cut -d' ' -f1,2); main window frame at $(frame "$main" | cut -d' ' -f1,2)"
xprop -id "$instructions" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "Instructions window not kept above"
[[ $(xprop -id "$instructions" WM_TRANSIENT_FOR) == *"$(printf '0x%x' "$main")"* ]] ||
  fail "Instructions window is not transient for the main window"
allows "$instructions" CLOSE MINIMIZE MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE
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
[[ ! -s $work/program.log ]] || fail "the program wrote to its output"

# The session's end while the About box runs its modal loop: exit code 0.
# Started without XDG_RUNTIME_DIR, where Qt falls back to a folder of its
# own, and says nothing about it.
env -u XDG_RUNTIME_DIR "$program" > "$work/second.log" 2>&1 &
app=$!
pids+=("$app")
wait_for 100 shown Orvessa || fail "the second run shows no main window"
xdotool windowactivate --sync "$(visible Orvessa)"
keys alt+a
wait_for 50 shown About || fail "Alt+A showed no About box in the second run"
kill -TERM "$app"
wait_for 100 ended || fail "the program did not end within 10 s of SIGTERM"
status=0
wait "$app" || status=$?
pids=("${pids[@]/$app/}")
((status == 0)) || fail "exit code $status after SIGTERM with the About box open"
[[ ! -s $work/second.log ]] || fail "the second run wrote to its output"

# The X server ends under the running program: one line, exit code 1.
"$program" > "$work/third.log" 2>&1 &
app=$!
pids+=("$app")
wait_for 100 shown Orvessa || fail "the third run shows no main window"
kill "$x11_server_pid"   # the display's Xvfb
wait_for 100 ended || fail "the program did not end within 10 s of the X server"
status=0
wait "$app" || status=$?
pids=("${pids[@]/$app/}")
((status == 1)) && [[ $(cat "$work/third.log") == "orvessa: lost the connection to display $DISPLAY" ]] ||
  fail "exit code $status (want 1) after the X server ended; want exactly 'orvessa: lost the connection to display $DISPLAY'"
echo "x11_smoke: passed"
