#!/usr/bin/env bash
# Start-up time to the first paint of the main window, and peak resident set
# size, of the program beside the minimal Qt window (bench/minimal_window.cpp)
# with as many widgets, both on the offscreen platform. Runs alternate, one
# of each in turn, so that drift in the machine's speed hits both alike, and
# both are pinned to the same two processors (BENCH_CPUS, a taskset list;
# by default the first two this script may run on); the medians are
# compared, and the minimums beside them. Prints markdown table rows.
# The same window in the main window's seven fonts (bench/fonts_window,
# the same source) runs in the same loop: its rows show what those fonts
# cost Qt itself; the goals stay against the bare window.
#   scripts/bench-startup.sh [BUILD] [RUNS]
# PROGRAM=path measures another program in place of BUILD/app/orvessa (to
# try the script before the program exists, e.g. against the peer itself).
set -euo pipefail
export LC_ALL=C  # EPOCHREALTIME and awk must use "." as decimal point

build=${1:-build}
runs=${2:-21}
program=${PROGRAM:-$build/app/orvessa}
peer=$build/bench/minimal_window
fonts_peer=$build/bench/fonts_window
probe=$(readlink -f "$build/bench/first_paint_probe.so")
for f in "$program" "$peer" "$fonts_peer" "$probe"; do
  [[ -e "$f" ]] || { echo "bench-startup: $f is missing; build first" >&2; exit 1; }
done

export QT_QPA_PLATFORM=offscreen
cpus=
if command -v taskset >/dev/null; then
  cpus=${BENCH_CPUS:-$(taskset -cp $$ | sed 's/.*: //' | tr ',' '\n' |
    awk -F- '{ for (c = $1; c <= ($2 == "" ? $1 : $2) && n < 2; c++) { printf "%s%d", (n ? "," : ""), c; n++ } }')}
fi
# A run that never paints is stopped after this many seconds.
readonly kDeadline=30

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run: prints "startup_us peak_rss_kb widgets" from the probe's report.
measure() {
  local target=$1 report=$work/report
  rm -f "$report"
  (
    # Pinned before the clock starts, so that taskset's own run is not counted.
    [[ -z $cpus ]] || taskset -cp "$cpus" "$BASHPID" >/dev/null
    export FIRST_PAINT_REPORT=$report LD_PRELOAD=$probe
    FIRST_PAINT_LAUNCHED_AT=$EPOCHREALTIME exec "$target"
  ) >/dev/null 2>&1 &
  local pid=$!
  ( sleep "$kDeadline"; kill "$pid" 2>/dev/null ) &
  local watchdog=$!
  wait "$pid" || true
  kill "$watchdog" 2>/dev/null || true
  wait "$watchdog" 2>/dev/null || true
  [[ -s "$report" ]] || { echo "bench-startup: $target did not paint within ${kDeadline}s" >&2; exit 1; }
  sed -E 's/.*startup_us=([-0-9]+) peak_rss_kb=([-0-9]+) widgets=([0-9]+).*/\1 \2 \3/' "$report"
}

# Warm the page cache for both before anything is counted.
measure "$program" >/dev/null
measure "$peer" >/dev/null
measure "$fonts_peer" >/dev/null
for ((i = 0; i < runs; i++)); do
  measure "$program" >>"$work/program"
  measure "$peer" >>"$work/peer"
  measure "$fonts_peer" >>"$work/fonts_peer"
done

minimum() {  # column $2 of file $1
  sort -n -k"$2","$2" "$1" | awk -v c="$2" 'NR == 1 { print $c }'
}
median() {  # column $2 of file $1
  sort -n -k"$2","$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
row() {  # name, ours, theirs, unit, scale, target
  awk -v n="$1" -v a="$2" -v b="$3" -v u="$4" -v s="$5" -v t="$6" 'BEGIN {
    r = a / b
    printf "| %s | %.1f %s | minimal QMainWindow | %.1f %s | %.2f | <= %.2f | %s |\n", n, a / s, u, b / s, u, r, t, (r <= t) ? "yes" : "NO"
  }'
}
fonts_row() {  # name, ours, the fonts peer's, unit, scale: reported, no goal
  awk -v n="$1" -v a="$2" -v b="$3" -v u="$4" -v s="$5" 'BEGIN {
    printf "| %s | %.1f %s | QMainWindow in the same fonts | %.1f %s | %.2f | - | - |\n", n, a / s, u, b / s, u, a / b
  }'
}
widgets_program=$(median "$work/program" 3)
widgets_peer=$(median "$work/peer" 3)
row "Start-up to first paint, offscreen (median of $runs)" "$(median "$work/program" 1)" "$(median "$work/peer" 1)" ms 1000 1.15
row "Start-up to first paint, offscreen (minimum of $runs)" "$(minimum "$work/program" 1)" "$(minimum "$work/peer" 1)" ms 1000 1.15
# Each run beside the peer's run right after it, which met the same moment
# of the machine: the median of those ratios drifts least with the load.
paste -d' ' "$work/program" "$work/peer" | awk '{ print $1 / $4 }' | sort -n >"$work/pairs"
awk -v n="$runs" '{ r[NR] = $1 } END {
  m = (NR % 2) ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2
  printf "| Start-up to first paint, offscreen (median of the %d pairs'"'"' ratios) | - | minimal QMainWindow | - | %.2f | <= 1.15 | %s |\n", n, m, (m <= 1.15) ? "yes" : "NO"
}' "$work/pairs"
fonts_row "Start-up to first paint, offscreen (median of $runs)" "$(median "$work/program" 1)" "$(median "$work/fonts_peer" 1)" ms 1000
paste -d' ' "$work/program" "$work/fonts_peer" | awk '{ print $1 / $4 }' | sort -n >"$work/fonts_pairs"
awk -v n="$runs" '{ r[NR] = $1 } END {
  m = (NR % 2) ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2
  printf "| Start-up to first paint, offscreen (median of the %d pairs'"'"' ratios) | - | QMainWindow in the same fonts | - | %.2f | - | - |\n", n, m
}' "$work/fonts_pairs"
row "Peak RSS at first paint, offscreen (median of $runs)" "$(median "$work/program" 2)" "$(median "$work/peer" 2)" MiB 1024 1.10
# The peer builds as many widgets as the main window's tables give, so that
# the two paint the same; a count apart would make the comparison unfair.
widgets_met=NO
[[ $widgets_program == "$widgets_peer" ]] && widgets_met=yes
echo "| Widgets at first paint | $widgets_program | minimal QMainWindow | $widgets_peer | - | = peer's | $widgets_met |"

# The same start-up counted in instructions, which the machine's load does
# not change (valgrind's callgrind, when installed; about 10 s).
instructions() {  # target: prints the instructions executed to the first paint
  local out=$work/callgrind
  (
    export FIRST_PAINT_REPORT=$work/report LD_PRELOAD=$probe
    exec valgrind --tool=callgrind --callgrind-out-file="$out" "$1"
  ) >/dev/null 2>&1 || true
  awk '/^summary:/ { print $2 }' "$out"
}
if command -v valgrind >/dev/null; then
  ours=$(instructions "$program")
  row "Instructions to the first paint, offscreen (callgrind)" "$ours" "$(instructions "$peer")" M 1000000 1.15
  fonts_row "Instructions to the first paint, offscreen (callgrind)" "$ours" "$(instructions "$fonts_peer")" M 1000000
fi
