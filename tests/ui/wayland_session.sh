#!/usr/bin/env bash
# Runs the real program in a Wayland session: sway on its headless backend,
# which has a seat (keyboard input and a clipboard), with XWayland. Started
# as a user would start it there (DISPLAY and WAYLAND_DISPLAY set, no
# platform chosen), the program must run on the X side; the keyboard flow
# must put the corner string on the Wayland clipboard (wl-paste), through
# the compositor's bridge; an error box must open in front of every window
# of the program, the topmost Instructions window included, as the
# compositor stacks them; SIGTERM gives 0, and nothing is written to
# standard error. Then with QT_QPA_PLATFORM=wayland: a native Wayland
# window, whose Copy works too, typed through the compositor (wtype). In
# both, a second Alt+I, after the main window took the focus, brings the
# Instructions window to the front with the keyboard again, and a click on
# the main window gives it the focus while the Instructions window stays
# in front of it. On the X side the tiled main window fills its tile, and
# clicks into the hours box where the layout, centred in the tile, has it
# reach that box; closing the Instructions window floats the main window
# again, in both, at its own size where it stood.
# Last, the compositor ends under both programs: each ends with exit code 1
# and one line that says it lost its display.
# Exit 77 (skipped) only when sway itself cannot be started.
# Usage: wayland_session.sh PROGRAM
set -euo pipefail

program=$(realpath "$1")
name=wayland_session
script=$(realpath "$0")

# sway will not run as root. Then the whole test runs as nobody, from its
# own copies of this script, its helpers and the program.
if (($(id -u) == 0)); then
  stage=$(mktemp -d)
  trap 'rm -rf "$stage"' EXIT
  mkdir "$stage/home"
  cp "$script" "$(dirname "$script")/session_helpers.sh" "$program" "$stage/"
  chown -R nobody:nogroup "$stage"
  status=0
  setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$stage/home" \
    bash "$stage/$(basename "$script")" "$stage/$(basename "$program")" || status=$?
  exit "$status"
fi

source "$(dirname "$script")/session_helpers.sh"

# The session: a runtime folder of its own, so the Wayland socket's name
# and sway's IPC socket are this run's alone; XWayland picks a free display
# number itself. sway writes what its clients get once it is up.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
cat > "$work/sway.config" << 'EOF'
xwayland force
exec sh -c 'echo "$DISPLAY $WAYLAND_DISPLAY $SWAYSOCK" > "$XDG_RUNTIME_DIR/session.part" && mv "$XDG_RUNTIME_DIR/session.part" "$XDG_RUNTIME_DIR/session"'
EOF
unset DISPLAY WAYLAND_DISPLAY SWAYSOCK QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME
WLR_BACKENDS=headless WLR_RENDERER=pixman sway -c "$work/sway.config" > "$work/sway.log" 2>&1 &
sway=$!
pids+=("$sway")
if ! wait_for 100 test -s "$XDG_RUNTIME_DIR/session"; then
  echo "$name: SKIPPED: sway could not start:" >&2
  cat "$work/sway.log" >&2
  exit 77
fi
read -r DISPLAY WAYLAND_DISPLAY SWAYSOCK < "$XDG_RUNTIME_DIR/session"
export DISPLAY WAYLAND_DISPLAY SWAYSOCK XDG_SESSION_TYPE=wayland

# The windows as sway stacks them, bottom to top (the floating ones above
# the tiled ones, in their order): "con-id shell focused x11-id title".
views() {
  swaymsg -t get_tree | python3 -c '
import json, sys
tiled, floating = [], []
def walk(node):
    for child in node.get("nodes", []):
        (tiled if child.get("pid") else []).append(child); walk(child)
    for child in node.get("floating_nodes", []):
        (floating if child.get("pid") else []).append(child); walk(child)
walk(json.load(sys.stdin))
for v in tiled + floating:
    print(v["id"], v.get("shell"), int(v.get("focused", False)), v.get("window") or "-", v.get("name"))'
}
# The con id of the focused window of shell $1 titled exactly $2.
focused_view() { views | awk -v shell="$1" -v title="$2" '$2 == shell && $3 == 1 && $5 == title {print $1}'; }
has_focused_view() { [[ -n $(focused_view "$@") ]]; }
# Whether the window of con id $2 is drawn above the one of con id $1.
drawn_above() { views | awk -v low="$1" -v high="$2" '$1 == low {l = NR} $1 == high {h = NR} END {exit !(l && h > l)}'; }
# The con id of the window of shell $1 titled exactly $2.
view_of() { views | awk -v shell="$1" -v title="$2" '$2 == shell && $5 == title {print $1}'; }
# A click of the seat's own pointer, as a user's hand gives it, on a point
# of the window of con id $1 that no other window of the program covers.
click_uncovered() {
  local point
  point=$(swaymsg -t get_tree | python3 -c '
import json, sys
target, rects = int(sys.argv[1]), {}
def walk(node):
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        if child.get("pid"): rects[child["id"]] = child["rect"]
        walk(child)
walk(json.load(sys.stdin))
r = rects.pop(target)
inside = lambda x, y, o: o["x"] <= x < o["x"] + o["width"] and o["y"] <= y < o["y"] + o["height"]
for fx, fy in ((0, 1), (1, 1), (0, 0), (1, 0), (0.5, 1), (0, 0.5), (1, 0.5)):
    x, y = r["x"] + 4 + round(fx * (r["width"] - 9)), r["y"] + 4 + round(fy * (r["height"] - 9))
    if not any(inside(x, y, o) for o in rects.values()):
        print(x, y); break' "$1") || return 1
  [[ -n $point ]] || return 1
  swaymsg seat seat0 cursor set $point > /dev/null &&
    swaymsg seat seat0 cursor press button1 > /dev/null &&
    swaymsg seat seat0 cursor release button1 > /dev/null
}
# The place of the window of con id $1: "type x y width height", its
# contents' top-left corner in the layout and their size.
place_of() {
  swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node):
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        if child["id"] == int(sys.argv[1]):
            r, w = child["rect"], child["window_rect"]
            print(child["type"], r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"])
        walk(child)
walk(json.load(sys.stdin))' "$1"
}
# A click on the X side at $1 $2, as X test input: ordered with the keys
# that follow it, as the seat's pointer is not.
click_at() { xdotool mousemove "$1" "$2" click 1; }
# The hours box of the H M S panel, as the layout's tables put it: Panel3 at
# 232, 8 of the 480 × 313 client area, Edit3 at 16, 48 in it, 65 × 24; the
# menu bar above the client area. $1 $2 is where the 480 × (313 + menu bar)
# layout starts on the screen, $3 the menu bar's height: "left top right
# bottom", the last pixels inside the box.
hours_box() { echo $(($1 + 232 + 16)) $(($2 + $3 + 8 + 48)) $(($1 + 248 + 64)) $(($2 + $3 + 56 + 23)); }
clipboard_holds() { [[ $(timeout 5 wl-paste --no-newline 2> /dev/null) == "$1" ]]; }
ended() { [[ ! -e /proc/$1/stat || $(awk '{print $3}' "/proc/$1/stat") == Z ]]; }

# The headless seat has no keyboard of its own, and a client binds one only
# when the seat gets it: a lasting virtual keyboard (wtype pausing an hour)
# gives the seat one before the program starts, so that no key typed later
# arrives before the program can take it.
wtype -s 3600000 &
pids+=($!)
seat_has_keyboard() { swaymsg -t get_seats | grep -q '"capabilities": [2367]'; }
wait_for 100 seat_has_keyboard || fail "the seat got no keyboard: $(swaymsg -t get_seats)"

# -- Started as in a Wayland session: on XWayland.
"$program" > "$work/x11.log" 2>&1 &
x11_app=$!
pids+=("$x11_app")
wait_for 100 has_focused_view xwayland Orvessa || fail "no focused XWayland window titled Orvessa: $(views)"
views | awk '$2 != "xwayland" {bad = 1} END {exit bad}' || fail "a window not on the X side: $(views)"
main=$(focused_view xwayland Orvessa)

# The keyboard flow of the help text, as X test keys: wtype's keymaps carry
# no modifier map (so no Alt+I), and each new one that XWayland takes may
# lose the keys that follow it.
setxkbmap us > /dev/null 2>&1
keys() { xdotool key --clearmodifiers --delay 40 "$@"; }
typed() { xdotool type --delay 40 "$1"; }
typed 8; keys Tab; typed 13; keys Tab; typed 49; keys Tab Return   # H M S -> 123.4542
keys Tab Return                                                    # Toggle Sign -> "-"
keys Tab; typed 45; keys Tab; typed 30; keys Tab; typed 0
keys Tab Return Tab Return Tab Return                              # D M S, String, Copy
wait_for 100 clipboard_holds "123.4542, -45.5000" ||
  fail "the Wayland clipboard holds '$(timeout 5 wl-paste --no-newline 2>&1)', not '123.4542, -45.5000'"

# The main window floats at its own size: the layout's, the menu bar above
# the 313 pixels of the client area.
read -r kind float_x float_y own_width own_height < <(place_of "$main")
[[ $kind == floating_con ]] || fail "the main window does not float: $(place_of "$main")"
menu_bar=$((own_height - 313))
keys alt+i
wait_for 100 has_focused_view xwayland Instructions || fail "Alt+I showed no Instructions window: $(views)"
swaymsg "[con_id=$main] focus" > /dev/null
wait_for 50 has_focused_view xwayland Orvessa || fail "the main window did not take the focus back"
# Alt+I again: the Instructions window in front once more, with the keyboard.
in_front() { [[ $(views | tail -n 1) == *" $1 1 "*" $2" ]]; }
keys alt+i
wait_for 100 in_front xwayland Instructions || fail "a second Alt+I left the Instructions window behind: $(views)"
# A click on the main window gives it the focus and the keys, and the
# Instructions window stays in front of it. Sway draws what its tree says;
# X's own stacking list is no witness here, since sway puts the focused X
# window last in it whatever it draws above that window.
instructions=$(view_of xwayland Instructions)
click_uncovered "$main" || fail "no point of the main window to click: $(views)"
wait_for 50 has_focused_view xwayland Orvessa || fail "a click on the main window left it without the focus: $(views)"
drawn_above "$main" "$instructions" ||
  fail "a click on the main window put it in front of the Instructions window: $(views)"
# Tiled, the X window fills its tile; the layout stays whole, centred in
# it. The user moves the Instructions window aside, which sway centres on
# the main window, and clicks into the hours box where the centred layout
# has it, near its top-left corner and, below, near its bottom-right corner:
# a text that is not a number, Tab to the Result button and Enter open the
# error box only when the click put the caret in the hours box.
read -r kind tile_x tile_y tile_width tile_height < <(place_of "$main")
[[ $kind == con ]] && ((tile_width > own_width + 100 && tile_height > own_height + 100)) ||
  fail "the main window is not tiled in a tile larger than its $own_width x $own_height: $(place_of "$main")"
swaymsg "[con_id=$instructions] move absolute position 0 0" > /dev/null
read -r left top right bottom < <(hours_box $((tile_x + (tile_width - own_width) / 2)) \
  $((tile_y + (tile_height - own_height) / 2)) "$menu_bar")
((right < tile_x + tile_width && bottom < tile_y + tile_height)) || fail "the tile is too small: $(place_of "$main")"
error_box() { views | awk -v main="$main" '$1 != main && $2 == "xwayland" && $5 == "Orvessa" {print $1, $4}'; }
has_error_box() { [[ -n $(error_box) ]]; }
closes_error_box() {
  keys Return
  wait_for 100 has_focused_view xwayland Orvessa || fail "OK did not close the error box: $(views)"
}
click_at $((left + 2)) $((top + 2))
typed x; keys Tab Tab Tab Return
box_in_front() {
  local box window stacking
  read -r box window < <(error_box) || return 1
  [[ $(views | tail -n 1) == "$box xwayland 1 "* ]] || return 1
  # X's own stacking as the compositor's window manager keeps it: the box last.
  stacking=$(xprop -root _NET_CLIENT_LIST_STACKING)
  [[ $stacking == *"$(printf '0x%x' "$window")" ]]
}
wait_for 100 has_error_box ||
  fail "the click at $((left + 2)), $((top + 2)), in the hours box of the layout centred in the tile, missed it"
wait_for 100 box_in_front || fail "the error box is not in front of every window: $(views); X: $(xprop -root _NET_CLIENT_LIST_STACKING)"
closes_error_box
drawn_above "$main" "$instructions" ||
  fail "keys typed into the main window put it in front of the Instructions window: $(views)"
click_at $((right - 2)) $((bottom - 2))
typed x; keys Tab Tab Tab Return
wait_for 100 has_error_box ||
  fail "the click at $((right - 2)), $((bottom - 2)), in the hours box of the layout centred in the tile, missed it"
closes_error_box

# The Instructions window closed (its close button, as sway sends it), the
# main window floats again at its own size where it stood, its layout at
# its top-left corner once more.
swaymsg "[con_id=$instructions] kill" > /dev/null
floats_again() { [[ $(place_of "$1") == "floating_con $float_x $float_y $own_width $own_height" ]]; }
wait_for 100 floats_again "$main" ||
  fail "closing the Instructions window left the main window at $(place_of "$main"), not floating at" \
    "$float_x, $float_y, $own_width x $own_height"
read -r left top right bottom < <(hours_box "$float_x" "$float_y" "$menu_bar")
click_at $((left + 2)) $((top + 2))
typed x; keys Tab Tab Tab Return
wait_for 100 has_error_box ||
  fail "the click at $((left + 2)), $((top + 2)), in the hours box of the floating main window, missed it"
closes_error_box

kill -TERM "$x11_app"
wait_for 100 ended "$x11_app" || fail "the program did not end within 10 s of SIGTERM"
status=0
wait "$x11_app" || status=$?
((status == 0)) || fail "exit code $status after SIGTERM on XWayland"
[[ ! -s $work/x11.log ]] || fail "the program wrote to its output on XWayland"

# -- Chosen by the user: native Wayland.
QT_QPA_PLATFORM=wayland "$program" > "$work/wayland.log" 2>&1 &
wayland_app=$!
pids+=("$wayland_app")
wait_for 100 has_focused_view xdg_shell Orvessa || fail "no focused native Wayland window titled Orvessa: $(views)"
# 6h 30m 0s and +10° 0' 0": "Toggle Sign" left alone.
wtype 6 -k Tab 30 -k Tab 0 -k Tab -k Return -k Tab \
      -k Tab 10 -k Tab 0 -k Tab 0 -k Tab -k Return -k Tab -k Return -k Tab -k Return
wait_for 100 clipboard_holds "97.5000, 10.0000" ||
  fail "the Wayland clipboard holds '$(timeout 5 wl-paste --no-newline 2>&1)', not '97.5000, 10.0000'"
# Alt+I, the main window focused again, and Alt+I once more: each time the
# Instructions window in front with the keyboard.
native_main=$(focused_view xdg_shell Orvessa)
read -r kind float_x float_y own_width own_height < <(place_of "$native_main")
[[ $kind == floating_con ]] || fail "natively the main window does not float: $(place_of "$native_main")"
wtype -M alt i -m alt
wait_for 100 in_front xdg_shell Instructions || fail "natively Alt+I showed no Instructions window in front: $(views)"
swaymsg "[con_id=$native_main] focus" > /dev/null
wait_for 50 has_focused_view xdg_shell Orvessa || fail "natively the main window did not take the focus back"
wtype -M alt i -m alt
wait_for 100 in_front xdg_shell Instructions || fail "natively a second Alt+I left the Instructions window behind: $(views)"
native_instructions=$(view_of xdg_shell Instructions)
click_uncovered "$native_main" || fail "natively no point of the main window to click: $(views)"
wait_for 50 has_focused_view xdg_shell Orvessa || fail "natively a click on the main window left it without the focus: $(views)"
drawn_above "$native_main" "$native_instructions" ||
  fail "natively a click on the main window put it in front of the Instructions window: $(views)"
# Keys typed there reach the main window: from Copy, Tab to the hours box,
# a text that is not a number, then its Result, which opens the error box.
wtype -k Tab x -k Tab -k Tab -k Tab -k Return
native_error_box() { views | awk -v main="$native_main" '$1 != main && $2 == "xdg_shell" && $3 == 1 && $5 == "Orvessa"' | grep -q .; }
wait_for 100 native_error_box || fail "natively keys typed after the click did not reach the main window: $(views)"
wtype -k Return
# Asked anew at each try: the focus moves back only once the box has gone.
native_main_focused() { [[ $(focused_view xdg_shell Orvessa) == "$native_main" ]]; }
wait_for 100 native_main_focused || fail "natively OK did not close the error box: $(views)"
drawn_above "$native_main" "$native_instructions" ||
  fail "natively keys typed into the main window put it in front of the Instructions window: $(views)"
# Closed, the Instructions window gives the main window its floating back.
swaymsg "[con_id=$native_instructions] kill" > /dev/null
wait_for 100 floats_again "$native_main" ||
  fail "natively closing the Instructions window left the main window at $(place_of "$native_main"), not floating at" \
    "$float_x, $float_y, $own_width x $own_height"

# -- The compositor ends, and XWayland with it, under both programs.
"$program" > "$work/x11-lost.log" 2>&1 &
x11_app=$!
pids+=("$x11_app")
wait_for 100 has_focused_view xwayland Orvessa || fail "the third run shows no XWayland window: $(views)"
x11_display=$DISPLAY wayland_display=$WAYLAND_DISPLAY
kill -TERM "$sway"
for run in "x11_app|x11-lost|orvessa: lost the connection to display $x11_display" \
           "wayland_app|wayland|orvessa: lost the connection to the Wayland display $wayland_display"; do
  IFS='|' read -r var log want <<< "$run"
  pid=${!var}
  wait_for 100 ended "$pid" || fail "$log: the program did not end within 10 s of the compositor"
  status=0
  wait "$pid" || status=$?
  # Each wtype's keyboard goes away when it ends, and the seat is left
  # without one: sway 1.10 then tells its clients "no keymap", and Qt 6.8
  # logs that line (as on a desktop whose last keyboard is unplugged). It
  # is the test's own doing; any other line still fails.
  ((status == 1)) && [[ $(grep -vxF "qt.qpa.wayland: unknown keymap format: 0" "$work/$log.log") == "$want" ]] ||
    fail "$log: exit code $status (want 1) after the compositor ended; want exactly '$want'"
done
echo "$name: passed"
