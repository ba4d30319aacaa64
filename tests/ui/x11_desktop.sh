# Sourced by the X tests: a private work folder, a virtual X display under
# openbox, and the helpers the tests share. The sourcing script sets `name`
# (for its messages) first; afterwards DISPLAY is set, `work` holds the logs
# (each *.log is shown on failure) and every pid in `pids` is ended on exit.
# Exits 77 (skipped) only when the X server itself cannot be started.

source "$(dirname "${BASH_SOURCE[0]}")/session_helpers.sh"

mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
unset QT_QPA_PLATFORM WAYLAND_DISPLAY QT_QPA_PLATFORMTHEME

# -displayfd picks a free display number and writes it when ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
pids+=($!)
if ! wait_for 100 test -s "$work/display"; then
  echo "$name: SKIPPED: Xvfb could not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 77
fi
export DISPLAY=:$(head -n 1 "$work/display")

openbox --sm-disable > "$work/openbox.log" 2>&1 &
pids+=($!)
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
wait_for 100 wm_running || fail "openbox did not take the display"

# The visible window titled exactly $1, if any: the program's hidden group
# leader carries the title as well.
visible() { xdotool search --onlyvisible --name "^$1\$" 2> /dev/null | head -n 1 || true; }
shown() { [[ -n $(visible "$1") ]]; }
keys() { xdotool key --clearmodifiers --delay 40 "$@"; }
