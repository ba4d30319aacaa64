#!/usr/bin/env bash
# orvessa-convert texture --wcs against astropy computing the same corners
# (tests/texture/astropy_corners.py: all_pix2world at the four outer
# corners, in J2000), whole processes on the same real solution
# (tests/texture/data/irac_sip.hdr, TAN-SIP): what a user waits for. Runs
# alternate, one of each in turn, after one warm-up each; the medians of the
# wall times are compared. Prints one markdown table row with its goal.
#   scripts/bench-texture.sh [BUILD] [RUNS]
set -euo pipefail
export LC_ALL=C  # EPOCHREALTIME and awk must use "." as decimal point

build=${1:-build}
runs=${2:-21}
here=$(cd "$(dirname "$0")/.." && pwd)
program=$build/cli/orvessa-convert
solution=$here/tests/texture/data/irac_sip.hdr
peer=(/usr/bin/python3 "$here/tests/texture/astropy_corners.py" "$solution")
[[ -x "$program" ]] || { echo "bench-texture: $program is missing; build first" >&2; exit 1; }
"$program" texture --wcs "$solution" --image irac.png > /dev/null 2>&1 || {
  echo "(orvessa-convert has no texture --wcs: built without wcslib and cfitsio)"
  exit 0
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run: prints its wall time in seconds.
measure() {
  local start=$EPOCHREALTIME
  "$@" > /dev/null 2>&1
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.6f\n", b - a }'
}

measure "$program" texture --wcs "$solution" --image irac.png > /dev/null
measure "${peer[@]}" > /dev/null
for ((i = 0; i < runs; i++)); do
  measure "$program" texture --wcs "$solution" --image irac.png >> "$work/program"
  measure "${peer[@]}" >> "$work/peer"
done

median() {
  sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# The goal: the answer in a tenth of the time of the astropy script that
# computes the same corners, its import included, as a user waits for both.
awk -v r="$runs" -v a="$(median "$work/program")" -v b="$(median "$work/peer")" 'BEGIN {
  t = 0.1
  printf "| orvessa-convert texture --wcs, a TAN-SIP solution (median of %d, alternating) | %.1f ms | astropy script | %.1f ms | %.3f | <= %.2f | %s |\n", r, a * 1000, b * 1000, a / b, t, (a / b <= t) ? "yes" : "NO"
}'
