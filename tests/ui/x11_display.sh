#!/usr/bin/env bash
# The virtual X display of the desktop tests and benchmarks, started once
# per session folder: Xvfb on a free display number from :100 up (the low
# numbers belong to people's own X servers and their forwarded displays),
# and the openbox window manager on it. The tests get it as a CTest
# fixture (tests/ui/CMakeLists.txt); the benchmarks call it themselves.
#   x11_display.sh start DIR [--no-wm]   returns once clients can connect
#                                        (and the window manager runs)
#   x11_display.sh wm DIR                openbox on a display started --no-wm
#   x11_display.sh stop DIR              ends them, sockets and locks removed
# DIR/display holds ":N"; DIR/xvfb.pid and DIR/wm.pid the processes; DIR/*.log
# their output. The processes outlive this script (CTest runs the test in
# between), with no descriptor of its caller kept open.
set -euo pipefail

command=${1:?usage: x11_display.sh start|wm|stop DIR}
dir=${2:?usage: x11_display.sh start|wm|stop DIR}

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
alive() { [[ -e /proc/$1/stat && $(awk '{print $3}' "/proc/$1/stat") != Z ]]; }
wm_running() { DISPLAY=$(< "$dir/display") xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }

start_wm() {
  DISPLAY=$(< "$dir/display") setsid openbox --sm-disable < /dev/null > "$dir/openbox.log" 2>&1 &
  echo $! > "$dir/wm.pid"
  wait_for 600 wm_running || { echo "x11_display: openbox did not take the display:" >&2; cat "$dir/openbox.log" >&2; exit 1; }
}

case $command in
  start)
    rm -rf "$dir"
    mkdir -p "$dir"
    # -displayfd with a display number takes that number or fails at once
    # (another server holds it), and writes it when clients can connect.
    number=100
    for ((tries = 0; tries < 200; tries++, number++)); do
      [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]] && continue
      rm -f "$dir/ready"
      setsid Xvfb ":$number" -displayfd 3 -screen 0 1024x768x24 -nolisten tcp \
        3> "$dir/ready" < /dev/null > "$dir/xvfb.log" 2>&1 &
      pid=$!
      for ((i = 0; i < 300; i++)); do
        [[ -s $dir/ready ]] || ! alive "$pid" && break
        sleep 0.1
      done
      if [[ -s $dir/ready ]] && alive "$pid"; then
        echo "$pid" > "$dir/xvfb.pid"
        echo ":$(head -n 1 "$dir/ready")" > "$dir/display"
        break
      fi
      kill "$pid" 2> /dev/null || true
      wait "$pid" 2> /dev/null || true
    done
    [[ -s $dir/display ]] || { echo "x11_display: Xvfb could not start:" >&2; cat "$dir/xvfb.log" >&2; exit 1; }
    [[ ${3:-} == --no-wm ]] || start_wm
    ;;
  wm)
    start_wm
    ;;
  stop)
    # The window manager, then the server: SIGTERM, on which Xvfb removes its
    # socket and lock; only a server that hangs is killed, and what it
    # leaves is removed here.
    for name in wm xvfb; do
      [[ -s $dir/$name.pid ]] || continue
      pid=$(< "$dir/$name.pid")
      alive "$pid" || continue
      kill -TERM "$pid" 2> /dev/null || true
      ended() { ! alive "$1"; }
      if ! wait_for 100 ended "$pid"; then
        kill -KILL "$pid" 2> /dev/null || true
        if [[ $name == xvfb && -s $dir/display ]]; then
          number=$(cut -c2- "$dir/display")
          rm -f "/tmp/.X11-unix/X$number" "/tmp/.X$number-lock"
        fi
      fi
    done
    rm -rf "$dir"
    ;;
  *)
    echo "x11_display: unknown command '$command'" >&2
    exit 2
    ;;
esac
