#!/usr/bin/env bash
# Processor time of the idle program: started under a fresh Xvfb server, left
# alone once its main window has painted, and its user plus system clock
# ticks (all threads, /proc/<pid>/stat fields 14 and 15) read before and
# after the idle period; also its threads' context switches, which count the
# wake-ups too short to cost a tick. Prints markdown table rows:
#   - the program alone on the X server;
#   - under a window manager (openbox), so that the window is active and the
#     hours box has the focus, with a short text and with 1 MB pasted into
#     that box (a full box) (a text cursor that blinks repaints the box, and the box lays
#     out its whole text at every repaint).
#   scripts/bench-idle.sh [BUILD] [SECONDS]
# PROGRAM=path measures another program in place of BUILD/app/orvessa.
set -euo pipefail
export LC_ALL=C

build=${1:-build}
seconds=${2:-30}
program=${PROGRAM:-$build/app/orvessa}
probe=$(readlink -f "$build/bench/first_paint_probe.so")
for f in "$program" "$probe"; do
  [[ -e "$f" ]] || { echo "bench-idle: $f is missing; build first" >&2; exit 1; }
done
# Start-up's own tail (first activation, late expose events) is not idling.
readonly kSettleSeconds=2
readonly kDeadline=30
readonly kMegabyte=$((1 << 20))
# What a box keeps of a paste (ui/text_length_limit.h): its first 16,384
# characters, all ASCII here, so as many bytes.
readonly kFullBox=16384

work=$(mktemp -d)
display=$(dirname "$0")/../tests/ui/x11_display.sh
pid= clip_pid=
cleanup() {
  # Each may have ended already; the rest must still be stopped.
  for p in "$pid" "$clip_pid"; do
    [[ -n "$p" ]] && { kill "$p" 2>/dev/null || true; }
  done
  "$display" stop "$work/session"
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime

# Xvfb alone first, on a free display from :100 up.
"$display" start "$work/session" --no-wm
DISPLAY=$(< "$work/session/display")
export DISPLAY QT_QPA_PLATFORM=xcb

# Starts the program; returns once it has painted its main window.
start() {
  rm -f "$work/report"
  # The probe reports the first paint, then takes itself out of the event path.
  FIRST_PAINT_REPORT=$work/report FIRST_PAINT_STAY=1 LD_PRELOAD=$probe "$program" >/dev/null 2>&1 &
  pid=$!
  for ((i = 0; i < kDeadline * 10; i++)); do [[ -s "$work/report" ]] && break; sleep 0.1; done
  [[ -s "$work/report" ]] || { echo "bench-idle: $program did not paint under Xvfb" >&2; exit 1; }
}

# Idles for $seconds and prints the row named $1 with the target $2.
row() {
  sleep "$kSettleSeconds"
  ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }  # no blanks in the command name
  switches() { cat /proc/"$pid"/task/*/status | awk '/ctxt_switches/ { n += $2 } END { print n }'; }
  local ticks_before switches_before ticks_idle switches_idle verdict=-
  ticks_before=$(ticks) switches_before=$(switches)
  sleep "$seconds"
  kill -0 "$pid" 2>/dev/null || { echo "bench-idle: $program ended while idle" >&2; exit 1; }
  ticks_idle=$(($(ticks) - ticks_before)) switches_idle=$(($(switches) - switches_before))
  # The goal is "N ticks" or "<= N ticks": a number of ticks at most.
  local most=${2#<= }
  most=${most% ticks}
  verdict=NO
  ((ticks_idle <= most)) && verdict=yes
  echo "| Processor time idle for ${seconds} s, $1 | $ticks_idle ticks ($switches_idle context switches) | - | - | - | $2 | $verdict |"
}

stop() { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true; pid=; }

start
row "Xvfb" "0 ticks"
stop

# The same under openbox: the window manager activates the main window, and
# the focus starts in the hours box.
"$display" wm "$work/session"
window() { xdotool search --onlyvisible --name '^Orvessa$' 2>/dev/null | head -n 1; }

start
xdotool windowactivate --sync "$(window)"
xdotool type --delay 40 8
# An ordinary text: its cursor blinks, which costs a wake-up per half period;
# at most half a percent of one processor (15 ticks of 10 ms in 30 s).
row "Xvfb + openbox, \"8\" in the focused hours box" "<= $((seconds / 2)) ticks"

# 1 MB pasted into the hours box; select-all then puts the box's own text in
# the primary selection, which tells that the paste has been taken in.
head -c "$kMegabyte" /dev/zero | tr '\0' 7 > "$work/megabyte"
xclip -selection clipboard -loops 1 < "$work/megabyte" &
clip_pid=$!
xdotool key --clearmodifiers ctrl+a ctrl+v
xdotool key --clearmodifiers ctrl+a
for ((i = 0; i < kDeadline * 10; i++)); do
  [[ $(timeout 5 xclip -o -selection primary 2>/dev/null | wc -c) -eq $kFullBox ]] && break
  sleep 0.1
done
xdotool key --clearmodifiers End
row "Xvfb + openbox, 1 MB pasted into the focused hours box (it keeps 16,384 characters)" "0 ticks"
stop
