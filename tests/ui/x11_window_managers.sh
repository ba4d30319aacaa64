#!/usr/bin/env bash
# The windows under more than one window manager and at more than one scale,
# on a virtual X display: under openbox the error box can no more be
# minimised than the two dialogs, none of the three secondary windows has a
# task bar entry or an icon in its caption (as pictures of the captions show,
# under icewm too), and the error box is centred like the others; at Qt's scale 2 and
# at Xft.dpi 144 the outer frames are still centred on the screen, in the
# screen's own pixels, and the Instructions window lands 200 of them up and
# left of the main window at scale 2; under icewm, whose task bar takes a strip of the
# screen, the windows are centred on the whole screen and keep off its task
# bar, and its Alt+F11 does not make the fixed main window full screen;
# under xfwm4 likewise, the About box cannot be minimised, and the error
# box is centred too.
# Usage: x11_window_managers.sh PROGRAM GRAB_SCREEN
set -euo pipefail

program=$1 grab=$2
root=$(cd "$(dirname "$0")/../.." && pwd)

name=x11_window_managers
source "$root/tests/ui/x11_desktop.sh"

# Outer frame of a window in screen pixels: its inside, less the frame
# extents, as "x y w h".
frame() {
  local left right top bottom x y w h
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
                                              /^ *Width/ {w=$2} /^ *Height/ {h=$2} END {print x, y, w, h}')
  echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}
has_frame() { xprop -id "$1" _NET_FRAME_EXTENTS | grep -q '='; }
read -r screen_w screen_h < <(xwininfo -root | awk '/^ *Width/ {w=$2} /^ *Height/ {h=$2} END {print w, h}')
# Centred on the whole screen to within 1 pixel.
centred() {
  local x y w h
  read -r x y w h < <(frame "$1")
  ((2 * x - (screen_w - w) <= 2 && (screen_w - w) - 2 * x <= 2 &&
    2 * y - (screen_h - h) <= 2 && (screen_h - h) - 2 * y <= 2)) ||
    fail "$2: frame at $x,$y size ${w}x$h is not centred on the ${screen_w}x$screen_h screen"
}
ended() { [[ ! -e /proc/$app/stat || $(awk '{print $3}' "/proc/$app/stat") == Z ]]; }
start() {
  "$@" "$program" > "$work/program.log" 2>&1 &
  app=$!
  pids+=("$app")
  wait_for 100 shown Orvessa || fail "no visible window titled Orvessa"
  main=$(visible Orvessa)
  wait_for 50 has_frame "$main" || fail "the main window got no frame"
  xdotool windowactivate --sync "$main"
}
stop() {
  kill -TERM "$app"
  wait_for 100 ended || fail "the program did not end on SIGTERM"
  wait "$app" || fail "exit code $? after SIGTERM"
  pids=("${pids[@]/$app/}")
}
# A visible window of the program other than the main window and $1.
other_window() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$app" 2> /dev/null); do
    ((id == main || id == ${1:-0})) || { echo "$id"; return 0; }
  done
  return 1
}
# Whether the caption of window $1, as the window manager draws it, shows
# the program's icon: a picture of the frame, searched in the caption's
# strip for the icon's colours (caption_icon.py).
caption_shows_icon() {
  local top
  read -r _ _ top _ < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  "$grab" $(frame "$1") "$work/caption.png" > /dev/null 2>&1 &&
    /usr/bin/python3 "$root/tests/ui/caption_icon.py" "$work/caption.png" "$top" "$root/resources/orvessa.xpm" > /dev/null
}
# The secondary window: no task bar entry, no icon in its caption (neither
# its own nor the main window's, which window managers lend to a window
# without one), and with $2 set, no minimize or maximize.
secondary() {
  local window=$1 what=$2
  xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR ||
    fail "$what has a task bar entry of its own: $(xprop -id "$window" _NET_WM_STATE)"
  ! caption_shows_icon "$window" || fail "$what shows an icon in its caption"
  if [[ ${3:-} == no-minimize ]]; then
    local actions
    actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
    [[ $actions != *MINIMIZE* && $actions != *MAXIMIZE* ]] || fail "$what may be minimised or maximised: $actions"
  fi
}

# The About box opened from the keyboard: centred and off the task bar ($1
# says where).
about_centred() {
  keys alt+a
  wait_for 50 shown About || fail "Alt+A showed no About box $1"
  local about
  about=$(visible About)
  wait_for 50 has_frame "$about" || fail "the About box got no frame $1"
  centred "$about" "the About box $1"
  secondary "$about" "the About box $1" "${2:-}"
  keys Return
}

# The error box from the keyboard: a letter in the hours box (the focus at
# start), then its panel's Result; centred like the others ($1 says where).
error_box_centred() {
  xdotool windowactivate --sync "$main"
  xdotool type x
  keys Tab Tab Tab Return
  wait_for 50 other_window || fail "no error box $1"
  local box
  box=$(other_window)
  wait_for 50 has_frame "$box" || fail "the error box got no frame $1"
  centred "$box" "the error box $1"
  keys Return
}

# Openbox: the three secondary windows.
start
xprop -id "$main" _NET_WM_ICON | grep -q 'not found' && fail "the main window has no icon"
# The main window's caption does show it: what the search finds.
wait_for 50 caption_shows_icon "$main" || fail "the main window's caption shows no icon under openbox"
keys alt+i
wait_for 50 shown Instructions || fail "Alt+I showed no Instructions window"
wait_for 50 has_frame "$(visible Instructions)" || fail "the Instructions window got no frame"
secondary "$(visible Instructions)" "the Instructions window" no-minimize
xdotool windowactivate --sync "$main"
keys alt+a
wait_for 50 shown About || fail "Alt+A showed no About box"
wait_for 50 has_frame "$(visible About)" || fail "the About box got no frame"
secondary "$(visible About)" "the About box" no-minimize
keys Return
wait_for 50 sh -c "! xdotool search --onlyvisible --name '^About\$'" || fail "Enter did not close the About box"
# The error box: a letter in the hours box, then its panel's Result.
xdotool windowactivate --sync "$main"
xdotool type x
keys Tab Tab Tab Return
instructions=$(visible Instructions)
wait_for 50 other_window "$instructions" || fail "no error box"
box=$(other_window "$instructions")
wait_for 50 has_frame "$box" || fail "the error box got no frame"
secondary "$box" "the error box" no-minimize
centred "$box" "the error box"
keys Return
stop

# Scaled: frames centred in the screen's pixels.
start env QT_SCALE_FACTOR=2
centred "$main" "the main window at QT_SCALE_FACTOR=2"
# The Instructions window 100 of Qt's pixels up and left: 200 of the screen's.
keys alt+i
wait_for 50 shown Instructions || fail "Alt+I showed no Instructions window at QT_SCALE_FACTOR=2"
instructions=$(visible Instructions)
wait_for 50 has_frame "$instructions" || fail "the Instructions window got no frame at QT_SCALE_FACTOR=2"
placed() {
  local mx my ix iy
  read -r mx my _ _ < <(frame "$main")
  read -r ix iy _ _ < <(frame "$instructions")
  ((mx - ix == 200 && my - iy == 200))
}
wait_for 50 placed || fail "at QT_SCALE_FACTOR=2 the Instructions frame is at $(frame "$instructions"), the main window's at $(frame "$main")"
stop
xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER $'Xft.dpi:\t144\n'
start
centred "$main" "the main window at Xft.dpi 144"
about_centred "at Xft.dpi 144"
stop
xprop -root -remove RESOURCE_MANAGER

# Icewm and its task bar: centred on the screen, not the free part of it,
# and still one task bar entry.
icewm --replace > "$work/icewm.log" 2>&1 &
pids+=($!)
icewm_running() { xprop -id "$(xprop -root _NET_SUPPORTING_WM_CHECK | awk '{print $5}')" _NET_WM_NAME | grep -qi icewm; }
wait_for 100 icewm_running || fail "icewm did not take the display"
work_area() { xprop -root _NET_WORKAREA | grep -qv "= 0, 0, $screen_w, $screen_h"; }
wait_for 50 work_area || fail "icewm's task bar takes no room"
start
centred "$main" "the main window under icewm"
wait_for 50 caption_shows_icon "$main" || fail "the main window's caption shows no icon under icewm"
about_centred "under icewm"
# Alt+F11, icewm's full screen: the fixed frame goes back to where it was.
read -r _ _ main_w main_h < <(frame "$main")
xprop -spy -id "$main" _NET_WM_STATE > "$work/states" 2> /dev/null &
pids+=($!)
wait_for 50 test -s "$work/states" || fail "no state of the main window"
xdotool windowactivate --sync "$main"
keys alt+F11
wait_for 50 grep -q FULLSCREEN "$work/states" || fail "icewm's Alt+F11 did not reach the main window"
normal_again() {
  local w h
  read -r _ _ w h < <(frame "$main")
  ! xprop -id "$main" _NET_WM_STATE | grep -q FULLSCREEN && ((w == main_w && h == main_h))
}
wait_for 50 normal_again || fail "under icewm Alt+F11 left the main window full screen: $(xprop -id "$main" _NET_WM_STATE), frame $(frame "$main")"
stop

# Xfwm4 (without its compositor): the same, and no minimize for the dialog.
# Its settings come over dbus; without a session bus it does not start.
# It ends with the display, and its bus with it; ending the bus's runner
# from here would leave the bus behind. No accessibility bus for it.
NO_AT_BRIDGE=1 GTK_A11Y=none dbus-run-session -- xfwm4 --replace --compositor=off > "$work/xfwm4.log" 2>&1 &
xfwm4_running() { xprop -id "$(xprop -root _NET_SUPPORTING_WM_CHECK | awk '{print $5}')" _NET_WM_NAME | grep -qi xfwm4; }
wait_for 100 xfwm4_running || fail "xfwm4 did not take the display: $(cat "$work/xfwm4.log")"
start
centred "$main" "the main window under xfwm4"
about_centred "under xfwm4" no-minimize
error_box_centred "under xfwm4"
stop
echo "x11_window_managers: passed"
