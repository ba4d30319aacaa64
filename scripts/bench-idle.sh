#!/usr/bin/env bash
# Processor time of the idle program: started under a fresh Xvfb server, left
# alone once its main window has painted, and its user plus system clock
# ticks (all threads, /proc/<pid>/stat fields 14 and 15) read before and
# after the idle period; also its threads' context switches, which count the
# wake-ups too short to cost a tick. Prints one markdown table row.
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

work=$(mktemp -d)
xvfb_pid= pid=
cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for ((i = 0; i < kDeadline * 10; i++)); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || { echo "bench-idle: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb

# The probe reports the first paint, then takes itself out of the event path.
FIRST_PAINT_REPORT=$work/report FIRST_PAINT_STAY=1 LD_PRELOAD=$probe "$program" >/dev/null 2>&1 &
pid=$!
for ((i = 0; i < kDeadline * 10; i++)); do [[ -s "$work/report" ]] && break; sleep 0.1; done
[[ -s "$work/report" ]] || { echo "bench-idle: $program did not paint under Xvfb" >&2; exit 1; }
sleep "$kSettleSeconds"

ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }  # no blanks in the command name
switches() { cat /proc/"$pid"/task/*/status | awk '/ctxt_switches/ { n += $2 } END { print n }'; }
ticks_before=$(ticks) switches_before=$(switches)
sleep "$seconds"
kill -0 "$pid" 2>/dev/null || { echo "bench-idle: $program ended while idle" >&2; exit 1; }
ticks_idle=$(($(ticks) - ticks_before)) switches_idle=$(($(switches) - switches_before))

verdict=NO
((ticks_idle == 0)) && verdict=yes
echo "| Processor time idle for ${seconds} s, Xvfb | $ticks_idle ticks ($switches_idle context switches) | - | - | - | 0 ticks | $verdict |"
