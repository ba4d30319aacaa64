#!/usr/bin/env bash
# orvessa-convert's batch mode against its ERFA peer (bench/convert_peer.cpp),
# whole processes: both read the same seeded batch of LINES lines from a file
# and write one line per line to another. Runs alternate, one of each in
# turn, after one warm-up each; the medians of the wall times are compared.
# Also counts the output lines on which the two differ (rounding rules, see
# the core's benchmarks). Then one conversion as a user runs it from the
# shell, `orvessa-convert hms 123.456` against the peer given that one
# line, whole processes, alternating likewise. Prints markdown table rows,
# each with its goal.
#   scripts/bench-convert.sh [BUILD] [RUNS] [LINES]
set -euo pipefail
export LC_ALL=C  # EPOCHREALTIME and awk must use "." as decimal point

build=${1:-build}
runs=${2:-5}
lines=${3:-1000000}
program=$build/cli/orvessa-convert
peer=$build/bench/convert_peer
maker=$build/bench/orvessa_batch_lines
for f in "$program" "$peer" "$maker"; do
  [[ -x "$f" ]] || { echo "bench-convert: $f is missing; build first" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$maker" "$lines" > "$work/lines"

# One run: prints its wall time in seconds; keeps the output in $2.
measure() {
  local start=$EPOCHREALTIME
  "$1" < "$work/lines" > "$2" 2>/dev/null || true
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.6f\n", b - a }'
}

measure "$program" "$work/out.program" >/dev/null
measure "$peer" "$work/out.peer" >/dev/null
for ((i = 0; i < runs; i++)); do
  measure "$program" "$work/out.program" >>"$work/program"
  measure "$peer" "$work/out.peer" >>"$work/peer"
done

median() {
  sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
differ=$(paste -d '\n' "$work/out.program" "$work/out.peer" | awk 'NR % 2 { a = $0; next } $0 != a { n++ } END { print n + 0 }')
awk -v n="$lines" -v r="$runs" -v a="$(median "$work/program")" -v b="$(median "$work/peer")" -v d="$differ" 'BEGIN {
  t = 0.5
  printf "| Batch of %d lines, orvessa-convert (median of %d; %d lines differ) | %.3f s | ERFA peer | %.3f s | %.2f | <= %.2f | %s |\n", n, r, d, a, b, a / b, t, (a / b <= t) ? "yes" : "NO"
}'

# One process for one conversion, as typed at the shell: mostly the
# dynamic loader's work and the libraries' start.
one_runs=21
printf 'hms 123.456\n' > "$work/one"
measure_one() {
  local start=$EPOCHREALTIME
  "$@" < "$work/one" > /dev/null 2>&1 || true
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.6f\n", b - a }'
}
measure_one "$program" hms 123.456 > /dev/null
measure_one "$peer" > /dev/null
for ((i = 0; i < one_runs; i++)); do
  measure_one "$program" hms 123.456 >> "$work/one.program"
  measure_one "$peer" >> "$work/one.peer"
done
awk -v r="$one_runs" -v a="$(median "$work/one.program")" -v b="$(median "$work/one.peer")" 'BEGIN {
  t = 1.5
  printf "| orvessa-convert hms 123.456, one process (median of %d, alternating) | %.2f ms | ERFA peer, the same line | %.2f ms | %.2f | <= %.2f | %s |\n", r, a * 1000, b * 1000, a / b, t, (a / b <= t) ? "yes" : "NO"
}'
