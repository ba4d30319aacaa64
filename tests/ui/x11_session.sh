#!/usr/bin/env bash
# The real program in a desktop session as a screen reader user has it: a
# virtual X display, a window manager (openbox), a dbus session with the
# accessibility bus, and the program with Qt's accessibility always on.
# Reads the windows through AT-SPI (read_accessibility_tree.py): the main
# window's names and states, a conversion and the sign toggle, the new sign
# announced, the Instructions window and the About box as dialogs and what
# they tell. Then the error box: opened from the main
# window while the topmost Instructions window is open (Alt+I, click the
# arcseconds box, Tab, Enter), it must stand in front of every window.
# Last, a plate solution named on the command line opens the Texture entry
# window, Qt's own options beside it passed over.
# Usage: x11_session.sh PROGRAM
set -euo pipefail

program=$1
here=$(cd "$(dirname "$0")" && pwd)
# Debian's own interpreter: python3-gi is installed for it, not for others on PATH.
python=/usr/bin/python3

# Everything below runs inside a dbus session of its own, which ends with it.
# The accessibility bus that the session starts puts its socket under the
# session's XDG_RUNTIME_DIR, or else in the shared ~/.cache/at-spi, where
# runs side by side would meet: so the session gets a folder of its own.
if [[ -z ${ORVESSA_SESSION_BUS:-} ]]; then
  runtime=$(mktemp -d)
  status=0
  ORVESSA_SESSION_BUS=1 XDG_RUNTIME_DIR=$runtime dbus-run-session -- "$0" "$@" || status=$?
  rm -rf "$runtime"
  exit "$status"
fi

name=x11_session
source "$here/x11_desktop.sh"

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" > "$work/program.log" 2>&1 &
app=$!
pids+=("$app")
tree() { "$python" "$here/read_accessibility_tree.py" "$@"; }

wait_for 100 shown Orvessa || fail "no visible window titled Orvessa"
main=$(visible Orvessa)
tree main || fail "the main window as a screen reader hears it"

# The H M S panel's result, typed and Entered as the help text says, is
# heard as it happens (the focus is still in the hours box).
xdotool windowactivate --sync "$main"
tree announce "Result, H M S to Decimal" "H M S to Decimal result: 123.4542" \
  > "$work/announce.out" 2> "$work/announce.log" &
listener=$!
pids+=("$listener")
wait_for 100 grep -q listening "$work/announce.out" || fail "the listener did not start"
xdotool type --delay 40 8; keys Tab; xdotool type --delay 40 13; keys Tab; xdotool type --delay 40 49; keys Tab Return
wait "$listener" || fail "the new result was not announced"
pids=("${pids[@]/$listener/}")

xdotool windowactivate --sync "$main"
keys alt+a
wait_for 50 shown About || fail "Alt+A showed no About box"
tree dialog About || fail "the About box is no dialog to a screen reader"
keys Return
wait_for 50 sh -c "! xdotool search --onlyvisible --name '^About\$'" || fail "Enter did not close the About box"

keys alt+i
wait_for 50 shown Instructions || fail "Alt+I showed no Instructions window"
instructions=$(visible Instructions)
tree dialog Instructions || fail "the Instructions window is no dialog to a screen reader"

# The error box from the main window, the Instructions window still on top.
read -r x y < <(tree centre Arcseconds) || fail "no place for the arcseconds box"
xdotool mousemove --sync "$x" "$y" click 1
sleep 0.3
keys Tab Return
tree alert "is not a valid floating point value" || fail "no error box"
# The box: the program's window that is neither the main nor the Instructions window.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'; }
box_in_front() {
  local order box=
  order=$(stacking)
  for id in $order; do
    (( id == main || id == instructions )) && continue
    [[ $(xprop -id "$id" _NET_WM_PID 2> /dev/null) == *" = $app" ]] && box=$id
  done
  [[ -n $box && ${order##* } == "$(printf '0x%x' "$box")" ]]
}
wait_for 30 box_in_front || fail "the error box is not the frontmost window: stacking $(stacking) (main $main, Instructions $instructions)"
keys Return

# Files on the command line open as if dropped, in the Texture entry window;
# every other argument is passed over, Qt's own options among them (this
# one would take the windows off the display). The file: a plate solution
# as astrometry.net writes it, a FITS header of 80-column cards.
card() { printf '%-80s' "$(printf '%-8s= %20s' "$1" "$2")"; }
{
  card SIMPLE T; card BITPIX 8; card NAXIS 0; card CTYPE1 "'RA---TAN'"; card CTYPE2 "'DEC--TAN'"
  card CRVAL1 90.0; card CRVAL2 0.0; card CRPIX1 120.5; card CRPIX2 60.5
  card CD1_1 -0.004166667; card CD1_2 0.0; card CD2_1 0.0; card CD2_2 -0.004166667
  card IMAGEW 240; card IMAGEH 120; printf '%-80s' END
} > "$work/header"
head -c 2880 < <(cat "$work/header" /dev/zero | tr '\0' ' ') > "$work/m42.wcs"
"$program" -platform offscreen "$work/m42.wcs" --no-such-option > "$work/files.log" 2>&1 &
pids+=($!)
wait_for 100 shown "Texture entry" || fail "orvessa -platform offscreen m42.wcs showed no Texture entry window"
echo "x11_session: passed"
