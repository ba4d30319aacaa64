# Sourced by the X tests: a private work folder, the virtual X display under
# openbox that the test's CTest fixture started (x11_display.sh; the folder
# in ORVESSA_X11_SESSION), and the helpers the tests share. The sourcing
# script sets `name` (for its messages) first; afterwards DISPLAY is set,
# x11_server_pid is the X server's, `work` holds the logs (each *.log is
# shown on failure) and every pid in `pids` is ended on exit.

x11_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$x11_here/session_helpers.sh"

mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
unset QT_QPA_PLATFORM WAYLAND_DISPLAY QT_QPA_PLATFORMTHEME

# Run by hand, outside ctest: a display of its own, ended with the test.
if [[ -z ${ORVESSA_X11_SESSION:-} ]]; then
  ORVESSA_X11_SESSION=$work/session
  "$x11_here/x11_display.sh" start "$ORVESSA_X11_SESSION"
  trap '"$x11_here/x11_display.sh" stop "$ORVESSA_X11_SESSION"; cleanup' EXIT
fi
DISPLAY=$(< "$ORVESSA_X11_SESSION/display")
export DISPLAY
x11_server_pid=$(< "$ORVESSA_X11_SESSION/xvfb.pid")

# The visible window titled exactly $1, if any: the program's hidden group
# leader carries the title as well.
visible() { xdotool search --onlyvisible --name "^$1\$" 2> /dev/null | head -n 1 || true; }
shown() { [[ -n $(visible "$1") ]]; }
keys() { xdotool key --clearmodifiers --delay 40 "$@"; }
